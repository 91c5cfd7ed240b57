/*
 * Gathers absolute clock readings during a session and turns them into a text log of times
 * relative to the start. Ticks and presents share one list, so the log keeps the order in which
 * they happened. Readings must not lie before started_ns_, since the unsigned subtraction in Write
 * would wrap.
 */
#include "session/pace_log.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/system.h"

namespace {
// Presents use this room too: at 100 ticks and 60 presents a second, 1,048,576 events last about
// 1.8 hours, after which the vector grows.
constexpr size_t kReserved = 1 << 20;  // several hours of ticks without a reallocation
}

PaceLog::PaceLog(uint64_t started_ns) : started_ns_(started_ns) {
  events_.reserve(kReserved);
}

// Keeps only the pointer, so the text must live until Write; a string literal does.
void PaceLog::Mark(const char* what, uint64_t now_ns) {
  marks_.emplace_back(what, now_ns);
}

void PaceLog::MarkCpu(uint64_t now_ns) {
  cpu_mark_ns_ = now_ns;
  cpu_at_mark_ns_ = ReadProcessCosts().cpu_ns;
}

void PaceLog::Tick(uint64_t now_ns, long frame_counter) {
  events_.push_back({now_ns, frame_counter, false});
}

void PaceLog::Present(uint64_t now_ns, long frame_counter) {
  events_.push_back({now_ns, frame_counter, true});
}

bool PaceLog::Write(const std::string& path, const std::string& renderer, bool vsync,
                    std::string& error) const {
  // Read before the file is opened, so that writing the log does not count towards the costs it
  // reports.
  const ProcessCosts costs = ReadProcessCosts();
  const uint64_t end_ns = MonotonicNs();
  FILE* f = OpenFile(path, "w");
  if (!f) {
    error = "cannot write the pace log " + path;
    return false;
  }
  // Times in nanoseconds since the program started.
  std::fprintf(f, "# zandrok pace log: ns since start; tick <ns> <frame>, present <ns> <frame>\n");
  std::fprintf(f, "renderer %s\nvsync %d\n", renderer.c_str(), vsync ? 1 : 0);
  for (const auto& [what, ns] : marks_)
    std::fprintf(f, "mark %s %llu\n", what, static_cast<unsigned long long>(ns - started_ns_));
  for (const Event& e : events_)
    std::fprintf(f, "%s %llu %ld\n", e.present ? "present" : "tick",
                 static_cast<unsigned long long>(e.ns - started_ns_), e.frame);
  // Zero means MarkCpu was not called, as in a session that ends early; the line is then left out.
  if (cpu_mark_ns_)
    std::fprintf(f, "cpu_mark %llu %llu\n",
                 static_cast<unsigned long long>(cpu_mark_ns_ - started_ns_),
                 static_cast<unsigned long long>(cpu_at_mark_ns_));
  std::fprintf(f, "end %llu\ncpu %llu\npeak_rss %llu\n",
               static_cast<unsigned long long>(end_ns - started_ns_),
               static_cast<unsigned long long>(costs.cpu_ns),
               static_cast<unsigned long long>(costs.peak_rss_bytes));
  // Closing writes out what is still buffered, so a failure can show up only here.
  const bool ok = std::fclose(f) == 0;
  if (!ok) error = "cannot write the pace log " + path;
  return ok;
}

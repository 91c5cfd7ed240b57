// Timestamps the run loop takes at every tick and every presented frame, kept
// in memory and written once at the end, for the pacing benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class PaceLog {
 public:
  explicit PaceLog(uint64_t started_ns);
  // A step of the start-up (window open, audio open, sheets decoded).
  void Mark(const char* what, uint64_t now_ns);
  // The processor time used so far, taken once the start-up is over, so that
  // the steady cost can be told from the start-up's.
  void MarkCpu(uint64_t now_ns);
  void Tick(uint64_t now_ns, long frame_counter);
  void Present(uint64_t now_ns, long frame_counter);
  // Writes every event, then the process's processor time and peak memory.
  bool Write(const std::string& path, const std::string& renderer, bool vsync,
             std::string& error) const;

 private:
  struct Event {
    uint64_t ns;
    long frame;
    bool present;
  };
  uint64_t started_ns_;
  std::vector<std::pair<const char*, uint64_t>> marks_;
  uint64_t cpu_mark_ns_ = 0, cpu_at_mark_ns_ = 0;
  std::vector<Event> events_;
};

/*
 * Counts a session's time in ticks and writes its inputs down as a script. Input lines pass
 * through Write, which holds them back until StartingTable has put the table ahead of them, and
 * then through Put into memory and file alike. Typed characters gather in typed_ and are flushed
 * before any other input is written, which keeps the order of events. BeginTick must come before
 * each tick and Finish after the last.
 */
#include "session/recorded_machines.h"

#include <cmath>

#include "core/rules.h"
#include "platform/files.h"
#include "replay/script.h"

// Computed from the tick count rather than summed up, so rounding errors do not build up. Only the
// fraction of the day is kept: 0.75 plus 2,592,000 ticks (0.3 of a day) gives about 0.05, past
// midnight.
double TickClock::Now() const {
  const double t = start_ + static_cast<double>(ticks_) * 0.01 / 86400.0;
  return t - std::floor(t);
}

RecordingMachine::RecordingMachine(Machine& inner, double start, uint64_t seed,
                                   const std::string& path, std::string& error,
                                   const std::string& token)
    : ForwardingMachine(inner, start) {
  // The same bytes on every system (no CR LF on Windows): a recording is
  // passed on and sent as it is.
  file_ = OpenFile(path, "wb");
  if (!file_) {
    error = "cannot write the recording " + path;
    return;
  }
  // Rounded, because a whole second held as a fraction of a day may come back slightly too small
  // and lose a second if cut. 0.75 gives 64800, written as 18:00:00.
  const long secs = std::lround(start * 86400.0);
  char clock[64];
  std::snprintf(clock, sizeof clock, "seed %llu\ntime %02ld:%02ld:%02ld\n",
                static_cast<unsigned long long>(seed), secs / 3600, secs / 60 % 60, secs % 60);
  std::string head = "# Zandrok session\nrules " + std::to_string(kRulesVersion) + "\n";
  if (!token.empty()) head += "token " + token + "\n";
  head += clock;
  Put(head);
}

void RecordingMachine::Put(const std::string& text) {
  text_ += text;
  if (!file_) return;
  std::fputs(text.c_str(), file_);
  std::fflush(file_);
}

void RecordingMachine::Write(const std::string& line) {
  if (!table_written_) {
    held_back_ += line + "\n";
    return;
  }
  Put(line + "\n");
}

// Only the first call counts, so the script holds one table. Places run from 1; index 0 is not
// written.
void RecordingMachine::StartingTable(const std::array<int32_t, kHighscorePlaces + 1>& scores,
                                     const std::array<std::string, kHighscorePlaces + 1>& names) {
  if (table_written_) return;
  table_written_ = true;
  std::string table;
  for (int place = 1; place <= kHighscorePlaces; ++place)
    table += FormatHighscore(place, scores[place], names[place]) + "\n";
  Put(table + held_back_);
  held_back_.clear();
}

RecordingMachine::~RecordingMachine() {
  if (file_) std::fclose(file_);
}

// Characters typed since the last tick go out first. The keys are then read once and only changes
// are written; ReadKeys returns this same sample throughout the tick, so the game sees just what
// was recorded.
void RecordingMachine::BeginTick(long tick) {
  FlushTyped();
  const KeySnapshot now = inner_.ReadKeys();
  for (int k = 0; k < kKeyCount; ++k) {
    if (now.down[k] == sample_.down[k]) continue;
    ScriptEvent e;
    e.tick = tick;
    e.type = now.down[k] ? ScriptEvent::Type::Down : ScriptEvent::Type::Up;
    e.key = static_cast<Key>(k);
    Write(FormatEvent(e));
  }
  sample_ = now;
}

// Characters for the same tick share one event: "a" and "b" at tick 120 make one line, and a "c"
// at 121 writes that line first.
void RecordingMachine::Typed(long tick, uint8_t c) {
  if (tick != typed_tick_) FlushTyped();
  typed_tick_ = tick;
  typed_ += static_cast<char>(c);
}

void RecordingMachine::Clicked(long tick) {
  FlushTyped();
  Write(std::to_string(tick) + " click");
}

void RecordingMachine::Tapped(long tick, int x, int y) {
  FlushTyped();
  ScriptEvent e;
  e.tick = tick;
  e.type = ScriptEvent::Type::Tap;
  e.x = x;
  e.y = y;
  Write(FormatEvent(e));
}

void RecordingMachine::FlushTyped() {
  if (typed_.empty()) return;
  ScriptEvent e;
  e.tick = typed_tick_;
  e.type = ScriptEvent::Type::Typed;
  e.text = typed_;
  Write(FormatEvent(e));
  typed_.clear();
}

void RecordingMachine::Finish(long tick) {
  FlushTyped();
  // Without a table this line is held back as well, behind the waiting inputs, and the Put below
  // writes them together.
  Write(std::to_string(tick) + " end");
  // A session that ended before its start-up tick read no table.
  if (!table_written_) Put(held_back_);
  held_back_.clear();
}

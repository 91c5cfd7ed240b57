// Machines for recorded and replayed sessions in a window. Both run the
// game's clock at exactly 10 ms per tick from a whole second, as the headless
// runner does, so a recording replays to the very same state anywhere.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "core/game.h"
#include "core/machine.h"

class TickClock {
 public:
  explicit TickClock(double start) : start_(start) {}
  double Now() const;
  void Advance() { ticks_ += 1; }
  double Start() const { return start_; }

 private:
  double start_;
  long ticks_ = 0;
};

// Everything but keys and clock goes to the real machine.
class ForwardingMachine : public Machine {
 protected:
  Machine& inner_;

 public:
  ForwardingMachine(Machine& inner, double start) : inner_(inner), clock(start) {}
  double TimeOfDay() override { return clock.Now(); }
  void Present(const Surface& b) override { inner_.Present(b); }
  void FocusAndHideCursor() override { inner_.FocusAndHideCursor(); }
  SoundDevice& Sound() override { return inner_.Sound(); }
  MusicDevice& Music() override { return inner_.Music(); }
  TickClock clock;
};

// Replay: the held keys come from the script.
class ScriptedMachine : public ForwardingMachine {
 public:
  using ForwardingMachine::ForwardingMachine;
  KeySnapshot ReadKeys() override { return held; }
  KeySnapshot held;
};

// Recording: the real keys, sampled once per tick, and every input written
// to a script as it happens, each line flushed at once (a crash keeps what
// was played). The script opens with the rules, the seed's token when a
// server issued the seed, the seed, the time and the highscore table the
// session started with; the table is known only once the start-up tick has
// read it, so the inputs before it wait. The text is kept in memory too, for
// cutting a game's run out of it.
class RecordingMachine : public ForwardingMachine {
 public:
  RecordingMachine(Machine& inner, double start, uint64_t seed, const std::string& path,
                   std::string& error, const std::string& token = "");
  ~RecordingMachine() override;
  bool ok() const { return file_ != nullptr; }

  // Called before tick `tick` runs.
  void BeginTick(long tick);
  KeySnapshot ReadKeys() override { return sample_; }
  // Between ticks: a typed character, a click or a tap, seen by tick `tick`.
  void Typed(long tick, uint8_t c);
  void Clicked(long tick);
  void Tapped(long tick, int x, int y);
  // The table the start-up tick read: written, then the inputs held back.
  void StartingTable(const std::array<int32_t, kHighscorePlaces + 1>& scores,
                     const std::array<std::string, kHighscorePlaces + 1>& names);
  // The session ended before tick `tick`.
  void Finish(long tick);
  // Everything written so far.
  const std::string& Text() const { return text_; }

 private:
  void FlushTyped();
  void Write(const std::string& line);
  void Put(const std::string& text);  // into the file and the text, flushed
  std::string text_;
  std::string held_back_;  // inputs before the table is written
  bool table_written_ = false;
  FILE* file_ = nullptr;
  KeySnapshot sample_;
  std::string typed_;
  long typed_tick_ = -1;
};

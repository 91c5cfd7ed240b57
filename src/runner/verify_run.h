// Judging a submitted run by replaying it: the scores server's proof. The
// recording alone decides; nothing the client claims is taken but the tick
// at which it says the session was back on the main menu after the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Bounds of a submitted recording.
constexpr size_t kMaxRecordingBytes = 1 << 20;  // 1 MiB
constexpr long kMaxRunTicks = 10L * 60 * 60 * 100;  // 10 hours of ticks

// What a recording says about itself, read before it is stored.
struct RecordingFacts {
  std::optional<uint64_t> seed;
  int rules = 0;      // the rules line's N; 0 when there is none
  std::string token;  // the token line's value; "" when unbound
  long last_tick = 0; // the highest tick an event names
};

// Checks that a recording holds only inputs (seed, time, rules, token,
// highscore, down, up, type, click, tap, end) within the bounds above. On a
// fault returns false and a one-line reason a player understands, naming
// the line: "line 12: 'dump' is not an input".
bool CheckRecording(std::string_view text, RecordingFacts& facts, std::string& reason);

// The name entry's rule: 1 to 10 of A-Z, space, '-', '_'; small letters as
// capitals. nullopt when the name breaks it.
std::optional<std::string> NormalizeRunName(std::string_view name);

struct RunVerdict {
  bool verified = false;
  std::string reason;  // rejected: one line ("no game ends at tick 5400: still playing level 3")
  int64_t score = 0;
  int level = 0;        // the level reached
  int start_level = 1;  // 1, or the level a level code started the game at
  std::string name;     // entered on the name-entry screen, else name_sent normalized
  int game_number = 0;  // which game of the session ended (1, 2, ...)
};

// Replays the recording headless (data_dir holds grafik/) for ticks 0 to
// end_tick - 1 and judges it: verified when a game ended during the replay,
// no typed cheat took effect in that game, and after the last tick the
// session is on the main menu for the first time since that game ended.
RunVerdict VerifyRun(std::string_view recording, long end_tick, std::string_view name_sent,
                     const std::string& data_dir);

// The runner's input script: one event per line, applied before the tick it names.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game.h"
#include "core/machine.h"

struct ScriptEvent {
  enum class Type { Down, Up, Typed, Click, Tap, Dump, Shot, End };
  long tick = 0;
  Type type = Type::Click;
  Key key = Key::Space;
  std::string text;  // typed bytes (Windows-1252) or a file name
  int x = 0, y = 0;  // where a tap lands, in picture pixels
};

// The highscore table a recorded session started with (places 1..5; a
// place the script does not name keeps score 0 and an empty name).
struct ScriptTable {
  std::array<int32_t, kHighscorePlaces + 1> scores{};
  std::array<std::string, kHighscorePlaces + 1> names{};
};

struct Script {
  std::optional<uint64_t> seed;
  std::optional<double> time;  // time of day, fraction of a day
  int rules = 0;               // "rules N": the rules it was played by; 0 when unnamed
  std::string token;           // "token VALUE": the seed's binding to a server; kept, not played
  std::optional<ScriptTable> highscores;  // "highscore P SCORE NAME" lines
  std::vector<ScriptEvent> events;
};

// The tick before which a script's "T end" stops the run, if it has one.
std::optional<long> ScriptEnd(const Script& script);
// Parses a whole script. On error returns false and a one-line message that
// names the line ("script line 3: unknown key 'Q'").
bool ParseScript(std::string_view text, Script& script, std::string& error);
bool ParseScript(std::istream& in, Script& script, std::string& error);
// The first two words of a line, its comment cut off ("" for each missing):
// what kind of line it is, for a reader stricter than the runner's.
struct ScriptLineWords {
  std::string_view first, second;
};
// Reads one line of a script (without its '\n') into `script`: a head line
// sets its value, an event line appends its event. Returns "" or what is
// wrong with the line, without its number; `seen`, when given, gets the
// line's first two words whatever else is wrong with it. ParseScript is this
// line by line.
std::string ReadScriptLine(std::string_view line, Script& script, ScriptLineWords* seen = nullptr);
// "HH:MM:SS" as a fraction of a day.
bool ParseTimeOfDay(const std::string& text, double& day_fraction);
bool ParseKeyName(const std::string& name, Key& key);
const char* KeyName(Key key);
// Writes one event as a script line (used when recording a session).
std::string FormatEvent(const ScriptEvent& e);
// A place of the starting table as a "highscore P SCORE NAME" line. Bytes a
// line cannot hold (control bytes, the code page's unassigned ones) become '?'.
std::string FormatHighscore(int place, int32_t score, const std::string& name);

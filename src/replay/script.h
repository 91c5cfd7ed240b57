// The runner's input script: one event per line, applied before the tick it names.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "core/machine.h"

struct ScriptEvent {
  enum class Type { Down, Up, Typed, Click, Tap, Dump, Shot, End };
  long tick = 0;
  Type type = Type::Click;
  Key key = Key::Space;
  std::string text;  // typed bytes (Windows-1252) or a file name
  int x = 0, y = 0;  // where a tap lands, in picture pixels
};

struct Script {
  std::optional<uint64_t> seed;
  std::optional<double> time;  // time of day, fraction of a day
  std::vector<ScriptEvent> events;
};

// The tick before which a script's "T end" stops the run, if it has one.
std::optional<long> ScriptEnd(const Script& script);
// Parses a whole script. On error returns false and a one-line message that
// names the line ("script line 3: unknown key 'Q'").
bool ParseScript(std::istream& in, Script& script, std::string& error);
// "HH:MM:SS" as a fraction of a day.
bool ParseTimeOfDay(const std::string& text, double& day_fraction);
bool ParseKeyName(const std::string& name, Key& key);
const char* KeyName(Key key);
// Writes one event as a script line (used when recording a session).
std::string FormatEvent(const ScriptEvent& e);

// The script's writer: events and a starting table as the lines the reader
// (script_line.cpp) reads back as the same.
#include "replay/script.h"

#include "core/cp1252.h"
#include "replay/script_names.h"

namespace {

// Typed text as a script writes it: the named characters by name, the rest
// in UTF-8. `safe` turns the bytes a line cannot hold into '?'.
std::string FormatText(const std::string& bytes, bool safe) {
  std::string out;
  for (char c : bytes) {
    bool named = false;
    for (const NamedChar& n : kNamedChars)
      if (c == n.byte && c != ' ') {
        out += n.name;
        named = true;
      }
    const uint8_t u = static_cast<uint8_t>(c);
    if (named) continue;
    if (safe && (u < 32 || u == 127 || Cp1252ToCodePoint(u) == 0))
      out += '?';
    else
      out += Cp1252ToUtf8(std::string_view(&c, 1));
  }
  // A trailing space would be lost to trimming readers; spell it out. An
  // empty text stays empty: the space after the verb is no typed character.
  if (!out.empty() && out.back() == ' ') out.replace(out.size() - 1, 1, "<SPACE>");
  return out;
}

}  // namespace

const char* KeyName(Key key) {
  return kKeyNames[static_cast<int>(key)];
}

// The earliest end wins, wherever it stands: ends at 50 and 30 give 30.
std::optional<long> ScriptEnd(const Script& script) {
  std::optional<long> end;
  for (const ScriptEvent& e : script.events)
    if (e.type == ScriptEvent::Type::End && (!end || e.tick < *end)) end = e.tick;
  return end;
}

std::string FormatEvent(const ScriptEvent& e) {
  std::string line = std::to_string(e.tick) + " ";
  switch (e.type) {
    case ScriptEvent::Type::Down:
      return line + "down " + KeyName(e.key);
    case ScriptEvent::Type::Up:
      return line + "up " + KeyName(e.key);
    case ScriptEvent::Type::Click:
      return line + "click";
    case ScriptEvent::Type::Tap:
      return line + "tap " + std::to_string(e.x) + " " + std::to_string(e.y);
    case ScriptEvent::Type::Dump:
      return line + "dump " + e.text;
    case ScriptEvent::Type::Shot:
      return line + "shot " + e.text;
    case ScriptEvent::Type::End:
      return line + "end";
    case ScriptEvent::Type::Typed:
      break;
  }
  return line + "type " + FormatText(e.text, false);
}

std::string FormatHighscore(int place, int32_t score, const std::string& name) {
  const std::string line = "highscore " + std::to_string(place) + " " + std::to_string(score);
  return name.empty() ? line : line + " " + FormatText(name, true);
}

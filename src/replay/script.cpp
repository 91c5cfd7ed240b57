#include "replay/script.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <sstream>

#include "core/cp1252.h"

namespace {

constexpr size_t kMaxTokenLength = 100;
constexpr size_t kMaxHighscoreName = 16;  // a file's record holds no longer name

constexpr std::array<const char*, kKeyCount> kKeyNames = {"LEFT",   "RIGHT", "UP", "DOWN", "ENTER",
                                                          "ESCAPE", "C",     "X",  "SPACE"};

// Named characters inside a typed text.
struct NamedChar {
  const char* name;
  char byte;
};
constexpr std::array<NamedChar, 4> kNamedChars = {{
    {"<ENTER>", 13},
    {"<BKSP>", 8},
    {"<ESC>", 27},
    {"<SPACE>", ' '},
}};

bool ParseTyped(const std::string& rest, std::string& bytes) {
  std::string utf8;
  for (size_t i = 0; i < rest.size();) {
    bool named = false;
    for (const NamedChar& n : kNamedChars) {
      const std::string_view name = n.name;
      if (rest.compare(i, name.size(), name) == 0) {
        // Flush what came before, so the control byte stays in place.
        if (!Utf8ToCp1252(utf8, bytes)) return false;
        utf8.clear();
        bytes += n.byte;
        i += name.size();
        named = true;
        break;
      }
    }
    if (!named) utf8 += rest[i++];
  }
  return Utf8ToCp1252(utf8, bytes);
}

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

bool ParseLong(const std::string& s, long& out) {
  if (s.empty()) return false;
  size_t used = 0;
  try {
    out = std::stol(s, &used);
  } catch (...) {
    return false;
  }
  return used == s.size();
}

// "X Y", a point on the 800x600 picture.
bool ParseTap(const std::string& rest, int& x, int& y) {
  std::istringstream words(rest);
  std::string a, b, extra;
  long lx = 0, ly = 0;
  if (!(words >> a >> b) || (words >> extra)) return false;
  if (!ParseLong(a, lx) || !ParseLong(b, ly)) return false;
  if (lx < 0 || lx >= 800 || ly < 0 || ly >= 600) return false;
  x = static_cast<int>(lx);
  y = static_cast<int>(ly);
  return true;
}

std::string KeyList() {
  std::string list;
  for (const char* name : kKeyNames) list += (list.empty() ? "" : " ") + std::string(name);
  return list;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The rest of a line after its first `words` words, '#' included (a typed
// text or a name may hold one); the one space after the last word is no part
// of it.
std::string RestAfterWords(const std::string& full, int words) {
  std::istringstream in(full);
  std::string skip;
  for (int i = 0; i < words; ++i) in >> skip;
  std::string rest;
  std::getline(in, rest);
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  return rest;
}

bool IsTokenChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == ':';
}

// The lines a recording says about itself: "rules N", "token VALUE",
// "highscore P SCORE NAME". Returns "" or what is wrong with the line.
std::string ParseHeadLine(const std::string& first, std::istringstream& words,
                          const std::string& full, Script& script) {
  std::string a, b, extra;
  if (first == "rules") {
    long n = 0;
    if (!(words >> a) || (words >> extra) || !ParseLong(a, n) || n < 1 || n > INT32_MAX)
      return "rules needs a whole number from 1, got '" + a + "'";
    script.rules = static_cast<int>(n);
    return "";
  }
  if (first == "token") {
    words >> a;
    const bool fits =
        !a.empty() && a.size() <= kMaxTokenLength && std::all_of(a.begin(), a.end(), IsTokenChar);
    if (!fits || (words >> extra))
      return "token needs 1 to 100 of A-Z a-z 0-9 _ - :, got '" + a.substr(0, 20) + "'";
    script.token = a;
    return "";
  }
  long place = 0, score = 0;
  if (!(words >> a >> b) || !ParseLong(a, place) || place < 1 || place > kHighscorePlaces ||
      !ParseLong(b, score) || score < INT32_MIN || score > INT32_MAX)
    return "highscore needs a place 1 to 5, a score and a name";
  ScriptTable& table = script.highscores ? *script.highscores : script.highscores.emplace();
  std::string name;
  if (!ParseTyped(RestAfterWords(full, 3), name)) return "name has characters outside Windows-1252";
  if (name.size() > kMaxHighscoreName) return "the name is longer than a table's";
  table.scores[place] = static_cast<int32_t>(score);
  table.names[place] = name;
  return "";
}

}  // namespace

bool ParseKeyName(const std::string& name, Key& key) {
  // Key names are read in any letter case: "down c" holds C.
  std::string upper = name;
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  for (int i = 0; i < kKeyCount; ++i)
    if (upper == kKeyNames[i]) {
      key = static_cast<Key>(i);
      return true;
    }
  return false;
}

const char* KeyName(Key key) {
  return kKeyNames[static_cast<int>(key)];
}

bool ParseTimeOfDay(const std::string& text, double& day_fraction) {
  int h = -1, m = -1, s = -1;
  char extra = 0;
  if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &extra) != 3) return false;
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
  day_fraction = (h * 3600.0 + m * 60.0 + s) / 86400.0;
  return true;
}

bool ParseScript(std::istream& in, Script& script, std::string& error) {
  std::string raw;
  int line_no = 0;
  auto fail = [&](const std::string& why) {
    error = "script line " + std::to_string(line_no) + ": " + why;
    return false;
  };
  while (std::getline(in, raw)) {
    line_no += 1;
    // A '#' starts a comment, except inside a typed text (which may hold one).
    const std::string full = Trim(raw);
    const std::string line = Trim(full.substr(0, full.find('#')));
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "seed") {
      std::string v;
      words >> v;
      long seed = 0;
      if (!ParseLong(v, seed) || seed < 0)
        return fail("seed needs a whole number, got '" + v + "'");
      script.seed = static_cast<uint64_t>(seed);
      continue;
    }
    if (first == "time") {
      std::string v;
      words >> v;
      double t = 0;
      if (!ParseTimeOfDay(v, t)) return fail("time needs HH:MM:SS, got '" + v + "'");
      script.time = t;
      continue;
    }
    if (first == "rules" || first == "token" || first == "highscore") {
      const std::string why = ParseHeadLine(first, words, full, script);
      if (!why.empty()) return fail(why);
      continue;
    }
    ScriptEvent e;
    if (!ParseLong(first, e.tick) || e.tick < 0)
      return fail("expected a tick number, 'seed', 'time', 'rules', 'token' or 'highscore', got '" +
                  first + "'");
    std::string verb;
    words >> verb;
    std::string rest;
    if (verb == "type") {
      rest = RestAfterWords(full, 2);  // the text runs to the end of the line, '#' included
    } else {
      std::getline(words, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    }
    if (verb == "down" || verb == "up") {
      e.type = verb == "down" ? ScriptEvent::Type::Down : ScriptEvent::Type::Up;
      const std::string name = Trim(rest);
      if (!ParseKeyName(name, e.key))
        return fail("unknown key '" + name + "' (keys: " + KeyList() + ")");
    } else if (verb == "type") {
      e.type = ScriptEvent::Type::Typed;
      if (!ParseTyped(rest, e.text)) return fail("text has characters outside Windows-1252");
    } else if (verb == "tap") {
      e.type = ScriptEvent::Type::Tap;
      if (!ParseTap(Trim(rest), e.x, e.y))
        return fail("tap needs a point on the picture, X 0..799 and Y 0..599, got '" + Trim(rest) +
                    "'");
    } else if (verb == "click") {
      e.type = ScriptEvent::Type::Click;
      if (!Trim(rest).empty()) return fail("click takes nothing after it");
    } else if (verb == "end") {
      e.type = ScriptEvent::Type::End;
      if (!Trim(rest).empty()) return fail("end takes nothing after it");
    } else if (verb == "dump" || verb == "shot") {
      e.type = verb == "dump" ? ScriptEvent::Type::Dump : ScriptEvent::Type::Shot;
      e.text = Trim(rest);
      if (e.text.empty()) return fail(verb + " needs a file name");
    } else {
      return fail("unknown event '" + verb + "'");
    }
    script.events.push_back(std::move(e));
  }
  return true;
}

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

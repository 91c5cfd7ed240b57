// The script's reader: one line at a time, on views of the text, without
// streams or locales. The runner, the window session's replay and the scores
// server's check of a recording all read through ReadScriptLine, so what the
// server accepts is what a replay plays.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <iterator>

#include "core/cp1252.h"
#include "replay/script.h"
#include "replay/script_names.h"

namespace {

constexpr size_t kMaxTokenLength = 100;
constexpr size_t kMaxHighscoreName = 16;  // a file's record holds no longer name

// What ends a line's text at either side, and what separates its words (the
// spaces of the "C" locale, so a stray vertical tab splits words as ever).
// Plain tests, not find_first_of, which costs a memchr per byte.
bool IsEdgeSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}
bool IsWordSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && IsEdgeSpace(s[a])) ++a;
  while (b > a && IsEdgeSpace(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// A line's words, taken from the front one by one.
struct Words {
  std::string_view left;

  // The next word, or "" when none is left.
  std::string_view Next() {
    size_t a = 0;
    while (a < left.size() && IsWordSpace(left[a])) ++a;
    size_t b = a;
    while (b < left.size() && !IsWordSpace(left[b])) ++b;
    const std::string_view word = left.substr(a, b - a);
    left.remove_prefix(b);
    return word;
  }
  // What follows the words taken; the one space after the last is no part of it.
  std::string_view Rest() const { return left.starts_with(' ') ? left.substr(1) : left; }
};

// The rest of a line after its first `count` words, '#' included (a typed
// text or a name may hold one).
std::string_view RestAfterWords(std::string_view full, int count) {
  Words words{full};
  for (int i = 0; i < count; ++i) words.Next();
  return words.Rest();
}

// A whole number in base 10 with an optional sign, nothing around it.
bool ParseLong(std::string_view s, long& out) {
  if (s.starts_with('+')) {
    s.remove_prefix(1);
    if (s.starts_with('-')) return false;  // from_chars would take a second sign
  }
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool ParseTyped(std::string_view rest, std::string& bytes) {
  size_t run = 0;  // start of the UTF-8 not yet converted
  for (size_t i = rest.find('<'); i != std::string_view::npos; i = rest.find('<', i + 1)) {
    for (const NamedChar& n : kNamedChars) {
      const std::string_view name = n.name;
      if (rest.substr(i, name.size()) != name) continue;
      // Convert what came before, so the control byte stays in place.
      if (!Utf8ToCp1252(rest.substr(run, i - run), bytes)) return false;
      bytes += n.byte;
      run = i + name.size();
      i = run - 1;
      break;
    }
  }
  return Utf8ToCp1252(rest.substr(run), bytes);
}

// "X Y", a point on the 800x600 picture.
bool ParseTap(std::string_view rest, int& x, int& y) {
  Words words{rest};
  const std::string_view a = words.Next(), b = words.Next();
  long lx = 0, ly = 0;
  if (b.empty() || !words.Next().empty()) return false;
  if (!ParseLong(a, lx) || !ParseLong(b, ly)) return false;
  if (lx < 0 || lx >= 800 || ly < 0 || ly >= 600) return false;
  x = static_cast<int>(lx);
  y = static_cast<int>(ly);
  return true;
}

bool ParseKey(std::string_view name, Key& key) {
  // Key names are read in any letter case: "down c" holds C.
  const auto same = [](char a, char b) {
    return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
  };
  static constexpr auto kNames = [] {
    std::array<std::string_view, kKeyCount> names{};
    for (int i = 0; i < kKeyCount; ++i) names[i] = kKeyNames[i];
    return names;
  }();
  for (int i = 0; i < kKeyCount; ++i) {
    const std::string_view known = kNames[i];
    if (std::equal(name.begin(), name.end(), known.begin(), known.end(), same)) {
      key = static_cast<Key>(i);
      return true;
    }
  }
  return false;
}

std::string KeyList() {
  std::string list;
  for (const char* name : kKeyNames) list += (list.empty() ? "" : " ") + std::string(name);
  return list;
}

bool IsTokenChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == ':';
}

std::string Quoted(std::string_view s) {
  return "'" + std::string(s) + "'";
}

// The lines a recording says about itself: "rules N", "token VALUE",
// "highscore P SCORE NAME". Returns "" or what is wrong with the line.
std::string ReadHeadLine(std::string_view first, Words words, std::string_view full,
                         Script& script) {
  if (first == "rules") {
    const std::string_view a = words.Next();
    long n = 0;
    if (a.empty() || !words.Next().empty() || !ParseLong(a, n) || n < 1 || n > INT32_MAX)
      return "rules needs a whole number from 1, got " + Quoted(a);
    script.rules = static_cast<int>(n);
    return "";
  }
  if (first == "token") {
    const std::string_view a = words.Next();
    const bool fits =
        !a.empty() && a.size() <= kMaxTokenLength && std::all_of(a.begin(), a.end(), IsTokenChar);
    if (!fits || !words.Next().empty())
      return "token needs 1 to 100 of A-Z a-z 0-9 _ - :, got " + Quoted(a.substr(0, 20));
    script.token = a;
    return "";
  }
  const std::string_view a = words.Next(), b = words.Next();
  long place = 0, score = 0;
  if (b.empty() || !ParseLong(a, place) || place < 1 || place > kHighscorePlaces ||
      !ParseLong(b, score) || score < INT32_MIN || score > INT32_MAX)
    return "highscore needs a place 1 to 5, a score and a name";
  ScriptTable& table = script.highscores ? *script.highscores : script.highscores.emplace();
  std::string name;
  if (!ParseTyped(RestAfterWords(full, 3), name)) return "name has characters outside Windows-1252";
  if (name.size() > kMaxHighscoreName) return "the name is longer than a table's";
  table.scores[place] = static_cast<int32_t>(score);
  table.names[place] = std::move(name);
  return "";
}

// What the words after an event's tick say; "" or what is wrong with them.
std::string ReadEvent(std::string_view verb, std::string_view rest, ScriptEvent& e) {
  using Type = ScriptEvent::Type;
  if (verb == "down" || verb == "up") {
    e.type = verb == "down" ? Type::Down : Type::Up;
    const std::string_view name = Trim(rest);
    if (!ParseKey(name, e.key)) return "unknown key " + Quoted(name) + " (keys: " + KeyList() + ")";
  } else if (verb == "type") {
    e.type = Type::Typed;
    if (!ParseTyped(rest, e.text)) return "text has characters outside Windows-1252";
  } else if (verb == "tap") {
    e.type = Type::Tap;
    if (!ParseTap(Trim(rest), e.x, e.y))
      return "tap needs a point on the picture, X 0..799 and Y 0..599, got " + Quoted(Trim(rest));
  } else if (verb == "click" || verb == "end") {
    e.type = verb == "click" ? Type::Click : Type::End;
    if (!Trim(rest).empty()) return std::string(verb) + " takes nothing after it";
  } else if (verb == "dump" || verb == "shot") {
    e.type = verb == "dump" ? Type::Dump : Type::Shot;
    e.text = Trim(rest);
    if (e.text.empty()) return std::string(verb) + " needs a file name";
  } else {
    return "unknown event " + Quoted(verb);
  }
  return "";
}

}  // namespace

bool ParseKeyName(const std::string& name, Key& key) {
  return ParseKey(name, key);
}

bool ParseTimeOfDay(const std::string& text, double& day_fraction) {
  int h = -1, m = -1, s = -1;
  char extra = 0;
  if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &extra) != 3) return false;
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
  day_fraction = (h * 3600.0 + m * 60.0 + s) / 86400.0;
  return true;
}

namespace {

// A line without its comment: a '#' starts one, except inside a typed text
// or a name (which may hold one), read from the whole line.
std::string_view Uncommented(std::string_view full) {
  return Trim(full.substr(0, full.find('#')));
}

}  // namespace

std::string ReadScriptLine(std::string_view raw, Script& script, ScriptLineWords* seen) {
  const std::string_view full = Trim(raw);
  const std::string_view line = Uncommented(full);
  if (seen) *seen = {};
  if (line.empty()) return "";
  Words words{line};
  const std::string_view first = words.Next();
  const Words after_first = words;
  const std::string_view second = words.Next();
  if (seen) *seen = {first, second};
  if (first == "seed") {
    const std::string_view v = second;
    long seed = 0;
    if (!ParseLong(v, seed) || seed < 0) return "seed needs a whole number, got " + Quoted(v);
    script.seed = static_cast<uint64_t>(seed);
    return "";
  }
  if (first == "time") {
    const std::string_view v = second;
    double t = 0;
    if (!ParseTimeOfDay(std::string(v), t)) return "time needs HH:MM:SS, got " + Quoted(v);
    script.time = t;
    return "";
  }
  if (first == "rules" || first == "token" || first == "highscore")
    return ReadHeadLine(first, after_first, full, script);
  ScriptEvent e;
  if (!ParseLong(first, e.tick) || e.tick < 0)
    return "expected a tick number, 'seed', 'time', 'rules', 'token' or 'highscore', got " +
           Quoted(first);
  const std::string_view verb = second;
  // A typed text runs to the end of the line, '#' included.
  const std::string_view rest = verb == "type" ? RestAfterWords(full, 2) : words.Rest();
  std::string why = ReadEvent(verb, rest, e);
  if (why.empty()) script.events.push_back(std::move(e));
  return why;
}

bool ParseScript(std::string_view text, Script& script, std::string& error) {
  int line_no = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t nl = std::min(text.find('\n', pos), text.size());
    line_no += 1;
    const std::string why = ReadScriptLine(text.substr(pos, nl - pos), script);
    if (!why.empty()) {
      error = "script line " + std::to_string(line_no) + ": " + why;
      return false;
    }
    pos = nl + 1;
  }
  return true;
}

bool ParseScript(std::istream& in, Script& script, std::string& error) {
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ParseScript(text, script, error);
}

#include "persist/settings.h"

// toml++ 3.3 states assumptions about the text that some damaged files break
// (a table header without a key, a date with a 'T' but no time): a debug
// build stops at the failed assertion, a clang-optimised one runs on into
// undefined behaviour. Here every such assumption is checked in every build
// and ends the reading like any other damage.
namespace settings_reader {
struct BrokenAssumption {};
[[noreturn]] void Broken();
}  // namespace settings_reader
#ifdef NDEBUG
#define SETTINGS_READER_NDEBUG
#undef NDEBUG
#endif
#define TOML_ASSERT(expr) ((expr) ? static_cast<void>(0) : settings_reader::Broken())
#include <toml++/toml.h>
#ifdef SETTINGS_READER_NDEBUG
#define NDEBUG
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <vector>

#include "core/cp1252.h"
#include "persist/settings_parts.h"

void settings_reader::Broken() {
  throw BrokenAssumption{};
}

namespace {

constexpr size_t kMaxKeyShown = 40;
constexpr int kMaxUnknownKeysNamed = 3;

// Text from the file (a key, the parser's description of a fault) shown in
// the one line: no control character of it may break or garble that line, and
// a long key is cut.
std::string Printable(std::string_view text, size_t max = std::string_view::npos) {
  std::string out;
  for (char c : text.substr(0, max)) {
    const auto b = static_cast<unsigned char>(c);
    out += b < 0x20 || b == 0x7f ? '?' : c;
  }
  if (text.size() > max) out += "...";
  return out;
}

// Collects what was wrong into one line.
class Problems {
 public:
  void Add(const std::string& what) { text_ += (text_.empty() ? "" : "; ") + what; }
  void AddUnknownKey(std::string_view key) {
    if (++unknown_ <= kMaxUnknownKeysNamed)
      Add("unknown key '" + Printable(key, kMaxKeyShown) + "'");
  }
  std::string Line() const {
    std::string line = text_;
    if (unknown_ > kMaxUnknownKeysNamed)
      line += "; " + std::to_string(unknown_ - kMaxUnknownKeysNamed) + " more unknown keys";
    return line.empty() ? "" : line + " (defaults used there)";
  }

 private:
  std::string text_;
  int unknown_ = 0;
};

// `within` names the table a key is read from ("touch."), for the message.
void ReadBool(const toml::table& t, const char* key, bool& out, Problems& p,
              const char* within = "") {
  const toml::node* n = t.get(key);
  if (!n) return;
  if (auto v = n->value_exact<bool>())
    out = *v;
  else
    p.Add(std::string("'") + within + key + "' must be true or false");
}

void ReadInt(const toml::table& t, const char* key, int low, int high, int& out, Problems& p,
             const char* within = "") {
  const toml::node* n = t.get(key);
  if (!n) return;
  auto v = n->value_exact<int64_t>();
  if (v && *v >= low && *v <= high)
    out = static_cast<int>(*v);
  else
    p.Add(std::string("'") + within + key + "' must be a whole number from " + std::to_string(low) +
          " to " + std::to_string(high));
}

// toml++ 3.3 tells non-ASCII whitespace from other characters with a table
// that has gaps: many letters (umlauts among them) met outside quotes, as in
// `größe = 2`, run into undefined behaviour. So the parser only ever sees
// ASCII: before parsing, every other character becomes its TOML escape
// (\u00F6). In a quoted key or a "basic string" the parser turns that back
// into the very character; outside quotes it is the error the letter was
// there; in a comment it is nothing. Only a 'literal string' takes no
// escapes: the key names read from the file undo them (UndoEscapes). A byte
// order mark at the start stays, and bytes that are no UTF-8 stay for the
// parser to refuse.
std::string WithoutRiskyCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    out += text.substr(0, 3);
    i = 3;
  }
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 1;
    uint32_t code = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool whole = length > 1 && i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      code = code << 6 | (next & 0x3F);
    }
    // Shortest form only, and no surrogate halves.
    const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (!whole || code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      out += text[i];
      i += 1;
      continue;
    }
    char escape[12];
    std::snprintf(escape, sizeof escape, code <= 0xFFFF ? "\\u%04X" : "\\U%08X", code);
    out += escape;
    i += length;
  }
  return out;
}

// A key name read from a 'literal string' still holds the escapes made above.
std::string UndoEscapes(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    const size_t digits = name.compare(i, 2, "\\u") == 0   ? 4
                          : name.compare(i, 2, "\\U") == 0 ? 8
                                                           : 0;
    uint32_t code = 0;
    bool hex = digits > 0 && i + 2 + digits <= name.size();
    for (size_t k = 0; hex && k < digits; ++k) {
      const char c = name[i + 2 + k];
      const int value = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      hex = value >= 0;
      code = code << 4 | static_cast<uint32_t>(value);
    }
    if (!hex || code < 0x80 || code > 0x10FFFF) {
      out += name[i++];
      continue;
    }
    AppendUtf8(out, code);
    i += 2 + digits;
  }
  return out;
}

constexpr std::array<const char*, 11> kKeys = {
    "fullscreen",   "scale",    "integer_scale", "vsync", "renderer", "music_volume",
    "sound_volume", "language", "keys",          "touch", "online"};

// One action's list of keyboard keys; false and why when it cannot be used.
bool ReadKeyList(const toml::node& value, std::vector<int32_t>& codes, std::string& why) {
  const toml::array* list = value.as_array();
  if (!list || list->empty()) {
    why = "must be a list of one or more key names";
    return false;
  }
  for (const toml::node& item : *list) {
    const auto name = item.value_exact<std::string>();
    int32_t code = 0;
    if (!name) {
      why = "must be a list of one or more key names";
      return false;
    }
    if (!KeyFromName(*name, code) && !KeyFromName(UndoEscapes(*name), code)) {
      why = "names '" + Printable(*name, kMaxKeyShown) + "', which is no key the game can use";
      return false;
    }
    bool repeated = false;
    for (int32_t known : codes) repeated = repeated || known == code;
    if (!repeated) codes.push_back(code);
  }
  return true;
}

// The table `name` of the file, or null: when there is none, and when it is
// no table (then named in the problems, with the form it must have).
const toml::table* SubTable(const toml::table& t, const char* name, const char* form, Problems& p) {
  const toml::node* n = t.get(name);
  if (!n) return nullptr;
  const toml::table* table = n->as_table();
  if (!table) p.Add(std::string("'") + name + "' must be a table " + form);
  return table;
}

// Names the entries of `table` (the file's [within]) that are none of `known`.
void NameUnknownEntries(const toml::table& table, const std::string& within,
                        std::initializer_list<std::string_view> known, Problems& p) {
  for (const auto& [key, value] : table) {
    const std::string_view k = key.str();
    if (std::find(known.begin(), known.end(), k) == known.end())
      p.AddUnknownKey(within + "." + std::string(k));
  }
}

// The [keys] table: each of the game's keys as a list of keyboard keys by
// SDL's names. A missing entry keeps the default; a wrong one and a key
// given to two actions get the default for what is wrong.
void ReadKeyTable(const toml::table& t, KeyBindings& keys, Problems& p) {
  const toml::table* table = SubTable(t, "keys", "([keys]) of key lists", p);
  if (!table) return;
  for (const auto& [name, value] : *table) {
    int action = -1;
    for (int a = 0; a < kKeyActionCount; ++a)
      if (name.str() == kKeyActions[a].name) action = a;
    if (action < 0) {
      p.Add("unknown key 'keys." + std::string(name.str()) + "'");
      continue;
    }
    std::vector<int32_t> codes;
    std::string why;
    if (ReadKeyList(value, codes, why))
      keys.keys[action] = codes;
    else
      p.Add("'keys." + std::string(name.str()) + "' " + why);
  }
  for (const std::string& clash : ResolveKeyConflicts(keys)) p.Add("keys: " + clash);
}

// The [touch] table: the web page's touch controls. A wrong entry gets its
// default; an unknown one is named.
void ReadTouchTable(const toml::table& t, TouchSettings& touch, Problems& p) {
  const toml::table* table = SubTable(t, "touch", "([touch])", p);
  if (!table) return;
  ReadInt(*table, "size", kMinTouchSize, kMaxTouchSize, touch.size, p, "touch.");
  ReadInt(*table, "opacity", kMinTouchOpacity, kMaxTouchOpacity, touch.opacity, p, "touch.");
  ReadBool(*table, "left_handed", touch.left_handed, p, "touch.");
  ReadBool(*table, "vibration", touch.vibration, p, "touch.");
  NameUnknownEntries(*table, "touch", {"size", "opacity", "left_handed", "vibration"}, p);
}

// The [online] table: sending games to a scores server. A wrong entry gets
// its default (for send: off); an unknown one is named.
void ReadOnlineTable(const toml::table& t, OnlineSettings& online, Problems& p) {
  const toml::table* table = SubTable(t, "online", "([online])", p);
  if (!table) return;
  if (const toml::node* v = table->get("server")) {
    const auto url = v->value_exact<std::string>();
    if (url && (url->empty() || UsableServerAddress(*url)))
      online.server = *url;
    else
      p.Add("'online.server' must be an http:// or https:// address");
  }
  if (const toml::node* v = table->get("name")) {
    const auto name = v->value_exact<std::string>();
    if (name && UsableRunName(*name))
      online.name = *name;
    else
      p.Add("'online.name' must be up to 10 of A-Z, space, - and _");
  }
  ReadBool(*table, "send", online.send, p, "online.");
  NameUnknownEntries(*table, "online", {"server", "name", "send"}, p);
}

}  // namespace

Settings ParseSettings(std::string_view text, std::string& problems) {
  Settings s;
  Problems p;
  toml::table t;
  try {
    t = toml::parse(WithoutRiskyCharacters(text));
  } catch (const toml::parse_error& e) {
    std::ostringstream line;
    line << "unreadable at line " << e.source().begin.line << " ("
         << Printable(e.description(), 200) << "), all defaults used";
    problems = line.str();
    return s;
  } catch (const settings_reader::BrokenAssumption&) {
    problems = "unreadable (damaged beyond what the reader can place), all defaults used";
    return s;
  }
  ReadBool(t, "fullscreen", s.fullscreen, p);
  ReadInt(t, "scale", 1, kMaxScale, s.scale, p);
  ReadBool(t, "integer_scale", s.integer_scale, p);
  ReadBool(t, "vsync", s.vsync, p);
  if (const toml::node* n = t.get("renderer")) {
    auto v = n->value_exact<std::string>();
    if (!v || !ParseRendererChoice(*v, s.renderer))
      p.Add("'renderer' must be \"auto\", \"software\" or \"accelerated\"");
  }
  ReadInt(t, "music_volume", 0, 100, s.music_volume, p);
  ReadInt(t, "sound_volume", 0, 100, s.sound_volume, p);
  if (const toml::node* n = t.get("language")) {
    auto v = n->value_exact<std::string>();
    Language language = Language::German;
    if (v && ParseLanguageCode(*v, language))
      s.language = language;
    else
      p.Add("'language' must be one of " + QuotedLanguageCodes());
  }
  ReadKeyTable(t, s.keys, p);
  ReadTouchTable(t, s.touch, p);
  ReadOnlineTable(t, s.online, p);
  for (const auto& [key, value] : t) {
    bool known = false;
    for (const char* k : kKeys) known = known || key.str() == k;
    if (!known) p.AddUnknownKey(key.str());
  }
  problems = p.Line();
  return s;
}

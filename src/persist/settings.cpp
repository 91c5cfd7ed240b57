#include "persist/settings.h"

#include <toml++/toml.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_replace.h"

namespace {

struct RendererName {
  RendererChoice choice;
  const char* name;
};
constexpr std::array<RendererName, 3> kRendererNames = {{
    {RendererChoice::Auto, "auto"},
    {RendererChoice::Software, "software"},
    {RendererChoice::Accelerated, "accelerated"},
}};

// Collects what was wrong into one line.
class Problems {
 public:
  void Add(const std::string& what) { text_ += (text_.empty() ? "" : "; ") + what; }
  std::string Line() const { return text_.empty() ? "" : text_ + " (defaults used there)"; }

 private:
  std::string text_;
};

void ReadBool(const toml::table& t, const char* key, bool& out, Problems& p) {
  const toml::node* n = t.get(key);
  if (!n) return;
  if (auto v = n->value_exact<bool>())
    out = *v;
  else
    p.Add(std::string("'") + key + "' must be true or false");
}

void ReadInt(const toml::table& t, const char* key, int low, int high, int& out, Problems& p) {
  const toml::node* n = t.get(key);
  if (!n) return;
  auto v = n->value_exact<int64_t>();
  if (v && *v >= low && *v <= high)
    out = static_cast<int>(*v);
  else
    p.Add(std::string("'") + key + "' must be a whole number from " + std::to_string(low) + " to " +
          std::to_string(high));
}

constexpr std::array<const char*, 8> kKeys = {"fullscreen",   "scale",    "integer_scale",
                                              "vsync",        "renderer", "music_volume",
                                              "sound_volume", "keys"};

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
    if (!KeyFromName(*name, code)) {
      why = "names '" + *name + "', which is no key the game can use";
      return false;
    }
    bool repeated = false;
    for (int32_t known : codes) repeated = repeated || known == code;
    if (!repeated) codes.push_back(code);
  }
  return true;
}

// The [keys] table: each of the game's keys as a list of keyboard keys by
// SDL's names. A missing entry keeps the default; a wrong one and a key
// given to two actions get the default for what is wrong.
void ReadKeyTable(const toml::table& t, KeyBindings& keys, Problems& p) {
  const toml::node* n = t.get("keys");
  if (!n) return;
  const toml::table* table = n->as_table();
  if (!table) {
    p.Add("'keys' must be a table ([keys]) of key lists");
    return;
  }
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

// A TOML basic string.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

void FormatKeyTable(const KeyBindings& keys, std::ostringstream& out) {
  out << "\n# Your own keys: each of the game's keys as a list of keyboard keys by SDL's\n"
      << "# key names (\"X\", \"Left Ctrl\", \"Return\", \"Keypad 8\"). Typed text (P for the\n"
      << "# pause, names, level codes) is not remapped. left and right turn, thrust\n"
      << "# and brake also move the highlight, shield confirms the prompts, choose\n"
      << "# chooses on the menus, leave goes back to the main menu.\n"
      << "[keys]\n";
  for (int a = 0; a < kKeyActionCount; ++a) {
    out << kKeyActions[a].name << " = [";
    for (size_t k = 0; k < keys.keys[a].size(); ++k)
      out << (k ? ", " : "") << Quoted(KeyName(keys.keys[a][k]));
    out << "]\n";
  }
}

}  // namespace

const char* RendererChoiceName(RendererChoice r) {
  for (const RendererName& n : kRendererNames)
    if (n.choice == r) return n.name;
  return "auto";
}

bool ParseRendererChoice(std::string_view name, RendererChoice& out) {
  for (const RendererName& n : kRendererNames)
    if (name == n.name) {
      out = n.choice;
      return true;
    }
  return false;
}

Settings ParseSettings(std::string_view text, std::string& problems) {
  Settings s;
  Problems p;
  toml::table t;
  try {
    t = toml::parse(text);
  } catch (const toml::parse_error& e) {
    std::ostringstream line;
    line << "unreadable at line " << e.source().begin.line << " (" << e.description()
         << "), all defaults used";
    problems = line.str();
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
  ReadKeyTable(t, s.keys, p);
  for (const auto& [key, value] : t) {
    bool known = false;
    for (const char* k : kKeys) known = known || key.str() == k;
    if (!known) p.Add("unknown key '" + std::string(key.str()) + "'");
  }
  problems = p.Line();
  return s;
}

std::string FormatSettings(const Settings& s) {
  auto flag = [](bool b) { return b ? "true" : "false"; };
  std::ostringstream out;
  out << "# Zandrok settings. Options on the command line win for one run and are saved here.\n"
      << "\n# Full screen (true) or a window (false); F11 or Alt+Enter switches while playing.\n"
      << "fullscreen = " << flag(s.fullscreen) << "\n"
      << "# The window's size in multiples of 800x600 (1 to " << kMaxScale << ").\n"
      << "scale = " << s.scale << "\n"
      << "# Scale the picture by whole multiples only, for sharp pixels.\n"
      << "integer_scale = " << flag(s.integer_scale) << "\n"
      << "# Show each picture in step with the display (no tearing).\n"
      << "vsync = " << flag(s.vsync) << "\n"
      << "# How the picture is drawn: \"auto\", \"software\" or \"accelerated\".\n"
      << "renderer = \"" << RendererChoiceName(s.renderer) << "\"\n"
      << "# Loudness in percent of the game's own level (0 is silent).\n"
      << "music_volume = " << s.music_volume << "\n"
      << "sound_volume = " << s.sound_volume << "\n";
  // A table ends the file: every key after it would belong to it.
  FormatKeyTable(s.keys, out);
  return out.str();
}

Settings ReadSettingsFile(const std::string& path, bool* missing, std::string& problems) {
  problems.clear();
  std::error_code ec;
  const bool absent = !std::filesystem::exists(path, ec);
  if (missing) *missing = absent;
  if (absent) return Settings{};
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (!in || !(text << in.rdbuf())) {
    problems = "cannot be read, all defaults used";
    return Settings{};
  }
  return ParseSettings(text.str(), problems);
}

bool WriteSettingsFile(const std::string& path, const Settings& s, std::string& error) {
  const std::string text = FormatSettings(s);
  if (ReplaceFileWhole(path, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       error))
    return true;
  error = path + ": " + error;
  return false;
}

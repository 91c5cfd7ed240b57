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
                                              "sound_volume", "language"};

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
  if (const toml::node* n = t.get("language")) {
    auto v = n->value_exact<std::string>();
    if (!v || !ParseLanguageCode(*v, s.language)) p.Add("'language' must be \"de\" or \"en\"");
  }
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
      << "sound_volume = " << s.sound_volume << "\n"
      << "# The language of the texts: \"de\" (German) or \"en\" (English).\n"
      << "language = \"" << LanguageCode(s.language) << "\"\n";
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

/*
 * Builds the whole text of a TOML settings file in one string stream and returns it as a string;
 * nothing here touches the disk. FormatSettings writes the top-level keys first, then hands its
 * stream to the table helpers, which append in place. The order matters, because a bare key
 * belongs to the last table header above it. Key names, the server and the player's name go
 * through Quoted.
 */
#include <sstream>

#include "persist/settings.h"
#include "persist/settings_parts.h"

namespace {

// A TOML basic string.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // A quote or backslash gets a backslash in front, so that it neither ends the string nor
    // starts an escape: a"b becomes "a\"b".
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
  // The same index reads both arrays, so keys.keys must keep the order of kKeyActions.
  for (int a = 0; a < kKeyActionCount; ++a) {
    out << kKeyActions[a].name << " = [";
    // The comma goes before each key but the first: two keys give ["X", "Return"], and an action
    // without keys gives [].
    for (size_t k = 0; k < keys.keys[a].size(); ++k)
      out << (k ? ", " : "") << Quoted(KeyName(keys.keys[a][k]));
    out << "]\n";
  }
}

void FormatOnlineTable(const OnlineSettings& online, std::ostringstream& out) {
  out << "\n# Sending your games to a world table (off until you turn it on; the\n"
      << "# --scores-server URL and --no-scores-server options set it too): the scores\n"
      << "# server's address, the name your games are listed under (up to 10 of A-Z,\n"
      << "# space, - and _; empty: the one you enter), and whether to send them. What\n"
      << "# is sent: each game's recording, the name, the game's version and system.\n"
      << "[online]\n"
      << "server = " << Quoted(online.server) << "\n"
      << "name = " << Quoted(online.name) << "\n"
      << "send = " << (online.send ? "true" : "false") << "\n";
}

}  // namespace

std::string FormatSettings(const Settings& s) {
  // TOML wants the bare words; a stream would print a bool as 1 or 0.
  auto flag = [](bool b) { return b ? "true" : "false"; };
  std::ostringstream out;
  // With no language chosen, the last line is still written but starts with "# ", so it reads as a
  // comment and the choice stays open; value_or then only fills in the code shown there.
  out << "# Zandrok settings. Options on the command line win for one run and are saved here.\n"
      << "# The game writes this file anew when it saves a setting: what is set here is\n"
      << "# kept, comments of your own are not.\n"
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
      << "# The language of the texts: " << QuotedLanguageCodes() << ".\n"
      << "# Without it the game speaks the system's language if it has it, else German.\n"
      << (s.language ? "" : "# ") << "language = \""
      << LanguageCode(s.language.value_or(Language::German)) << "\"\n";
  // A table ends the file: every key after it would belong to it.
  FormatKeyTable(s.keys, out);
  // The limits in the text come from the constants and follow them when they change; the values
  // are written as they stand, with no clamping here.
  out << "\n# The web page's controls on a touch screen: their size in percent of their\n"
      << "# own (" << kMinTouchSize << " to " << kMaxTouchSize
      << "), how opaque they are in percent (" << kMinTouchOpacity << " to " << kMaxTouchOpacity
      << "), the stick on the\n"
      << "# right for the left-handed, and a short vibration on fire and shield.\n"
      << "[touch]\n"
      << "size = " << s.touch.size << "\n"
      << "opacity = " << s.touch.opacity << "\n"
      << "left_handed = " << flag(s.touch.left_handed) << "\n"
      << "vibration = " << flag(s.touch.vibration) << "\n";
  FormatOnlineTable(s.online, out);
  return out.str();
}

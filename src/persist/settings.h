// The player's settings: a small TOML file in the player's own folder that
// remembers how the game was last shown, how loud it was, its language,
// which keys the player gave the game's keys, how the web page's touch
// controls look and whether games go to a scores server. Options on the command line win
// for one run and are saved.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/language.h"
#include "platform/window_options.h"

// The on-screen controls of the web page on a touch screen (the [touch]
// table; the desktop keeps it as it is).
struct TouchSettings {
  int size = 100;            // percent of the controls' own size, 100..150
  int opacity = 50;          // percent, 20..90
  bool left_handed = false;  // the stick on the right, fire and shield on the left
  bool vibration = true;     // a short vibration on fire and shield, where the device can
  bool operator==(const TouchSettings&) const = default;
};
constexpr int kMinTouchSize = 100, kMaxTouchSize = 150;
constexpr int kMinTouchOpacity = 20, kMaxTouchOpacity = 90;

// Sending games to a scores server's world table (the [online] table): off
// until the player turns it on.
struct OnlineSettings {
  std::string server;  // http(s) address of the scores server; empty: none
  std::string name;    // the name games are sent with; empty: the one entered
  bool send = false;
  bool operator==(const OnlineSettings&) const = default;
  // Games are sent: sending is on and there is a server to send them to.
  bool Sending() const { return send && !server.empty(); }
};

// The name rule of a sent game, for the [online] name: up to 10 of A-Z
// (small letters too), space, '-' and '_'; empty is allowed (none set).
bool UsableRunName(std::string_view name);
// A scores server's address: http:// or https://, one line of visible ASCII,
// at most 200 characters.
bool UsableServerAddress(std::string_view url);

struct Settings {
  bool fullscreen = true;
  int scale = 1;  // window size in multiples of 800x600, 1..8
  bool integer_scale = false;
  bool vsync = false;
  RendererChoice renderer = RendererChoice::Auto;
  int music_volume = 100;  // percent of the game's own level, 0..100
  int sound_volume = 100;
  // Of the texts on screen; none: the system's preferred language if the
  // game has it, else German.
  std::optional<Language> language;
  KeyBindings keys = DefaultKeyBindings();  // the [keys] table: the player's own keys
  TouchSettings touch;                      // the [touch] table
  OnlineSettings online;                    // the [online] table
  bool operator==(const Settings&) const = default;
};

constexpr int kMaxScale = 8;

// Reads settings from TOML text. Whatever is missing keeps its default;
// whatever is wrong (bad syntax, an unknown key, a value of the wrong type or
// out of range) gets its default too and is named in `problems` (one line,
// empty when all was well).
Settings ParseSettings(std::string_view text, std::string& problems);
// The whole file, with a comment for each key.
std::string FormatSettings(const Settings& s);

// Reads the file; a missing file gives the defaults and sets *missing. A file
// with problems is copied to `path`.bad (the latest damaged one), and the
// problems line says where it went, or that the file is left alone when no
// copy can be made.
Settings ReadSettingsFile(const std::string& path, bool* missing, std::string& problems);
// What one game set itself (on its command line, with F11): only these are
// its to save; every other setting keeps what the file holds when it saves,
// which another game or the player may have changed meanwhile.
struct SettingsChange {
  std::optional<bool> fullscreen;
  std::optional<int> scale;
  std::optional<bool> integer_scale;
  std::optional<bool> vsync;
  std::optional<RendererChoice> renderer;
  std::optional<int> music_volume;
  std::optional<int> sound_volume;
  std::optional<Language> language;
  std::optional<TouchSettings> touch;
  std::optional<std::string> online_server;  // --scores-server URL
  std::optional<bool> online_send;           // on with --scores-server, off with --no-scores-server
};
Settings WithChange(Settings s, const SettingsChange& change);

// Saves `change` into the file as it is now (read again under its lock, see
// merged_save.h) and writes the whole file anew. A file there that does not
// read cleanly is copied to `path`.bad first; one that cannot be read or
// copied is not replaced (false, with the reason).
bool SaveSettingsChange(const std::string& path, const SettingsChange& change, std::string& error);

const char* RendererChoiceName(RendererChoice r);
bool ParseRendererChoice(std::string_view name, RendererChoice& out);

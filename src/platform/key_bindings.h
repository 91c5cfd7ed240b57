// Which keyboard keys hold which of the game's keys. The player may give each
// of the game's keys keyboard keys of their own (the [keys] table of the
// settings file); typed text (the pause, names, level codes) is never
// remapped. Keys are SDL keycodes, named as SDL names them ("X", "Left Ctrl").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/machine.h"

// The game's keys a player may remap, by their names in the settings file,
// in the order the file lists them.
struct KeyAction {
  const char* name;
  Key key;
};
constexpr int kKeyActionCount = 8;
inline constexpr std::array<KeyAction, kKeyActionCount> kKeyActions = {{
    {"left", Key::Left},
    {"right", Key::Right},
    {"thrust", Key::Up},
    {"brake", Key::Down},
    {"fire", Key::X},
    {"shield", Key::C},
    {"choose", Key::Enter},
    {"leave", Key::Escape},
}};

struct KeyBindings {
  // The keyboard keys of each action, in the order of kKeyActions.
  std::array<std::vector<int32_t>, kKeyActionCount> keys;
  bool operator==(const KeyBindings&) const = default;
};

// The keys the game has always had: the arrows, X, C, Enter (both), Escape.
KeyBindings DefaultKeyBindings();
bool IsDefault(const KeyBindings& b, int action);

// A keyboard key by SDL's name, in any letter case. False for a name SDL does
// not know and for the keys the window keeps for itself (F11, F12).
bool KeyFromName(std::string_view name, int32_t& code);
// SDL's name of a key (UTF-8), as KeyFromName reads it back.
std::string KeyName(int32_t code);

// Resolves conflicts: a keyboard key given to two actions belongs to neither
// of the actions that were given it; each of them that is not at its default
// gets its default back (and so on, until no key is given twice). Returns a
// description of every conflict found, empty when there was none.
std::vector<std::string> ResolveKeyConflicts(KeyBindings& b);

// The keys in force in one line of plain text, for --help.
std::string DescribeKeys(const KeyBindings& b);

// The names a script line spells: keys, and the characters a typed text
// names instead of holding them. Shared by the script's reader and writer.
#pragma once

#include <array>

#include "core/machine.h"

inline constexpr std::array<const char*, kKeyCount> kKeyNames = {
    "LEFT", "RIGHT", "UP", "DOWN", "ENTER", "ESCAPE", "C", "X", "SPACE"};

struct NamedChar {
  const char* name;
  char byte;
};
// Every name starts with '<', which lets the reader skip to the next one.
inline constexpr std::array<NamedChar, 4> kNamedChars = {{
    {"<ENTER>", 13},
    {"<BKSP>", 8},
    {"<ESC>", 27},
    {"<SPACE>", ' '},
}};

// What a translation must be to enter the game's table.
#pragma once

#include <string>
#include <vector>

#include "po_file.h"

// One text of the .pot: its id, its German, and the room it has on screen.
struct TextRoom {
  std::string id;
  std::string german;  // Windows-1252
  int line = 0;
  int pixels = 0;         // "#. room: 340 px, large font"
  int advance = 15;       // pixels a character takes: 15 large, 8 small
  bool key_line = false;  // "#. key line: ..." ("=" as the 23rd of 53)
};

// The texts of the .pot in its order; a text without a readable room, or
// whose German does not fit it, is a fault.
std::vector<TextRoom> ReadRooms(const PoFile& pot, std::vector<std::string>& faults);

// The translations of `po` in the order of `rooms`, in Windows-1252; every
// one that is missing, fuzzy, outdated, too wide, undrawable or loses its
// "{}" adds a fault "FILE:LINE: ID: reason".
std::vector<std::string> CheckedTranslations(const PoFile& po, const std::vector<TextRoom>& rooms,
                                             std::vector<std::string>& faults);

// UTF-8 to Windows-1252; false with the first character it lacks in `bad`.
bool ToWindows1252(const std::string& utf8, std::string& out, std::string& bad);

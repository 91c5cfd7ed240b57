// Typed characters (Windows-1252 bytes, Backspace 8, Enter 13, Escape 27).
#pragma once

#include <cstdint>

struct Game;

void DXDraw1KeyPress(Game& g, uint8_t c);
// Ends the name entry: the name (or "KEINNAME") goes into the new score's
// place and the file, and the main menu opens. Enter typed or held does it.
void ConfirmName(Game& g);

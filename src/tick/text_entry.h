// Typed characters (Windows-1252 bytes, Backspace 8, Enter 13, Escape 27).
#pragma once

#include <cstdint>

struct Game;

void DXDraw1KeyPress(Game& g, uint8_t c);

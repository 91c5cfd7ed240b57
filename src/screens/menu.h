// What every menu screen does on every tick: keep the cursor in range, play
// the cursor sound when it moved, take a click as a choice, and draw its items
// (the highlighted one between "~" markers).
#pragma once

#include <span>

#include "texts/texts.h"

struct Game;

struct MenuItem {
  TextId text;
  int y;
};

// Clamps MenuCursor into 1..items and plays the cursor sound when it moved.
void BeginMenu(Game& g, int items);
// A mouse click chooses the highlighted item.
void TakeClick(Game& g);
// Draws the items centred at x 400; item k is MenuItem[k - 1].
void DrawMenuItems(Game& g, std::span<const MenuItem> items);

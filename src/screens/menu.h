// What every menu screen does on every tick: keep the cursor in range, play
// the cursor sound when it moved, take a click or a tap as a choice, and draw
// its items (the highlighted one between "~" markers).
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
// The item (1-based) whose line holds the picture point (x, y), 0 for none.
// A line is its text as drawn highlighted ("~item~", centred at x 400) on the
// row of its 15-pixel cells, reaching halfway to a neighbouring item's row
// and at most 10 pixels beyond its own above and below, so that a finger on
// a small screen finds it.
int ItemAt(const Game& g, std::span<const MenuItem> items, int x, int y);
// A tap since the last tick chooses the item whose line it hits (which also
// takes the highlight); true when it did. A tap beside every line does nothing.
bool TakeTap(Game& g, std::span<const MenuItem> items);
// A tap chooses the line under it (TakeTap); a mouse click chooses the
// highlighted item wherever it lands, as it always has.
void TakeClick(Game& g, std::span<const MenuItem> items);
// Draws the items centred at x 400; item k is MenuItem[k - 1].
void DrawMenuItems(Game& g, std::span<const MenuItem> items);

// The 25 level layouts.
#pragma once

struct Game;

constexpr int kLevelCount = 25;

// Places the status bar, the background and the level's asteroids and enemies.
void RunLayout(Game& g, int level);
// The background picture (1 or 2) of a level, 0 outside 1..25.
int LayoutPicture(int level);

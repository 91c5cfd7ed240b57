// The 25 level layouts.
#pragma once

struct Game;

constexpr int kLevelCount = 25;

void RunLayout(Game& g, int level);

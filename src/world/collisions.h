// Hits, destruction, debris, score and pickups.
#pragma once

#include <string>

struct Game;

void CheckTargetDestroyed(Game& g, int slot);
void AddFloatingText(Game& g, int x, int y, const std::string& text);

// What runs in every unpaused tick of play.
#pragma once

struct Game;

void RunLevelTick(Game& g);

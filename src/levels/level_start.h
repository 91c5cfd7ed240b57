// Starting a level: the one way into play.
#pragma once

struct Game;

void StartLevel(Game& g, int level);
// Score, lives, power and energy of a fresh game.
void SetNewGameValues(Game& g);

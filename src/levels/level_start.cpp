#include "levels/level_start.h"

#include "core/game.h"

void StartLevel(Game&, int) {}
void SetNewGameValues(Game&) {}

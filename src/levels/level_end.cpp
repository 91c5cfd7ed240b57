#include "levels/level_end.h"

#include "core/game.h"

void CheckLevelComplete(Game&) {}
void CheckShipMissing(Game&) {}
void CheckTypedCommands(Game& g) { g.KeyIdleTicks += 1; }

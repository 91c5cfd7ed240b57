#include "levels/level_tick.h"

#include "core/game.h"

void RunLevelTick(Game&) {}

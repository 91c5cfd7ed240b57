#include "levels/layouts.h"

#include "core/game.h"

void RunLayout(Game&, int) {}

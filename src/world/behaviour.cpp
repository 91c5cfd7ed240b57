#include "world/behaviour.h"

#include "core/game.h"
#include "world/world_objects.h"

void WorldUpdate(Game& g) { RectanglePass(g); }
void BuildDirectionTable(Game&) {}
double DirectionFraction(const Game&, int, int, double) { return 0; }

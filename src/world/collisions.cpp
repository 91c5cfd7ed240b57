#include "world/collisions.h"

#include "core/game.h"

void CheckTargetDestroyed(Game&, int) {}
void AddFloatingText(Game&, int, int, const std::string&) {}

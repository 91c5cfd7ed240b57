#include "world/ship.h"

#include "core/game.h"

void ShipUpdate(Game&) {}
void CheckShipLost(Game&) {}

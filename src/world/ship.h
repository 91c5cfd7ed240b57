// The player's ship: thrust, bounce, exhaust, shield and guns; and its loss.
#pragma once

struct Game;

void ShipUpdate(Game& g);
void CheckShipLost(Game& g);

// The player's ship: thrust, bounce, exhaust, shield and guns; and its loss.
#pragma once

struct Game;

void ShipUpdate(Game& g);
void CheckShipLost(Game& g);
// A ship left below zero hit points by the tick keeps zero, as its energy
// gauge shows it. Runs in play after the world update, before drawing.
void ClampShipHitPoints(Game& g);

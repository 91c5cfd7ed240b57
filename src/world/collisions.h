// Hits, destruction, debris, score and pickups.
#pragma once

#include <string>

struct Game;

void CheckTargetDestroyed(Game& g, int slot);
void AddFloatingText(Game& g, int x, int y, const std::string& text);

// The four contacts, each tested at its fixed point of the world update.
// A player shot (kinds 1..6) against every target, while it has hit points.
void PlayerShotHits(Game& g, int shot);
// A target touching the ship.
void TargetTouchesShip(Game& g, int target);
// A pickup touching the ship is collected.
void PickupTouchesShip(Game& g, int pickup);
// An enemy shot against the ship.
void EnemyShotHitsShip(Game& g, int shot);

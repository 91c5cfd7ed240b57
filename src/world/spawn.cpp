#include "world/spawn.h"

#include <numbers>

#include "core/game.h"

double DegreesToRadians(double degrees) { return degrees / 360.0 * 2.0 * std::numbers::pi; }

void PlaceBackground(Game&, int, int, int, int, int) {}
void PlaceStatusBar(Game&) {}
void PlacePlayerShip(Game&, int, int) {}
void SpawnAsteroid(Game&, int, int, int, double, double) {}
int SpawnEnemy(Game&, int, int, int, double, double) { return 0; }
int SpawnPickup(Game&, int) { return 0; }
void AddSatellite(Game&, double) {}
void FirePlayerShot(Game&, int, int, int, double) {}
void FireEnemyShot(Game&, int, int, int, int, double) {}
void SpawnExplosion(Game&, int, int, int) {}
void SpawnSparks(Game&, int, int, int, int) {}
void SpawnSpark(Game&, int, int, int) {}

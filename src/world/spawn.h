// Every way an object enters the world.
#pragma once

struct Game;

// Placing operations: take slot PlacedCount + 1 without looking at it.
void PlaceBackground(Game& g, int x, int y, int layer, int family, int frame);
void PlaceStatusBar(Game& g);
void PlacePlayerShip(Game& g, int x, int y);

// Main range (TakeSlot).
void SpawnAsteroid(Game& g, int x, int y, int kind, double heading, double speed);
int SpawnEnemy(Game& g, int x, int y, int kind, double heading, double speed);
int SpawnPickup(Game& g, int kind);
void AddSatellite(Game& g, double degrees);
void FirePlayerShot(Game& g, int x, int y, int kind, double heading);
void FireEnemyShot(Game& g, int x, int y, int kind, int firer, double heading);

// Effect range (TakeEffectSlot).
void SpawnExplosion(Game& g, int x, int y, int size);
void SpawnSparks(Game& g, int x, int y, int kind, int count);
void SpawnSpark(Game& g, int x, int y, int kind);

// Degrees to radians as the game converts them: d / 360 * 2pi.
double DegreesToRadians(double degrees);

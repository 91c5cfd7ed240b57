// Starting values by kind: hit points, shot speeds and lifetimes, explosion
// sizes. One row per kind; the row of kind k is entry k - 1.
#pragma once

#include <array>

#include "audio/sound.h"

constexpr int kShipHitPoints = 75;

constexpr int kAsteroidKinds = 18;
constexpr std::array<int, kAsteroidKinds> kAsteroidHitPoints = {
    160, 80,  40,   20, 10,  // kinds 1..5
    320, 160, 80,   40, 20,  // kinds 6..10
    640, 320, 160,  80, 40,  // kinds 11..15
    80,  20,  5000,          // kinds 16..18
};
static_assert(kAsteroidHitPoints.size() == 18);

constexpr int kEnemyKinds = 9;
constexpr std::array<int, kEnemyKinds> kEnemyHitPoints = {
    1200,  // 1 carrier
    100,   // 2
    800,   // 3
    100,   // 4 gun of a carrier
    300,   // 5
    3000,  // 6
    800,   // 7
    100,   // 8
    1000,  // 9
};
static_assert(kEnemyHitPoints.size() == 9);

// A shot's hit points are also the damage it deals.
struct ShotRow {
  double speed;
  int lifetime;
  int hit_points;
};

constexpr int kPlayerShotKinds = 7;
constexpr std::array<ShotRow, kPlayerShotKinds> kPlayerShots = {{
    {5, 25, 10},     // 1 main gun
    {8, 25, 10},     // 2 side guns
    {5, 25, 10},     // 3 outer guns
    {5, 20, 10},     // 4 rear gun
    {5, 20, 10},     // 5 satellites
    {0.1, 200, 20},  // 6 mine: own random heading, no ship velocity
    {2, 25, 1},      // 7 exhaust flame
}};
static_assert(kPlayerShots.size() == 7);

constexpr int kEnemyShotKinds = 5;
constexpr std::array<ShotRow, kEnemyShotKinds> kEnemyShots = {{
    {5, 25, 10},
    {8, 25, 10},
    {5, 25, 10},
    {5, 20, 10},
    {5, 20, 10},
}};
static_assert(kEnemyShots.size() == 5);

// Explosion sizes 1..4; any other size is the picture alone. Size 1 picks
// its sound by the parity of FrameCounter (see SpawnExplosion).
struct ExplosionRow {
  int sound_slot;
  int shake;
  int sparks;
};
constexpr int kExplosionSizes = 4;
constexpr std::array<ExplosionRow, kExplosionSizes> kExplosions = {{
    {kSlotExplodeEven, 0, 0},    // 1 small (explkl / explkl2)
    {kSlotExplodeLarge, 2, 15},  // 2 explgr
    {kSlotExplodeHuge, 5, 35},   // 3 explosion2
    {kSlotExplodeHuge, 15, 70},  // 4 explosion2
}};
static_assert(kExplosions.size() == 4);

// The world update: one pass over slots 1..1200 in ascending order, each live
// object running the step of its category, then the rectangle pass. Objects
// created during the pass are updated in the same pass when their slot lies
// above the one being processed (effects always do), otherwise next tick.
#include "world/behaviour.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/game.h"
#include "core/trig.h"
#include "world/collisions.h"
#include "world/enemies.h"
#include "world/motion.h"
#include "world/spawn.h"
#include "world/world_objects.h"

namespace {

constexpr int kTableSize = 201;

// Ping-pong animation: count up to `top`, turn (that step changes only the
// direction), count down to 1, turn.
void PingPong(int32_t& value, int32_t& direction, int top) {
  if (direction == 1) {
    if (value < top)
      value += 1;
    else
      direction = 2;
  } else if (direction == 2) {
    if (value > 1)
      value -= 1;
    else
      direction = 1;
  }
}

// Satellites circle the ship at radius 30, counter-clockwise, each offset by
// the phase it keeps in VelX.
void SatelliteStep(Game& g, WorldObject& o) {
  const WorldObject* ship = PlayerShip(g);
  if (!ship) return;
  o.Heading = g.FrameCounter / 50.0;
  const double psi = o.Heading + o.VelX;
  o.PosX = ship->PosX + zmath::Cos(psi) * 30;
  o.PosY = ship->PosY - zmath::Sin(psi) * 30;
  o.X = RoundHalfEven(o.PosX);
  o.Y = RoundHalfEven(o.PosY);
  const int a = RoundHalfEven(zmath::Cos(psi) * 30);
  const int b = RoundHalfEven(-zmath::Sin(psi) * 30);
  o.Frame = SatelliteFrame(g, a, b);
}

void PlayerShotStep(Game& g, int slot) {
  WorldObject& o = g.WorldObjects[slot];
  if (o.Kind == 7) {  // exhaust flame: 15 frames, nothing else
    if (o.Frame < 15) {
      o.Frame += 1;
      MoveObject(o);
    } else {
      ClearSlot(g, slot);
    }
    return;
  }
  if (o.Age > o.Lifetime) {  // end of life; a mine goes off
    if (o.Kind == 6) SpawnExplosion(g, o.X, o.Y, 1);
    ClearSlot(g, slot);
    return;
  }
  o.Age += 1;
  MoveObject(o);
  if (o.Kind <= 5 && o.Age > 0.95 * o.Lifetime) o.Alpha -= 100;  // fade out
  if (o.Kind == 6) PingPong(o.Pose, o.AnimState, 16);            // mine pulses
  if (EdgeBounce(g, o)) ReaimShot(g, o);
  PlayerShotHits(g, slot);
}

void AsteroidStep(Game& g, WorldObject& o) {
  MoveObject(o);
  EdgeBounce(g, o);
  if (g.FrameCounter % 4 == 0) {
    if (o.Kind == 18) {
      PingPong(o.Frame, o.AnimState, 17);
    } else {
      const int last = o.Kind == 16 ? 35 : 39;
      o.Frame = o.Frame < last ? o.Frame + 1 : 1;
    }
  }
  // The menu backdrop sways, each asteroid in a phase set by where it began.
  const int mode = g.GameMode;
  if (mode == kModeMainMenu || mode == kModeHighscores || mode == kModeHighscoreEntry) {
    o.PosX += zmath::Cos(g.FrameCounter / 20.0 + o.HomeX / 150.0) * 0.5;
    o.PosY += zmath::Sin(g.FrameCounter / 20.0 + o.HomeY / 150.0) * 0.5;
    o.X = RoundHalfEven(o.PosX);
    o.Y = RoundHalfEven(o.PosY);
  }
}

void EffectStep(Game& g, int slot) {
  WorldObject& o = g.WorldObjects[slot];
  const int ticks_per_step = std::max<int>(o.AnimState, 1);
  if (g.FrameCounter % ticks_per_step == 0) {
    if (o.Frame >= 20) {
      ClearSlot(g, slot);
      return;
    }
    o.Frame += 1;
  }
  MoveEffect(o);
}

void PickupStep(Game& g, int slot) {
  WorldObject& o = g.WorldObjects[slot];
  MoveObject(o);
  EdgeBounce(g, o);
  if (g.FrameCounter % 2 == 0) PingPong(o.Frame, o.AnimState, 8);
  // Age runs through a 3,000-tick cycle; pickups never expire.
  if (o.Age < o.Lifetime)
    o.Age += 1;
  else
    o.Age = 0;
  PickupTouchesShip(g, slot);
}

void EnemyShotStep(Game& g, int slot) {
  WorldObject& o = g.WorldObjects[slot];
  if (o.Age > o.Lifetime) {
    ClearSlot(g, slot);
    return;
  }
  o.Age += 1;
  MoveObject(o);
  if (o.Age > 0.95 * o.Lifetime) o.Alpha -= 100;
  if (EdgeBounce(g, o)) ReaimShot(g, o);
  EnemyShotHitsShip(g, slot);
}

void UpdateSlot(Game& g, int slot) {
  WorldObject& o = g.WorldObjects[slot];
  switch (o.Category) {
    case kCatCraft:
      if (o.Family == 1 && o.Kind == 2) SatelliteStep(g, o);
      break;  // the ship has its own update
    case kCatPlayerShot:
      PlayerShotStep(g, slot);
      break;
    case kCatTarget:
      if (o.Family == kFamilyAsteroid) AsteroidStep(g, o);
      if (o.Family == kFamilyEnemy && !EnemyStep(g, slot)) break;  // a gun without carrier
      TargetTouchesShip(g, slot);
      break;
    case kCatEffect:
      if (o.Family == 1) EffectStep(g, slot);
      break;
    case kCatPickup:
      if (o.Family == 1) PickupStep(g, slot);
      break;
    case kCatEnemyShot:
      EnemyShotStep(g, slot);
      break;
    default:
      break;  // scenery and the status bar are only drawn
  }
  if (o.HitPoints <= 0) ClearSlot(g, slot);
}

}  // namespace

void WorldUpdate(Game& g) {
  for (int slot = 1; slot <= kLastSlot; ++slot)
    if (g.WorldObjects[slot].HitPoints > 0) UpdateSlot(g, slot);
  RectanglePass(g);  // last: sizes for the drawing and the next tick
}

void BuildDirectionTable(Game& g) {
  using Table = std::array<std::array<double, kTableSize>, kTableSize>;
  // The same for every game: worked out once (300,000 sines and cosines)
  // and shared by every game that starts.
  static const std::unique_ptr<const Table> built = [] {
    auto table = std::make_unique<Table>();
    for (auto& row : *table) row.fill(0);
    // Rings of radius 1..100 around the centre, walked from straight up: the
    // row is the screen x component, the column the screen y component, and
    // the entry the fraction of a turn (of the heading convention) times 255.
    for (int r = 1; r <= 100; ++r) {
      for (int k = 1; k <= 60 * r; ++k) {
        const double theta = (kPi / 30) / r * k + kPi / 2;
        const int column = RoundHalfEven(zmath::Cos(theta) * r + 100);
        const int row = RoundHalfEven(zmath::Sin(theta) * r + 100);
        (*table)[row][column] = k / 60.0 / r * 255;
      }
    }
    return table;
  }();
  g.DirectionTable = built.get();
}

int SatelliteFrame(const Game& g, int a, int b) {
  int frame = RoundHalfEven(DirectionFraction(g, a, b, std::sqrt(double(a * a + b * b))) * 64);
  if (frame > 63) frame = 1;
  if (frame < 1) frame = 63;
  return frame;
}

double DirectionFraction(const Game& g, int a, int b, double d) {
  // Looked up on the ring of radius 90. Clamped so that a length given too
  // short can never read outside the table.
  const int column = std::clamp(RoundHalfEven(b / (d + 0.0001) * 90 + 100), 0, kTableSize - 1);
  const int row = std::clamp(RoundHalfEven(a / (d + 0.0001) * 90 + 100), 0, kTableSize - 1);
  return (*g.DirectionTable)[row][column] / 255;
}

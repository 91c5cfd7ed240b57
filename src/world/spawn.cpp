// Placing and spawning in the main range. Each operation writes a complete
// starting state into one slot; fields it does not name keep what the slot
// held (normally the values ClearSlot left). Where an operation draws several
// random numbers they are drawn into locals first, in the game's order, so
// that C++ argument evaluation order never decides a replay.
#include "world/spawn.h"

#include <array>
#include <cmath>
#include <numbers>

#include "audio/sound.h"
#include "core/game.h"
#include "core/trig.h"
#include "world/behaviour.h"
#include "world/motion.h"
#include "world/spawn_tables.h"
#include "world/world_objects.h"

double DegreesToRadians(double degrees) {
  return degrees / 360.0 * 2.0 * std::numbers::pi;
}

namespace {

// The placing operations count up from slot 1 without looking. A level that
// loses its ship very often would walk PlacedCount past the main range and
// then off the table, so placement stops at the top of the main range and
// overwrites that slot from then on, as allocation does at its floor.
constexpr int kLastPlacedSlot = 598;

WorldObject& TakePlacedSlot(Game& g, int* slot_out = nullptr) {
  int slot = g.PlacedCount + 1;
  if (slot < 1) slot = 1;
  if (slot > kLastPlacedSlot) slot = kLastPlacedSlot;
  g.PlacedCount = slot;
  if (slot_out) *slot_out = slot;
  return g.WorldObjects[slot];
}

void SetPosition(WorldObject& o, int x, int y) {
  o.PosX = x;
  o.PosY = y;
  o.X = x;
  o.Y = y;
}

void SetVelocity(WorldObject& o, double heading, double speed) {
  o.VelX = zmath::Cos(heading) * speed;
  o.VelY = zmath::Sin(heading) * speed;
}

}  // namespace

// ---- Placing operations -------------------------------------------------------

void PlaceBackground(Game& g, int x, int y, int layer, int family, int frame) {
  WorldObject& o = TakePlacedSlot(g);
  o.Category = kCatScenery;
  o.Family = family;
  o.Kind = 1;
  o.HitPoints = 1;
  o.X = x;
  o.Y = y;
  o.DrawLayer = layer;
  o.Frame = frame;
}

void PlaceStatusBar(Game& g) {
  WorldObject& o = TakePlacedSlot(g);
  o.Category = kCatStatusBar;
  o.Family = 1;
  o.Kind = 1;
  o.HitPoints = 1;
  o.DrawLayer = 350;
  o.X = 400;
  o.Y = 552;
}

void PlacePlayerShip(Game& g, int x, int y) {
  int slot = 0;
  WorldObject& o = TakePlacedSlot(g, &slot);
  o.Category = kCatCraft;
  o.Family = 1;
  o.Kind = 1;
  o.HitPoints = o.MaxHitPoints = kShipHitPoints;
  SetPosition(o, x, y);
  o.DrawLayer = 300;
  o.Pose = 1;
  o.Frame = 16;  // pointing up
  // The slot may have held something else (a fading shot): the new ship is
  // always opaque and starts without a thrust request.
  o.Alpha = 255;
  o.Thrust = 0;
  // Velocity and Energy stay as they are; the ship update refreshes Energy.
  g.WeaponPower = 1;
  g.PlayerSlot = slot;
}

// ---- Main range ----------------------------------------------------------------

void SpawnAsteroid(Game& g, int x, int y, int kind, double heading, double speed) {
  if (kind < 1 || kind > kAsteroidKinds) return;
  WorldObject& o = g.WorldObjects[TakeSlot(g)];
  o.Category = kCatTarget;
  o.Family = kFamilyAsteroid;
  o.Kind = kind;
  SetPosition(o, x, y);
  o.DrawLayer = 240;
  o.Alpha = 255;
  o.HitPoints = o.MaxHitPoints = kAsteroidHitPoints[kind - 1];
  SetVelocity(o, heading, speed);
  o.Heading = heading;
  o.Frame = 1 + g.Random(40);
  o.HomeX = x;
  o.HomeY = y;
}

int SpawnEnemy(Game& g, int x, int y, int kind, double heading, double speed) {
  if (kind < 1 || kind > kEnemyKinds) return 0;
  const int slot = TakeSlot(g);
  WorldObject& o = g.WorldObjects[slot];
  o.Category = kCatTarget;
  o.Family = kFamilyEnemy;
  o.Kind = kind;
  SetPosition(o, x, y);
  o.DrawLayer = kind == 9 ? 300 : 299;
  o.Alpha = 255;
  o.HitPoints = o.MaxHitPoints = kEnemyHitPoints[kind - 1];
  SetVelocity(o, heading, speed);
  o.Heading = heading;
  o.Frame = 1 + g.Random(8);
  // The carrier's three guns: kind 4 enemies a third of a turn apart, each
  // with its own sparks, before the carrier's sparks.
  if (kind == 1) {
    for (int i = 1; i <= 3; ++i) {
      const int gun = SpawnEnemy(g, x, y, 4, i * 2.0 * kPi / 3.0, 0);
      g.WorldObjects[gun].Parent = slot;
      g.WorldObjects[gun].Phase = i * 120;
    }
  }
  SpawnSparks(g, x, y, 2, 20);
  return slot;
}

int SpawnPickup(Game& g, int kind) {
  const int slot = TakeSlot(g);
  WorldObject& o = g.WorldObjects[slot];
  o.Category = kCatPickup;
  o.Family = 1;
  o.Kind = kind;
  o.HitPoints = 1;
  // Drawn in this order: heading, x, y. X and Y follow on the first update.
  SetVelocity(o, DegreesToRadians(g.Random(360)), 1);
  o.PosX = 40 + g.Random(720);
  o.PosY = 40 + g.Random(500);
  o.DrawLayer = 300;
  o.Lifetime = 3000;
  o.Age = 0;
  return slot;
}

void AddSatellite(Game& g, double degrees) {
  // Satellites orbit the ship; without one there is nothing to orbit.
  const WorldObject* ship = PlayerShip(g);
  if (!ship) return;
  const int ship_x = ship->X, ship_y = ship->Y;
  WorldObject& o = g.WorldObjects[TakeSlot(g)];
  o.Category = kCatCraft;
  o.Family = 1;
  o.Kind = 2;
  o.HitPoints = o.MaxHitPoints = 1;
  o.DrawLayer = 300;
  o.Pose = 1;
  o.Heading = 0;
  o.VelX = DegreesToRadians(degrees);  // a satellite keeps its orbit phase here
  o.PosX = ship_x + 30;
  o.PosY = ship_y;
  // A satellite added during the world pass in a slot the pass has already
  // left is not moved before the next ship update, which fires from X, Y along
  // Frame: so it starts where it is placed, facing away from the ship.
  o.X = RoundHalfEven(o.PosX);
  o.Y = RoundHalfEven(o.PosY);
  o.Frame = SatelliteFrame(g, 30, 0);
}

namespace {

// What both sides' shots start with: a main-range slot, place, layer, and hit
// points and lifetime from the shot table.
WorldObject& StartShot(Game& g, int category, int kind, int x, int y, const ShotRow& row) {
  WorldObject& o = g.WorldObjects[TakeSlot(g)];
  o.Category = category;
  o.Family = 1;
  o.Kind = kind;
  SetPosition(o, x, y);
  o.DrawLayer = 250;
  o.HitPoints = row.hit_points;
  o.Age = 0;
  o.Lifetime = row.lifetime;
  return o;
}

}  // namespace

void FirePlayerShot(Game& g, int x, int y, int kind, double heading) {
  if (kind < 1 || kind > kPlayerShotKinds) return;
  const ShotRow& row = kPlayerShots[kind - 1];
  WorldObject& o = StartShot(g, kCatPlayerShot, kind, x, y, row);
  // A mine picks its own direction.
  if (kind == 6) heading = DegreesToRadians(g.Random(360));
  // The turn by -pi/32 comes first and nothing wraps below 0.
  double h = heading - kPi / 32;
  if (h > kTwoPi) h -= kTwoPi;
  const WorldObject* ship = PlayerShip(g);
  const double ship_vx = ship ? ship->VelX : 0.0;
  const double ship_vy = ship ? ship->VelY : 0.0;
  o.VelX = zmath::Cos(h) * row.speed + ship_vx;
  o.VelY = zmath::Sin(h) * row.speed + ship_vy;
  o.Frame = kind == 7 ? 1 : FrameForHeading(h);
  o.Heading = h;
  if (kind == 6) {
    // Mines drift slowly and do not take the ship's velocity.
    o.VelX = zmath::Cos(h) * row.speed;
    o.VelY = zmath::Sin(h) * row.speed;
    o.Pose = 1;
    o.Frame = 1;
  }
  if (kind != 7) g.ShotsFired += 1;
}

void FireEnemyShot(Game& g, int x, int y, int kind, int firer, double heading) {
  if (kind < 1 || kind > kEnemyShotKinds) return;
  const ShotRow& row = kEnemyShots[kind - 1];
  WorldObject& o = StartShot(g, kCatEnemyShot, kind, x, y, row);
  o.Parent = firer;
  // Wrapped below 2pi first, then turned by -pi/32 (which may go below 0).
  double h = heading;
  if (h > kTwoPi) h -= kTwoPi;
  h -= kPi / 32;
  const bool firer_valid = firer >= 1 && firer <= kLastSlot;
  const double firer_vx = firer_valid ? g.WorldObjects[firer].VelX : 0.0;
  const double firer_vy = firer_valid ? g.WorldObjects[firer].VelY : 0.0;
  o.VelX = zmath::Cos(h) * row.speed + firer_vx;
  o.VelY = zmath::Sin(h) * row.speed + firer_vy;
  o.Frame = FrameForHeading(h);
  o.Heading = h;
  // Panned by where the ship is; with no ship, from the centre.
  const WorldObject* ship = PlayerShip(g);
  RequestSound(g, kSlotEnemyLaser, ship ? (ship->X - 400) * 2 : 0);
}

// The player's ship. ShipUpdate runs before the world update in every tick of
// play: turn, thrust, clamp, bounce, move, exhaust, shield, guns, and then the
// satellites' shots. The order of the steps and of the guns is fixed: each
// shot takes the next slot downwards and sounds and random draws follow it.
#include "world/ship.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/sound.h"
#include "core/game.h"
#include "core/trig.h"
#include "world/motion.h"
#include "world/spawn.h"
#include "world/world_objects.h"

namespace {

constexpr double kMaxSpeed = 5;  // per velocity component
constexpr int kShieldPose = 4;

bool IsShip(const WorldObject& o) {
  return o.HitPoints > 0 && o.Category == kCatCraft && o.Family == 1 && o.Kind == 1;
}

// A point d px beside the ship, perpendicular to its heading.
int SideX(const WorldObject& s, double side_heading, int d) {
  return s.X + RoundHalfEven(zmath::Cos(side_heading) * d);
}
int SideY(const WorldObject& s, double side_heading, int d) {
  return s.Y - RoundHalfEven(zmath::Sin(side_heading) * d);
}

// Off the left edge, the right edge, the top or 40 px above the bottom: turn
// back and stand on the line. The tests use last tick's X, Y and sizes.
void BounceShip(Game& g, WorldObject& s) {
  g.ShipBounced = 0;
  if (s.X - s.HalfWidth < 0) {
    s.VelX = -s.VelX;
    g.ShipBounced = 1;
    s.PosX = s.HalfWidth;
  }
  if (s.X + s.HalfWidth > g.FieldWidth) {
    s.VelX = -s.VelX;
    g.ShipBounced = 1;
    s.PosX = g.FieldWidth - s.HalfWidth;
  }
  if (s.Y - s.HalfHeight < 0) {
    s.VelY = -s.VelY;
    g.ShipBounced = 1;
    s.PosY = s.HalfHeight;
  }
  if (s.Y + s.HalfHeight > g.FieldHeight - 40) {
    s.VelY = -s.VelY;
    g.ShipBounced = 1;
    s.PosY = g.FieldHeight - s.HalfHeight - 40;
  }
}

void FireGuns(Game& g, int slot) {
  const int tick = g.FrameCounter;
  const int power = g.WeaponPower;
  // Copies: every shot may take a slot, but never this one (it is live).
  const WorldObject s = g.WorldObjects[slot];
  const double h = s.Heading;
  const double left = h + kPi / 2, right = h - kPi / 2;
  const int pan = (s.X - 400) * 2;
  if (tick % 4 == 0) {  // main gun; every shot costs a point
    FirePlayerShot(g, s.X, s.Y, 1, h);
    RequestSound(g, kSlotMainGun, pan);
    g.Score = std::max(g.Score - 1, 0);
  }
  if (power >= 2) {  // side guns, alternating
    if (tick % 8 == 0) {
      FirePlayerShot(g, SideX(s, left, 8), SideY(s, left, 8), 2, h + kPi / 64);
      g.WorldObjects[slot].Pose = 3;
      RequestSound(g, kSlotSideLaser, pan);
    } else if (tick % 8 == 4) {
      FirePlayerShot(g, SideX(s, right, 7), SideY(s, right, 7), 2, h - kPi / 64);
      g.WorldObjects[slot].Pose = 2;
      RequestSound(g, kSlotSideLaser, pan);
    }
  }
  if (power >= 4) {  // outer guns, spread wider
    if (tick % 8 == 0)
      FirePlayerShot(g, SideX(s, left, 15), SideY(s, left, 15), 3, h + kPi / 32);
    else if (tick % 8 == 4)
      FirePlayerShot(g, SideX(s, right, 14), SideY(s, right, 14), 3, h - kPi / 32);
  }
  if (power >= 3 && tick % 8 == 0) FirePlayerShot(g, s.X, s.Y, 4, h + kPi);  // rear gun
  if (power >= 8 && tick % 7 == 0) FirePlayerShot(g, s.X, s.Y, 6, h);        // mine, own heading
}

void UpdateOneShip(Game& g, int slot) {
  WorldObject& s = g.WorldObjects[slot];
  g.PlayerSlot = slot;
  g.Energy = s.HitPoints;
  // Keep the rotation step in 1..64. Turning while paused can carry it further
  // than one turn, so wrap it completely rather than by a single turn.
  s.Frame = ((s.Frame - 1) % 64 + 64) % 64 + 1;
  s.Heading = s.Frame / 64.0 * kTwoPi;
  const double ax = zmath::Cos(s.Heading) * s.Thrust;
  const double ay = zmath::Sin(s.Heading) * s.Thrust;
  s.VelY += ay;
  s.VelX += ax;
  s.VelY = std::clamp(s.VelY, -kMaxSpeed, kMaxSpeed);
  s.VelX = std::clamp(s.VelX, -kMaxSpeed, kMaxSpeed);
  BounceShip(g, s);
  MoveObject(s);
  s.Thrust = 0;

  // Exhaust: a flame behind the ship (or ahead of it when braking).
  if (ax < -0.01 || ax > 0.01 || ay < -0.01 || ay > 0.01) {
    const int x = s.X, y = s.Y;
    const double h = s.Heading;
    if (g.ThrustDirection == 1) FirePlayerShot(g, x, y, 7, h + kPi);
    if (g.ThrustDirection == -1) FirePlayerShot(g, x, y, 7, h);
    if (g.FrameCounter % 4 == 0) RequestSound(g, kSlotThrust, (x - 400) * 3);
  }
  g.ThrustDirection = 0;
  s.Pose = 1;

  // Shield: two sparks on a turning circle of radius 25; costs nothing.
  if (g.ShieldKeyDown && PlayerShip(g)) {
    s.Pose = kShieldPose;
    for (int k = 1; k <= 2; ++k) {
      const double a = k * kPi + g.FrameCounter / 6.0;
      SpawnSpark(g, RoundHalfEven(zmath::Cos(a) * 25 + s.X),
                 RoundHalfEven(zmath::Sin(a) * 25 + s.Y), 2);
    }
    if (g.FrameCounter % 8 == 0) RequestSound(g, kSlotShield, (s.X - 400) * 3);
  }

  if (s.Pose < kShieldPose && g.FireKeyDown) FireGuns(g, slot);
}

}  // namespace

void ShipUpdate(Game& g) {
  for (int slot = 1; slot <= kLastSlot; ++slot)
    if (IsShip(g.WorldObjects[slot])) UpdateOneShip(g, slot);

  // The satellites fire with the main gun, along the direction they show.
  const WorldObject* ship = PlayerShip(g);
  if (ship && ship->Pose < kShieldPose) {
    for (int slot = 1; slot <= kLastSlot; ++slot) {
      const WorldObject& o = g.WorldObjects[slot];
      if (o.HitPoints <= 0 || o.Category != kCatCraft || o.Family != 1 || o.Kind != 2) continue;
      if (ship->HitPoints > 0 && g.FireKeyDown && g.FrameCounter % 4 == 0)
        FirePlayerShot(g, o.X, o.Y, 5, o.Frame / 64.0 * kTwoPi);
    }
  }
  if (ship && ship->HitPoints <= 0) g.PlayerSlot = kNoShip;
}

void CheckShipLost(Game& g) {
  WorldObject* ship = PlayerShip(g);
  if (!ship || ship->HitPoints > 0) return;
  const WorldObject s = *ship;
  SpawnExplosion(g, s.X, s.Y, 100);  // the picture without sound
  const int n = s.MaxHitPoints / 30 + 1;
  for (int i = 0; i < n; ++i) {
    const int dy = g.Random(s.Height);  // vertical offset first
    const int dx = g.Random(s.Width);
    SpawnExplosion(g, s.X + dx - s.HalfWidth, s.Y + dy - s.HalfHeight, 1);
  }
  SpawnExplosion(g, s.X, s.Y, 3);
  g.ShakeAmount = 10;
  g.LivesLost += 1;
  // The ship goes, and every craft with it: the satellites (and free slots
  // that once held craft, which are simply cleared again).
  ClearSlot(g, g.PlayerSlot);
  for (int slot = 1; slot <= kLastSlot; ++slot) {
    const WorldObject& o = g.WorldObjects[slot];
    if (o.Category == kCatCraft && o.Family == 1) ClearSlot(g, slot);
  }
  g.PlayerSlot = kNoShip;
  g.RespawnDelay = 100;
  g.Lives -= 1;
}

void ClampShipHitPoints(Game& g) {
  if (WorldObject* ship = PlayerShip(g); ship && ship->HitPoints < 0) ship->HitPoints = 0;
}

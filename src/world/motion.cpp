/*
 * Each step adds velocity to the fractional position and rounds it into the integer centre that
 * the edge tests read, so a bounce test belongs after the move and re-aiming after the bounce.
 */
#include "world/motion.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "world/behaviour.h"

// Checks only the slot number, so the ship returned may already be out of hit points.
WorldObject* PlayerShip(Game& g) {
  if (g.PlayerSlot < 1 || g.PlayerSlot > kLastSlot) return nullptr;
  return &g.WorldObjects[g.PlayerSlot];
}

void MoveObject(WorldObject& o) {
  o.PosX += o.VelX;
  o.PosY -= o.VelY;
  o.X = RoundHalfEven(o.PosX);
  o.Y = RoundHalfEven(o.PosY);
}

void MoveEffect(WorldObject& o) {
  o.PosX += o.VelX;
  o.PosY += o.VelY;
  o.X = RoundHalfEven(o.PosX);
  o.Y = RoundHalfEven(o.PosY);
}

bool EdgeBounce(const Game& g, WorldObject& o) {
  // Each test on its own: an object across two lines turns on both axes.
  bool bounced = false;
  if (o.X - o.HalfWidth < 0) {
    o.VelX = -o.VelX;
    bounced = true;
  }
  if (o.X + o.HalfWidth > g.FieldWidth) {
    o.VelX = -o.VelX;
    bounced = true;
  }
  if (o.Y - o.HalfHeight < 0) {
    o.VelY = -o.VelY;
    bounced = true;
  }
  if (o.Y + o.HalfHeight > g.FieldHeight - 20) {
    o.VelY = -o.VelY;
    bounced = true;
  }
  return bounced;
}

void ReaimShot(const Game& g, WorldObject& o) {
  // Screen components (y down) in hundredths, length over the integer sum.
  const int a = RoundHalfEven(o.VelX * 100);
  // VelY points up but the table's b points down; zero velocity ends as frame 1.
  const int b = -RoundHalfEven(o.VelY * 100);
  const double d = std::sqrt(static_cast<double>(a * a + b * b));
  o.Frame = std::clamp(RoundHalfEven(DirectionFraction(g, a, b, d) * 64), 1, 64);
}

int FrameForHeading(double heading) {
  // A heading of -pi/32 gives -1, which is clamped to 1, not wrapped to 63.
  return std::clamp(RoundHalfEven(heading * 64 / kTwoPi), 1, 64);
}

// Enemies: nine kinds, each with its last animation frame, its fire pattern
// and its turn. In one tick an enemy counts its Phase, moves, bounces,
// animates, fires and only then turns, so a pattern aims along the heading of
// the previous tick.
#include "world/enemies.h"

#include <array>
#include <cmath>

#include "core/game.h"
#include "core/trig.h"
#include "world/motion.h"
#include "world/spawn.h"
#include "world/spawn_tables.h"
#include "world/world_objects.h"

namespace {

constexpr double kThird = 2 * kPi / 3;          // the three directions of a spread
constexpr double kAimOffset = kPi / 16;         // single shots
constexpr double kSpreadOffset = 5 * kPi / 48;  // three-way spreads

// Last animation frame by kind (rows 1..9).
constexpr std::array<int, kEnemyKinds> kLastFrame = {32, 32, 16, 32, 32, 16, 8, 16, 16};
static_assert(kLastFrame.size() == 9);

void Shoot(Game& g, int slot, int kind, double heading) {
  const WorldObject& o = g.WorldObjects[slot];
  FireEnemyShot(g, o.X, o.Y, kind, slot, heading);
}

// Three shots a third of a turn apart, starting at `first`.
void Spread(Game& g, int slot, int kind, double first) {
  Shoot(g, slot, kind, first + 0);
  Shoot(g, slot, kind, first + kThird);
  Shoot(g, slot, kind, first + 2 * kThird);
}

// Fire patterns A..H; "every n" is FrameCounter mod n = 0.
void Fire(Game& g, int slot) {
  WorldObject& o = g.WorldObjects[slot];
  const int tick = g.FrameCounter;
  const double h = o.Heading;
  switch (o.Kind) {
    case 2: {  // A: one shot every 30 ticks, rotating among three directions
      const int p = o.Phase % 90;
      if (p == 0) Shoot(g, slot, 3, h - kAimOffset);
      if (p == 30) Shoot(g, slot, 3, h + kThird - kAimOffset);
      if (p == 60) Shoot(g, slot, 3, h + 2 * kThird - kAimOffset);
      break;
    }
    case 3:  // B
      if (tick % 4 == 0) Shoot(g, slot, 4, h - kAimOffset);
      break;
    case 4:  // C: a gun sprays along its Phase in degrees
      if (tick % 4 == 0) Shoot(g, slot, 4, DegreesToRadians(o.Phase));
      break;
    case 5:  // D
      if (tick % 4 == 0) Shoot(g, slot, 2, h - kAimOffset);
      break;
    case 6:  // E: a spread along the heading and one along the spray direction
      if (tick % 4 == 0) Spread(g, slot, 1, h - kSpreadOffset);
      if (tick % 8 == 0) Spread(g, slot, 3, DegreesToRadians(o.Phase));
      break;
    case 7:  // F
    case 9:  // H (after the breeding, below)
      if (tick % 8 == 0) Spread(g, slot, 1, h - kSpreadOffset);
      break;
    case 8:  // G
      if (tick % 6 == 0) Shoot(g, slot, 3, h - kAimOffset);
      break;
    default:
      break;  // the carrier fires through its guns
  }
}

// Kind 9 now and then breeds a kind 8 at its position.
void Breed(Game& g, int slot) {
  if (g.Random(900) != 0) return;
  const double heading = DegreesToRadians(g.Random(360));
  const WorldObject& o = g.WorldObjects[slot];
  SpawnEnemy(g, o.X, o.Y, 8, heading, 1);
}

void AdvanceSpray(WorldObject& o) {
  if (o.Phase < 360)
    o.Phase += 5;
  else
    o.Phase = 0;
}

bool IsLiveCarrier(const Game& g, int slot) {
  if (slot < 1 || slot > kLastSlot) return false;
  const WorldObject& c = g.WorldObjects[slot];
  return c.Category == kCatTarget && c.Family == kFamilyEnemy && c.Kind == 1 && c.HitPoints > 0;
}

// Turning after firing. Returns false when a gun found its carrier gone and
// was cleared.
bool Turn(Game& g, int slot) {
  WorldObject& o = g.WorldObjects[slot];
  switch (o.Kind) {
    case 1:
    case 2:
    case 5:
      o.Heading -= 0.02;
      if (o.Heading < 0) o.Heading = kTwoPi;
      break;
    case 3:
    case 7:
      o.Heading += kPi / 72;
      break;
    case 8:
    case 9:
      o.Heading += kPi / 36;
      break;
    case 6:
      o.Heading -= kPi / 72;
      if (o.Heading < 0) o.Heading = kTwoPi;
      AdvanceSpray(o);
      break;
    case 4: {  // a gun rides its carrier at radius 70
      if (!IsLiveCarrier(g, o.Parent)) {
        ClearSlot(g, slot);
        return false;
      }
      const WorldObject& c = g.WorldObjects[o.Parent];
      o.PosX = c.PosX + zmath::Cos(o.Heading) * 70;
      o.PosY = c.PosY + zmath::Sin(o.Heading) * 70;
      o.X = RoundHalfEven(o.PosX);
      o.Y = RoundHalfEven(o.PosY);
      o.Heading -= 0.02;
      AdvanceSpray(o);
      break;
    }
    default:
      break;
  }
  if (o.Heading < 0) o.Heading = kTwoPi;
  if (o.Heading > kTwoPi) o.Heading = 0;
  return true;
}

}  // namespace

bool EnemyStep(Game& g, int slot) {
  WorldObject& o = g.WorldObjects[slot];
  if (o.Kind < 1 || o.Kind > kEnemyKinds) return true;
  o.Phase += 1;
  if (o.Kind != 4) MoveObject(o);  // guns are placed by their carrier
  EdgeBounce(g, o);
  if (g.FrameCounter % 3 == 0) o.Frame = o.Frame < kLastFrame[o.Kind - 1] ? o.Frame + 1 : 1;
  if (o.Kind == 9) Breed(g, slot);
  Fire(g, slot);
  return Turn(g, slot);
}

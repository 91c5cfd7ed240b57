// A target with no hit points left breaks apart: asteroid debris, its
// explosions, its score and a floating text with the score.
#include <array>
#include <string>

#include "core/game.h"
#include "world/collisions.h"
#include "world/spawn.h"
#include "world/world_objects.h"

namespace {

// What an asteroid breaks into: `count` pieces of `kind` and one explosion of
// `size` somewhere in its box. Kind 18 scatters two kinds (see BreakGiant).
struct Debris {
  int count, kind, size;
};
constexpr std::array<Debris, 18> kDebris = {{
    {3, 2, 3},   // 1
    {3, 3, 2},   // 2
    {3, 4, 2},   // 3
    {3, 5, 2},   // 4
    {0, 0, 0},   // 5: dust
    {3, 7, 3},   // 6
    {3, 8, 2},   // 7
    {3, 9, 2},   // 8
    {3, 10, 2},  // 9
    {0, 0, 0},   // 10
    {3, 12, 3},  // 11
    {3, 13, 2},  // 12
    {2, 14, 2},  // 13
    {3, 15, 2},  // 14
    {0, 0, 0},   // 15
    {5, 17, 2},  // 16
    {0, 0, 0},   // 17
    {0, 0, 4},   // 18: 15 of kind 16 and 20 of kind 17, scattered
}};
static_assert(kDebris.size() == 18);

// An explosion at a random point of the object's box (vertical offset first).
void ExplodeInBox(Game& g, const WorldObject& o, int size) {
  const int dy = g.Random(o.Height);
  const int dx = g.Random(o.Width);
  SpawnExplosion(g, o.X + dx - o.HalfWidth, o.Y + dy - o.HalfHeight, size);
}

void BreakGiant(Game& g, const WorldObject& o) {
  for (int i = 0; i < 35; ++i) {
    const int kind = i < 15 ? 16 : 17;
    // Drawn in the order heading, speed, vertical, horizontal.
    const double heading = DegreesToRadians(g.Random(360));
    const double speed = g.Random(150) / 50.0;
    const int dy = g.Random(70);
    const int dx = g.Random(70);
    SpawnAsteroid(g, o.X + dx - 35, o.Y + dy - 35, kind, heading, speed);
  }
}

void BreakAsteroid(Game& g, const WorldObject& o) {
  if (o.Kind < 1 || o.Kind > static_cast<int>(kDebris.size())) return;
  const Debris& d = kDebris[o.Kind - 1];
  if (o.Kind == 18) {
    BreakGiant(g, o);
  } else {
    for (int i = 0; i < d.count; ++i) {
      const double heading = DegreesToRadians(g.Random(360));
      const double speed = g.Random(100) / 50.0;
      SpawnAsteroid(g, o.X, o.Y, d.kind, heading, speed);
    }
  }
  if (d.size > 0) ExplodeInBox(g, o, d.size);
}

bool HasBigExplosion(int enemy_kind) {
  return enemy_kind == 1 || enemy_kind == 3 || enemy_kind == 6 || enemy_kind == 7 ||
         enemy_kind == 9;
}

}  // namespace

void CheckTargetDestroyed(Game& g, int slot) {
  WorldObject& o = g.WorldObjects[slot];
  if (o.HitPoints > 0) return;
  // Spent but not cleared: keep the debris from being handed this slot.
  if (o.HitPoints == 0) o.HitPoints = -1;
  g.EnemiesDestroyed += 1;
  if (o.Family == kFamilyAsteroid) BreakAsteroid(g, o);
  if (o.Family == kFamilyEnemy && HasBigExplosion(o.Kind)) ExplodeInBox(g, o, 3);
  SpawnExplosion(g, o.X, o.Y, 1);
  // Small explosions by size: up to 34 hit points 1..7 of them, above that 17.
  int n = o.MaxHitPoints / 5 + 1;
  if (n > 7) n = 17;
  for (int i = 0; i < n; ++i) ExplodeInBox(g, o, 1);
  AddFloatingText(g, o.X, o.Y, std::to_string(o.MaxHitPoints));
  g.Score += o.MaxHitPoints;
  ClearSlot(g, slot);
}

// Effects: explosions and sparks, in the effect range (slots 600..1199).
// Every effect draws its layer 295..304 at random; the order of the draws
// within each operation is fixed (see each function).
#include <cmath>

#include "audio/sound.h"
#include "core/game.h"
#include "core/trig.h"
#include "world/spawn.h"
#include "world/spawn_tables.h"
#include "world/world_objects.h"

namespace {

WorldObject& TakeEffect(Game& g, int x, int y) {
  WorldObject& o = g.WorldObjects[TakeEffectSlot(g)];
  o.Category = kCatEffect;
  o.Family = 1;
  o.HitPoints = 1;
  o.PosX = x;
  o.PosY = y;
  o.X = x;
  o.Y = y;
  return o;
}

int RandomLayer(Game& g) {
  return 300 + g.Random(10) - 5;
}

}  // namespace

void SpawnExplosion(Game& g, int x, int y, int size) {
  // Draws: frame, layer, then those of the sparks.
  WorldObject& o = TakeEffect(g, x, y);
  o.Kind = 1;
  o.Frame = 1 + g.Random(5);
  o.DrawLayer = RandomLayer(g);
  o.VelX = o.VelY = 0;
  o.AnimState = 2;
  if (size < 1 || size > kExplosionSizes) return;  // the picture alone (ship loss: 100)
  const ExplosionRow& row = kExplosions[size - 1];
  int sound_slot = row.sound_slot;
  if (size == 1 && g.FrameCounter % 2 != 0) sound_slot = kSlotExplodeOdd;
  RequestSound(g, sound_slot, (x - 400) * 3);
  g.ShakeAmount += row.shake;
  SpawnSparks(g, x, y, 1, row.sparks);
}

void SpawnSparks(Game& g, int x, int y, int kind, int count) {
  // Per spark the draws are: frame, heading, speed, layer, frames per step.
  for (int i = 0; i < count; ++i) {
    WorldObject& o = TakeEffect(g, x, y);
    o.Kind = kind;
    o.Frame = 1 + g.Random(5);
    o.Heading = DegreesToRadians(g.Random(360));
    o.Thrust = g.Random(100) / 50.0;
    o.VelX = zmath::Cos(o.Heading) * o.Thrust;
    o.VelY = zmath::Sin(o.Heading) * o.Thrust;
    o.DrawLayer = RandomLayer(g);
    o.AnimState = 3 + g.Random(2);
  }
}

void SpawnSpark(Game& g, int x, int y, int kind) {
  WorldObject& o = TakeEffect(g, x, y);
  o.Kind = kind;
  o.Frame = 5;
  o.VelX = o.VelY = 0;
  o.DrawLayer = RandomLayer(g);
  o.AnimState = 1;
}

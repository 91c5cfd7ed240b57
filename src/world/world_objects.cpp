#include "world/world_objects.h"

#include "core/game.h"
#include "render/atlas.h"

void ClearSlot(Game& g, int slot) {
  WorldObject& o = g.WorldObjects[slot];
  // Category, Family, DrawLayer and the sizes stay: a slot taken again in the
  // same frame keeps the old occupant's size until the rectangle pass.
  o.HitPoints = o.MaxHitPoints = o.Pose = o.Frame = o.Parent = 0;
  o.X = o.Y = 0;
  o.SrcLeft = o.SrcRight = o.SrcTop = o.SrcBottom = 0;
  o.HomeX = o.HomeY = o.Lifetime = o.Age = 0;
  o.VelX = o.VelY = o.Heading = o.Thrust = o.PosX = o.PosY = 0;
  o.Kind = o.Phase = o.AnimState = 1;
  o.Alpha = 255;
}

void ClearAllSlots(Game& g) {
  for (int slot = 1; slot <= kLastSlot; ++slot) ClearSlot(g, slot);
}

int TakeSlot(Game& g) {
  // Scan down from the cursor; the floor is taken whatever it holds, so the
  // scan never leaves the range.
  for (;;) {
    g.AllocCursor -= 1;
    if (g.AllocCursor <= g.CursorFloor) {
      g.AllocCursor = g.CursorFloor;
      break;
    }
    if (g.WorldObjects[g.AllocCursor].HitPoints == 0) break;
  }
  return g.AllocCursor;
}

int TakeEffectSlot(Game& g) {
  constexpr int kEffectFloor = 600;
  for (;;) {
    g.EffectCursor -= 1;
    if (g.EffectCursor <= kEffectFloor) {
      g.EffectCursor = kEffectFloor;
      break;
    }
    if (g.WorldObjects[g.EffectCursor].HitPoints == 0) break;
  }
  return g.EffectCursor;
}

void RectanglePass(Game& g) {
  for (int slot = 1; slot <= kLastSlot; ++slot) {
    WorldObject& o = g.WorldObjects[slot];
    if (o.HitPoints <= 0) continue;
    const SrcRect r = AtlasRect(o.Category, o.Family, o.Frame, o.Kind, o.Pose);
    o.SrcLeft = r.left;
    o.SrcRight = r.right;
    o.SrcTop = r.top;
    o.SrcBottom = r.bottom;
    o.Width = o.SrcRight - o.SrcLeft;
    o.Height = o.SrcBottom - o.SrcTop;
    o.HalfWidth = o.Width / 2;
    o.HalfHeight = o.Height / 2;
  }
}

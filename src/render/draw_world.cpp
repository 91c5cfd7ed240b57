// The object pass and the status-bar gauges. Every object is drawn from its
// sheet at its centre, lowest DrawLayer first; opaque objects are clipped here
// because the plain copy refuses anything that crosses an edge.
#include "render/draw_world.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/game.h"
#include "core/trig.h"

namespace {

// Cuts the columns and rows that lie outside the field, so every visible pixel
// is drawn once at the place it would have had unclipped.
void DrawOpaqueClipped(Surface& back, const Surface& sheet, int sx, int sy, const SrcRect& src,
                       int fw, int fh) {
  const int cut_left = std::max(0, -sx), cut_top = std::max(0, -sy);
  const int cut_right = std::max(0, sx + src.Width() - fw);
  const int cut_bottom = std::max(0, sy + src.Height() - fh);
  const SrcRect visible{src.left + cut_left, src.top + cut_top, src.right - cut_right,
                        src.bottom - cut_bottom};
  if (visible.Width() <= 0 || visible.Height() <= 0) return;
  CopyPlain(back, sx + cut_left, sy + cut_top, sheet, visible, true);
}

// A background object copies its whole 800x600 sheet over the whole picture,
// whatever was drawn before it.
bool CoversPicture(const Game& g, const WorldObject& o) {
  if (o.Category != kCatScenery || o.Family < 0 || o.Family >= 26) return false;
  const Surface* sheet = g.assets.SheetTable[kCatScenery][o.Family];
  const Surface& back = *g.BackBuffer;
  return sheet && SurfaceWidth(*sheet) >= 800 && SurfaceHeight(*sheet) >= 600 &&
         SurfaceWidth(back) == 800 && SurfaceHeight(back) == 600;
}

}  // namespace

void DrawWorldObjects(Game& g) {
  // Order by DrawLayer, then slot: the key DrawLayer * 2000 + slot is unique.
  std::array<int64_t, kSlotCount> keys;
  int n = 0;
  bool backdrop = false;  // a background picture covers the whole picture
  for (int slot = 1; slot <= kLastSlot; ++slot) {
    const WorldObject& o = g.WorldObjects[slot];
    if (o.HitPoints <= 0) continue;
    keys[n++] = static_cast<int64_t>(o.DrawLayer) * 2000 + slot;
    backdrop = backdrop || CoversPicture(g, o);
  }
  std::sort(keys.begin(), keys.begin() + n);

  Surface& back = *g.BackBuffer;
  // The picture starts black; where a background will be copied over all of
  // it (menus and levels), the black would never show and is left out.
  if (!backdrop) FillSurface(back, 0);
  const double shake = zmath::Cos(g.ShakePhase) * g.ShakeAmount;
  const int fw = g.FieldWidth, fh = g.FieldHeight;
  for (int i = 0; i < n; ++i) {
    const int slot = static_cast<int>(((keys[i] % 2000) + 2000) % 2000);
    const WorldObject& o = g.WorldObjects[slot];
    if (o.Category < 0 || o.Category >= 12 || o.Family < 0 || o.Family >= 26) continue;
    const Surface* sheet = g.assets.SheetTable[o.Category][o.Family];
    if (!sheet) continue;
    if (o.Category == kCatScenery) {
      CopyPlain(back, 0, 0, *sheet, {0, 0, 800, 600}, false);
      continue;
    }
    const int sx = RoundHalfEven(shake + (o.X - o.HalfWidth));
    const int sy = o.Y - o.HalfHeight;
    if (sx >= fw || sy >= fh || sx + o.Width <= 0 || sy + o.Height <= 0) continue;
    const SrcRect src{o.SrcLeft, o.SrcTop, o.SrcRight, o.SrcBottom};
    if (o.Alpha >= 255)
      DrawOpaqueClipped(back, *sheet, sx, sy, src, fw, fh);
    else if (o.Alpha > 0)
      CopyTranslucent(back, sx, sy, *sheet, src, o.Alpha);
  }
}

void DrawGauges(const Game& g) {
  if (!g.assets.gauges) return;
  Surface& back = *g.BackBuffer;
  const Surface& sheet = *g.assets.gauges;
  constexpr SrcRect kFrame{0, 0, 107, 20};
  constexpr SrcRect kPowerIcon{0, 20, 19, 40};
  constexpr SrcRect kEnergyIcon{0, 60, 19, 78};

  CopyPlain(back, 220, 575, sheet, kFrame, true);
  // With no ship in play the gauge shows no bar, as for an empty ship.
  int hp = 0, max_hp = 1;
  if (g.PlayerSlot >= 1 && g.PlayerSlot <= kLastSlot) {
    const WorldObject& ship = g.WorldObjects[g.PlayerSlot];
    hp = ship.HitPoints;
    max_hp = ship.MaxHitPoints;
  }
  CopyPlain(back, 220, 575, sheet, kEnergyIcon, true);
  if (hp > 0 && max_hp != 0) {
    const int n = RoundHalfEven(static_cast<double>(hp) / max_hp * 87);
    int top = 60, bottom = 78;
    if (hp > 50) top = 20, bottom = 40;
    else if (hp > 25) top = 40, bottom = 60;
    CopyPlain(back, 240, 575, sheet, {20, top, 20 + n, bottom}, true);
  }
  CopyPlain(back, 470, 575, sheet, kFrame, true);
  CopyPlain(back, 470, 575, sheet, kPowerIcon, true);
  const int m = RoundHalfEven(g.WeaponPower / 8.0 * 87);
  CopyPlain(back, 490, 575, sheet, {20, 40, 20 + m, 60}, true);
}

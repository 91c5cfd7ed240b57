/*
 * Checks a game's state for values that should not occur and describes the first one found, or
 * returns an empty string. CheckInvariants tests the game-wide counters and cursors first, then
 * the player's ship, then hands each live slot to SlotProblem. The order matters where a checked
 * value is used afterwards as an index or as the bound of another check. Nothing is changed in the
 * game, so a check can follow any tick.
 */
#include "soak/invariants.h"

#include <cmath>
#include <string>

#include "core/game.h"

namespace {

// A new mode needs a case here, or CheckInvariants reports it as soon as the game enters it.
bool KnownMode(int m) {
  switch (m) {
    case kModeStartup:
    case kModePlay:
    case kModeMainMenu:
    case kModeHelp:
    case kModeInfo:
    case kModeHighscores:
    case kModeHighscoreEntry:
    case kModeStatistics:
    case kModeLevelCode:
      return true;
    default:
      return false;
  }
}

bool KnownCategory(int c) {
  switch (c) {
    case kCatScenery:
    case kCatCraft:
    case kCatPlayerShot:
    case kCatTarget:
    case kCatEffect:
    case kCatPickup:
    case kCatStatusBar:
    case kCatEnemyShot:
      return true;
    default:
      return false;
  }
}

std::string SlotProblem(const Game& g, int slot) {
  const WorldObject& o = g.WorldObjects[slot];
  // Named only when something is wrong: this runs for every live slot after
  // every tick.
  const auto at = [slot] { return "slot " + std::to_string(slot) + ": "; };
  // Comes first because Category indexes SheetTable further down.
  if (!KnownCategory(o.Category)) return at() + "category " + std::to_string(o.Category);
  if (o.DrawLayer < 1 || o.DrawLayer > 350) return at() + "layer " + std::to_string(o.DrawLayer);
  // Infinities fail here as well as NaN, though the message speaks only of the latter.
  for (double v : {o.PosX, o.PosY, o.VelX, o.VelY, o.Heading, o.Thrust})
    if (!std::isfinite(v)) return at() + "a position, velocity or heading is not a number";
  // Rectangles come from the pass at the end of the world update, which a
  // paused tick skips (a level restarted during a pause waits for it).
  if (!g.assets.loaded || g.Paused) return {};
  const Surface* sheet = g.assets.SheetTable[o.Category][o.Family];
  if (!sheet) return at() + "no sheet for family " + std::to_string(o.Family);
  // A pickup is born at frame 0 and steps to 1 on its first even tick.
  if (o.Category == kCatPickup && o.Frame == 0) return {};
  // The right and bottom edges are exclusive: on a sheet 64 wide, 32 to 64 passes, 32 to 65
  // overruns it and 64 to 64 fails as empty.
  if (o.SrcLeft < 0 || o.SrcTop < 0 || o.SrcRight > SurfaceWidth(*sheet) ||
      o.SrcBottom > SurfaceHeight(*sheet) || o.SrcRight <= o.SrcLeft || o.SrcBottom <= o.SrcTop)
    return at() + "rectangle " + std::to_string(o.SrcLeft) + "," + std::to_string(o.SrcTop) + "-" +
           std::to_string(o.SrcRight) + "," + std::to_string(o.SrcBottom) + " outside its sheet" +
           " (category " + std::to_string(o.Category) + ", kind " + std::to_string(o.Kind) +
           ", frame " + std::to_string(o.Frame) + ", pose " + std::to_string(o.Pose) + ")";
  return {};
}

}  // namespace

std::string CheckInvariants(const Game& g) {
  if (!KnownMode(g.GameMode)) return "GameMode " + std::to_string(g.GameMode);
  // A count equal to kGlyphQueueSize is a full queue and still valid.
  if (g.GlyphCount < 0 || g.GlyphCount > kGlyphQueueSize)
    return "GlyphCount " + std::to_string(g.GlyphCount);
  if (g.PlacedCount < 0 || g.PlacedCount > 598)
    return "PlacedCount " + std::to_string(g.PlacedCount);
  if (g.CursorFloor < 0 || g.CursorFloor > 598)
    return "CursorFloor " + std::to_string(g.CursorFloor);
  // The lower bound moves with CursorFloor, itself checked just above: with a floor of 40, a
  // cursor of 40 passes and 39 fails.
  if (g.AllocCursor < g.CursorFloor || g.AllocCursor > 1200)
    return "AllocCursor " + std::to_string(g.AllocCursor);
  if (g.EffectCursor < 600 || g.EffectCursor > 1200)
    return "EffectCursor " + std::to_string(g.EffectCursor);
  if (g.WeaponPower < 1 || g.WeaponPower > 8) return "WeaponPower " + std::to_string(g.WeaponPower);
  // The range is tested in every mode, before the slot is used as an index; only play also demands
  // a live ship there.
  if (g.PlayerSlot != kNoShip) {
    if (g.PlayerSlot < 1 || g.PlayerSlot > kLastSlot)
      return "PlayerSlot " + std::to_string(g.PlayerSlot);
    const WorldObject& ship = g.WorldObjects[g.PlayerSlot];
    if (g.GameMode == kModePlay &&
        (ship.HitPoints <= 0 || ship.Category != kCatCraft || ship.Kind != 1))
      return "PlayerSlot " + std::to_string(g.PlayerSlot) + " is no live ship";
  }
  for (int slot = 1; slot <= kLastSlot; ++slot) {
    // Slots without hit points are skipped, so whatever values they still hold cannot raise a
    // problem.
    if (g.WorldObjects[slot].HitPoints <= 0) continue;
    std::string problem = SlotProblem(g, slot);
    if (!problem.empty()) return problem;
  }
  if (!std::isfinite(g.ShakePhase)) return "ShakePhase is not a number";
  return {};
}

// Contacts and their consequences. Damage is a plain exchange of hit points;
// a shot's hit points are its damage. Hit tests compare the distance of the
// integer centres with radii made of HalfWidth. With the shield up (ship Pose
// 4) nothing touches the ship.
#include "world/collisions.h"

#include <array>
#include <cmath>

#include "audio/sound.h"
#include "core/game.h"
#include "texts/texts.h"
#include "world/motion.h"
#include "world/ship.h"
#include "world/spawn.h"
#include "world/world_objects.h"

namespace {

constexpr int kShieldPose = 4;

double Distance(const WorldObject& a, const WorldObject& b) {
  const double dx = a.X - b.X, dy = a.Y - b.Y;
  return std::sqrt(dx * dx + dy * dy);
}

// Both lose what the other had. A side left at exactly 0 is marked -1: it is
// spent but not yet cleared, and TakeSlot (which takes slots at 0) must not
// hand it to the debris or explosions created before it is cleared in this
// same step. Every spent slot is cleared before its step ends.
void ExchangeHitPoints(WorldObject& a, WorldObject& b) {
  const int32_t t = b.HitPoints;
  b.HitPoints -= a.HitPoints;
  a.HitPoints -= t;
  if (a.HitPoints == 0) a.HitPoints = -1;
  if (b.HitPoints == 0) b.HitPoints = -1;
}

// The ship, when it can be touched: present and shield down.
WorldObject* TouchableShip(Game& g) {
  WorldObject* ship = PlayerShip(g);
  if (!ship || ship->Pose >= kShieldPose) return nullptr;
  return ship;
}

// Three small explosions where a shot struck: one on it, two scattered.
void ImpactExplosions(Game& g, int x, int y) {
  SpawnExplosion(g, x, y, 1);
  for (int i = 0; i < 2; ++i) {
    const int dy = g.Random(10);  // vertical offset first
    const int dx = g.Random(10);
    SpawnExplosion(g, x + dx - 5, y + dy - 5, 1);
  }
}

}  // namespace

void PlayerShotHits(Game& g, int shot) {
  for (int j = 1; j <= kLastSlot; ++j) {
    WorldObject& s = g.WorldObjects[shot];
    if (s.HitPoints <= 0) return;
    WorldObject& t = g.WorldObjects[j];
    if (t.HitPoints <= 0 || t.Category != kCatTarget) continue;
    if (!(0.8 * t.HalfWidth > Distance(s, t))) continue;
    ExchangeHitPoints(s, t);
    ImpactExplosions(g, s.X, s.Y);
    CheckTargetDestroyed(g, j);
    if (s.HitPoints <= 0) {
      ClearSlot(g, shot);
      g.ShotsHit += 1;
    }
    // A shot with hit points left (it hit something weaker) flies on.
  }
}

void TargetTouchesShip(Game& g, int target) {
  WorldObject* ship = TouchableShip(g);
  if (!ship) return;
  WorldObject& t = g.WorldObjects[target];
  if (!(t.HalfWidth + 0.8 * ship->HalfWidth > Distance(t, *ship))) return;
  ExchangeHitPoints(t, *ship);
  SpawnExplosion(g, ship->X, ship->Y, 1);
  CheckShipLost(g);
  CheckTargetDestroyed(g, target);
}

void EnemyShotHitsShip(Game& g, int shot) {
  WorldObject* ship = TouchableShip(g);
  if (!ship) return;
  WorldObject& s = g.WorldObjects[shot];
  if (!(0.8 * ship->HalfWidth > Distance(s, *ship))) return;
  ExchangeHitPoints(s, *ship);
  ImpactExplosions(g, s.X, s.Y);
  CheckShipLost(g);
  if (s.HitPoints <= 0) ClearSlot(g, shot);
}

void AddFloatingText(Game& g, int x, int y, const std::string& text) {
  // The first free entry of 1..49; with all busy, entry 50 is overwritten.
  int entry = kFloatingTextCount;
  for (int i = 1; i < kFloatingTextCount; ++i) {
    if (g.FloatingTexts[i].Life <= 0) {
      entry = i;
      break;
    }
  }
  FloatingText& f = g.FloatingTexts[entry];
  f.X = x;
  f.Y = y;
  f.Text = text;
  f.Life = 40;
}

void PickupTouchesShip(Game& g, int pickup) {
  WorldObject* ship = TouchableShip(g);
  if (!ship) return;
  WorldObject& p = g.WorldObjects[pickup];
  if (!(p.HalfWidth + 0.8 * ship->HalfWidth > Distance(p, *ship))) return;
  RequestSound(g, kSlotPickup, (p.X - 400) * 3);
  if (p.Kind == 1) {
    // Power-up: satellites join at 5, 6 and 7; full power pays 1,000 points
    // each time from then on.
    if (g.WeaponPower < 8) g.WeaponPower += 1;
    if (g.WeaponPower == 5) AddSatellite(g, 0);
    if (g.WeaponPower == 6) AddSatellite(g, 120);
    if (g.WeaponPower == 7) AddSatellite(g, 240);
    if (g.WeaponPower == 8) {
      AddFloatingText(g, 400, 330, std::string(TextOf(g, TextId::FullPower)));
      g.Score += 1000;
    } else {
      AddFloatingText(g, p.X, p.Y, std::string(TextOf(g, TextId::PowerUp)));
    }
    if (g.WeaponPower > g.MaxPower) g.MaxPower = g.WeaponPower;
  } else if (p.Kind == 2) {
    // Repair works from the copy of the ship's hit points taken at the start
    // of the tick; a full ship gets a life instead.
    if (g.Energy < 75) {
      g.Energy += 50;
      AddFloatingText(g, p.X, p.Y, std::string(TextOf(g, TextId::Repaired)));
      if (g.Energy > 75) g.Energy = 75;
      ship->HitPoints = g.Energy;
    } else {
      g.Lives += 1;
      AddFloatingText(g, p.X, p.Y, std::string(TextOf(g, TextId::ExtraLife)));
      g.LivesCollected += 1;
    }
  }
  ClearSlot(g, pickup);
}

// Contacts: the exchange of hit points, destruction with debris, explosions
// and score, the shield, pickups and the floating texts.
#include <gtest/gtest.h>

#include "audio/sound.h"
#include "world_fixture.h"

namespace {

// A still asteroid in slot 598 and a still shot of the given kind on it in
// slot 597: the shot's step (lower slot first) tests the hit.
struct ShotCase {
  const char* name;
  int shot_kind;
  int asteroid_kind;
  int asteroid_hp;  // 0: the kind's own
  int shot_left;    // 0: the shot is spent and cleared
  int asteroid_left;
  int score;
  int shots_hit;
  int effects;  // 3 at the impact + the destruction's
  int debris;
};

TEST(Collisions, PlayerShotAgainstAsteroid) {
  const ShotCase cases[] = {
      // 10 v 10: both gone; 3 + 1 at the centre + 3 in the box; 10 points.
      {"main v kind 5", 1, 5, 0, 0, 0, 10, 1, 3 + 1 + 3, 0},
      // A mine outlives the asteroid and flies on with 10.
      {"mine v kind 5", 6, 5, 0, 10, 0, 10, 0, 3 + 1 + 3, 0},
      // 10 v 20: the asteroid keeps 10.
      {"main v kind 4", 1, 4, 0, 0, 10, 0, 1, 3, 0},
      // 10 v kind 4 at 10: destroyed at exactly 0, three pieces of kind 5,
      // a size-2 explosion with 15 sparks, 1 + 5 small, its full 20 points.
      {"main v wounded kind 4", 1, 4, 10, 0, 0, 20, 1, 3 + 1 + 15 + 1 + 5, 3},
  };
  for (const ShotCase& c : cases) {
    World w;
    SpawnAsteroid(w.g, 400, 300, c.asteroid_kind, 0, 0);
    if (c.asteroid_hp) w.At(598).HitPoints = c.asteroid_hp;
    FirePlayerShot(w.g, 400, 300, c.shot_kind, 0);
    w.At(597).VelX = w.At(597).VelY = 0;
    RectanglePass(w.g);
    w.Update();
    EXPECT_EQ(w.At(597).Category == kCatPlayerShot ? std::max(w.At(597).HitPoints, 0) : 0,
              c.shot_left)
        << c.name;
    const bool asteroid_live = w.At(598).HitPoints > 0 && w.At(598).Kind == c.asteroid_kind;
    EXPECT_EQ(asteroid_live ? w.At(598).HitPoints : 0, c.asteroid_left) << c.name;
    EXPECT_EQ(w.g.Score, c.score) << c.name;
    EXPECT_EQ(w.g.ShotsHit, c.shots_hit) << c.name;
    EXPECT_EQ(w.CountLive(kCatEffect), c.effects) << c.name;
    EXPECT_EQ(w.CountLive(kCatTarget, 5), c.debris) << c.name;
    if (c.score) {
      EXPECT_EQ(w.g.FloatingTexts[1].Text, std::to_string(c.score)) << c.name;
      EXPECT_EQ(w.g.EnemiesDestroyed, 1) << c.name;
    }
  }
}

TEST(Collisions, TargetAgainstShip) {
  struct Case {
    int asteroid_kind;
    bool ship_lost;
    int asteroid_left, ship_left, score;
  };
  const Case cases[] = {
      {1, true, 85, 0, 0},    // 75 v 160: the ship goes, the asteroid keeps 85
      {5, false, 0, 65, 10},  // 75 v 10: the asteroid goes
  };
  for (const Case& c : cases) {
    World w;
    w.g.Lives = 3;
    w.Ship(400, 300);
    SpawnAsteroid(w.g, 410, 300, c.asteroid_kind, 0, 0);
    RectanglePass(w.g);
    w.Update();
    EXPECT_EQ(w.g.PlayerSlot == kNoShip, c.ship_lost) << c.asteroid_kind;
    EXPECT_EQ(std::max(w.At(598).HitPoints, 0), c.asteroid_left) << c.asteroid_kind;
    EXPECT_EQ(std::max(w.At(3).HitPoints, 0), c.ship_left) << c.asteroid_kind;
    EXPECT_EQ(w.g.Score, c.score) << c.asteroid_kind;
    EXPECT_EQ(w.g.Lives, c.ship_lost ? 2 : 3) << c.asteroid_kind;
  }
}

TEST(Collisions, ShieldLetsEnemyShotsPassAndLeavesPickups) {
  for (int pose : {1, 4}) {
    World w;
    WorldObject& ship = w.Ship(400, 300);
    ship.Pose = pose;
    FireEnemyShot(w.g, 400, 300, 1, 0, 0);
    w.At(598).VelX = w.At(598).VelY = 0;
    const int pickup = SpawnPickup(w.g, 2);
    w.At(pickup).PosX = 400;
    w.At(pickup).PosY = 300;
    w.At(pickup).VelX = w.At(pickup).VelY = 0;
    w.g.Lives = 1;
    w.g.Energy = 75;
    RectanglePass(w.g);
    w.Update();
    const bool shield = pose == 4;
    EXPECT_EQ(w.At(598).HitPoints > 0, shield) << pose;
    EXPECT_EQ(w.At(pickup).HitPoints > 0, shield) << pose;
    EXPECT_EQ(ship.HitPoints, shield ? 75 : 65) << pose;
    EXPECT_EQ(w.g.Lives, shield ? 1 : 2) << pose;  // a full ship collects a life
  }
}

TEST(Collisions, PowerUps) {
  struct Case {
    int power_before;
    int power_after;
    int satellites;
    int score;
    const char* text;
  };
  const Case cases[] = {
      {1, 2, 0, 0, "Powerup"},
      {4, 5, 1, 0, "Powerup"},
      {5, 6, 1, 0, "Powerup"},
      {7, 8, 0, 1000, "Volle Power 1.000 Punkte"},
      {8, 8, 0, 1000, "Volle Power 1.000 Punkte"},
  };
  for (const Case& c : cases) {
    World w;
    w.Ship(400, 300);
    w.g.WeaponPower = c.power_before;
    const int pickup = SpawnPickup(w.g, 1);
    w.At(pickup).PosX = 410;
    w.At(pickup).PosY = 300;
    w.At(pickup).VelX = w.At(pickup).VelY = 0;
    w.Update();
    EXPECT_EQ(w.g.WeaponPower, c.power_after) << c.power_before;
    EXPECT_EQ(w.CountLive(kCatCraft, 2), c.satellites) << c.power_before;
    EXPECT_EQ(w.g.Score, c.score) << c.power_before;
    EXPECT_EQ(w.g.MaxPower, c.power_after) << c.power_before;
    EXPECT_EQ(w.g.FloatingTexts[1].Text, c.text) << c.power_before;
    EXPECT_EQ(w.g.SoundRequest[kSlotPickup], 1);
    EXPECT_EQ(w.g.SoundPan[kSlotPickup], 30);
    if (c.score) {
      EXPECT_EQ(w.g.FloatingTexts[1].X, 400);
      EXPECT_EQ(w.g.FloatingTexts[1].Y, 330);
    }
  }
  // At 4 the first satellite starts at orbit angle 0.
  World w;
  w.Ship(400, 300);
  w.g.WeaponPower = 4;
  const int pickup = SpawnPickup(w.g, 1);
  w.At(pickup).PosX = 400;
  w.At(pickup).PosY = 300;
  w.Update();
  EXPECT_EQ(w.At(pickup - 1).Kind, 2);
  EXPECT_EQ(w.At(pickup - 1).VelX, 0);
}

TEST(Collisions, RepairOrLife) {
  struct Case {
    int energy;
    int ship_hp, lives, collected;
    const char* text;
  };
  const Case cases[] = {
      {75, 75, 4, 1, "plus 1 Leben"},
      {40, 75, 3, 0, "Genesung"},
      {20, 70, 3, 0, "Genesung"},
  };
  for (const Case& c : cases) {
    World w;
    WorldObject& ship = w.Ship(400, 300);
    ship.HitPoints = c.energy;
    w.g.Energy = c.energy;
    w.g.Lives = 3;
    const int pickup = SpawnPickup(w.g, 2);
    w.At(pickup).PosX = 400;
    w.At(pickup).PosY = 300;
    w.Update();
    EXPECT_EQ(ship.HitPoints, c.ship_hp) << c.energy;
    EXPECT_EQ(w.g.Lives, c.lives) << c.energy;
    EXPECT_EQ(w.g.LivesCollected, c.collected) << c.energy;
    EXPECT_EQ(w.g.FloatingTexts[1].Text, c.text) << c.energy;
  }
}

TEST(Collisions, GiantAsteroidBreaksIntoThirtyFivePieces) {
  World w;
  SpawnAsteroid(w.g, 400, 250, 18, 0, 0);
  RectanglePass(w.g);
  w.At(598).HitPoints = 0;
  CheckTargetDestroyed(w.g, 598);
  EXPECT_EQ(w.CountLive(kCatTarget, 16), 15);
  EXPECT_EQ(w.CountLive(kCatTarget, 17), 20);
  EXPECT_EQ(w.At(598).HitPoints, 0);  // the giant itself is gone
  EXPECT_EQ(w.At(597).Kind, 16);      // debris below it, from the main range
  EXPECT_EQ(w.At(563).Kind, 17);
  // Explosions (kind 1, two ticks a frame): one size 4, one at the centre
  // and 17 in the box; size 4 brings 70 sparks and shakes by 15.
  int explosions = 0;
  for (int s = 600; s <= kLastSlot; ++s)
    if (w.At(s).HitPoints > 0 && w.At(s).AnimState == 2) ++explosions;
  EXPECT_EQ(explosions, 19);
  EXPECT_EQ(w.CountLive(kCatEffect), 19 + 70);
  EXPECT_EQ(w.g.ShakeAmount, 15);
  EXPECT_EQ(w.g.Score, 5000);
  EXPECT_EQ(w.g.FloatingTexts[1].Text, "5000");
  for (int s = 563; s <= 597; ++s) {
    EXPECT_LE(std::abs(w.At(s).X - 400), 35);
    EXPECT_LE(std::abs(w.At(s).Y - 250), 35);
  }
}

TEST(Collisions, EnemyDestroyedWithItsBigExplosion) {
  World w;
  const int slot = SpawnEnemy(w.g, 400, 250, 6, 0, 0);
  RectanglePass(w.g);
  const int effects_before = w.CountLive(kCatEffect);
  w.At(slot).HitPoints = -5;
  CheckTargetDestroyed(w.g, slot);
  // Size 3 (35 sparks), the centre and 17 small ones.
  EXPECT_EQ(w.CountLive(kCatEffect) - effects_before, 1 + 35 + 1 + 17);
  EXPECT_EQ(w.g.Score, 3000);
  EXPECT_EQ(w.CountLive(kCatTarget), 0);
}

TEST(Collisions, FloatingTextsOverflowIntoTheLastEntry) {
  World w;
  for (int i = 1; i <= 50; ++i) w.g.FloatingTexts[i] = {0, 0, "old", 10};
  AddFloatingText(w.g, 5, 6, "neu");
  EXPECT_EQ(w.g.FloatingTexts[50].Text, "neu");
  EXPECT_EQ(w.g.FloatingTexts[50].Life, 40);
  EXPECT_EQ(w.g.FloatingTexts[49].Text, "old");
  w.g.FloatingTexts[7].Life = 0;
  AddFloatingText(w.g, 5, 6, "frei");
  EXPECT_EQ(w.g.FloatingTexts[7].Text, "frei");
  EXPECT_EQ(w.g.FloatingTexts[7].X, 5);
  EXPECT_EQ(w.g.FloatingTexts[7].Y, 6);
}

}  // namespace

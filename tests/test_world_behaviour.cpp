// Object behaviour: the direction table, bounces with re-aiming, shot
// lifetimes, effects, the sway, enemy fire patterns and guns on a carrier.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "world_fixture.h"

namespace {

// Puts objects into a small game world, runs a tick or more and checks the fields they end with,
// after first checking the table that turns a direction into a fraction of a turn. Each test
// builds its own World, so nothing carries over. Control goes from a spawn call, through hand-set
// counters such as FrameCounter, Phase or Age, to Update, and then back through At with a slot
// number. The slot numbers rely on spawn order, so an extra spawn before a check shifts them.
struct DirectionCase {
  const char* name;
  int a, b;
  double fraction;
  int frame;
};

TEST(Direction, FractionsOfATurnThroughTheTable) {
  World w;
  const DirectionCase cases[] = {
      {"right", 100, 0, 1.0, 64},
      {"up", 0, -100, 0.25, 16},
      {"left", -100, 0, 0.5, 32},
      {"down", 0, 100, 0.75, 48},
  };
  for (const DirectionCase& c : cases) {
    const double f = DirectionFraction(w.g, c.a, c.b, std::hypot(c.a, c.b));
    EXPECT_NEAR(f, c.fraction, 0.01) << c.name;
    // A full turn is 64 frames counted anticlockwise, and y grows down the screen, so up is b =
    // -100. Right gives 64, not 0.
    EXPECT_EQ(RoundHalfEven(f * 64), c.frame) << c.name;
  }
  EXPECT_EQ(DirectionFraction(w.g, 100, 0, 100), 1.0);
  EXPECT_EQ(DirectionFraction(w.g, 0, 0, 0), 0.0);  // the centre entry
  // A length given too short cannot read outside the table.
  EXPECT_GE(DirectionFraction(w.g, 500, -500, 1), 0.0);
}

TEST(Direction, TableAgreesWithTheArcTangentWithinOneFrame) {
  World w;
  int off_by_one = 0, total = 0;
  for (int a = -60; a <= 60; a += 3) {
    for (int b = -60; b <= 60; b += 3) {
      if (a == 0 && b == 0) continue;
      const double d = std::hypot(a, b);
      int table = RoundHalfEven(DirectionFraction(w.g, a, b, d) * 64);
      // b is negated because y grows downwards. atan2 gives -32 to 32 frames, and adding 64 to
      // zero or less matches the table's range: straight down is -16, so 48, and straight right is
      // 0, so 64.
      double exact = std::atan2(-b, a) / (2 * kTestPi) * 64;
      if (exact <= 0) exact += 64;
      int diff = std::abs(table - RoundHalfEven(exact)) % 64;
      // Frames 64 and 1 are neighbours across the end of the turn, yet differ by 63.
      if (diff == 63) diff = 1;
      ASSERT_LE(diff, 1) << a << "," << b;
      off_by_one += diff;
      ++total;
    }
  }
  EXPECT_LT(off_by_one * 8, total);  // about one in twenty
}

TEST(Behaviour, ShotBouncingOffTheRightEdgeShowsFrame32) {
  World w;
  // The shot takes pi/32 off the heading it is given, so passing pi/32 makes it fly level.
  FirePlayerShot(w.g, 780, 300, 1, kTestPi / 32);  // straight right at 5
  RectanglePass(w.g);
  w.Update(2);  // 785, then 790: 790 + 11 > 800
  const WorldObject& s = w.At(598);
  EXPECT_EQ(s.X, 790);
  EXPECT_DOUBLE_EQ(s.VelX, -5);
  EXPECT_EQ(s.Frame, 32);
}

// At half a pixel a tick the asteroid cannot get clear of the edge, so the velocity flips again
// even when it already points inwards.
TEST(Behaviour, AsteroidAcrossTheEdgeTurnsEveryTick) {
  World w;
  SpawnAsteroid(w.g, 795, 300, 5, 0, 0.5);
  RectanglePass(w.g);
  std::vector<double> vx;
  for (int i = 0; i < 3; ++i) {
    w.Update();
    vx.push_back(w.At(598).VelX);
  }
  EXPECT_EQ(vx, (std::vector<double>{-0.5, 0.5, -0.5}));
}

TEST(Behaviour, ShotFadesOverItsLastThreeTicks) {
  World w;
  FirePlayerShot(w.g, 200, 300, 1, kTestPi / 32);
  RectanglePass(w.g);
  std::vector<int> alpha;
  // The tick that clears the shot is recorded too, hence 27 entries for 26 ticks of flight. Alpha
  // drops by 100 a tick from the 24th and may go below zero.
  while (w.At(598).HitPoints > 0) {
    w.Update();
    alpha.push_back(w.At(598).Alpha);
  }
  ASSERT_EQ(alpha.size(), 27u);  // 26 ticks of flight, cleared in the 27th
  EXPECT_EQ(alpha[22], 255);
  EXPECT_EQ(alpha[23], 155);
  EXPECT_EQ(alpha[24], 55);
  EXPECT_EQ(alpha[25], -45);
}

TEST(Behaviour, MineGoesOffAfterTwoHundredTicks) {
  World w;
  FirePlayerShot(w.g, 200, 300, 6, 0);
  RectanglePass(w.g);
  w.At(598).Age = 200;
  w.Update();
  EXPECT_EQ(w.At(598).Age, 201);
  EXPECT_EQ(w.At(598).Pose, 2);  // pulses every tick
  w.Update();
  EXPECT_EQ(w.At(598).HitPoints, 0);
  EXPECT_EQ(w.CountLive(kCatEffect, 1), 1);
}

TEST(Behaviour, ExplosionShowsFramesThreeToTwentyThenGoes) {
  World w;
  SpawnExplosion(w.g, 300, 300, 1);
  WorldObject& e = w.At(1199);
  e.Frame = 3;
  w.g.FrameCounter = 0;
  int steps = 0, last_frame = 3;
  while (e.HitPoints > 0) {
    w.Update();
    // The clearing step must not count as a frame change, so HitPoints is tested first. Frames 3
    // to 20 make 17 changes, one every second tick.
    if (e.HitPoints > 0 && e.Frame != last_frame) {
      ++steps;
      last_frame = e.Frame;
    }
    ASSERT_LT(w.g.FrameCounter, 100);
  }
  EXPECT_EQ(last_frame, 20);
  EXPECT_EQ(steps, 17);
  EXPECT_EQ(w.g.FrameCounter, 35);  // cleared at its 18th step, in tick 34
}

TEST(Behaviour, AsteroidsSwayOnlyBehindTheMenus) {
  for (int mode : {kModePlay, kModeMainMenu, kModeHighscores, kModeHighscoreEntry, kModeHelp}) {
    World w;
    w.g.GameMode = mode;
    SpawnAsteroid(w.g, 300, 200, 5, 0, 0);
    w.g.FrameCounter = 40;
    w.Update();
    const bool sways =
        mode == kModeMainMenu || mode == kModeHighscores || mode == kModeHighscoreEntry;
    // The asteroid has no speed, so any movement is sway. For x the angle is 2 + 2 = 4, and cos(4)
    // * 0.5 moves it about 0.33 to the left.
    const double dx = sways ? std::cos(40 / 20.0 + 300 / 150.0) * 0.5 : 0;
    const double dy = sways ? std::sin(40 / 20.0 + 200 / 150.0) * 0.5 : 0;
    EXPECT_DOUBLE_EQ(w.At(598).PosX, 300 + dx) << mode;
    EXPECT_DOUBLE_EQ(w.At(598).PosY, 200 + dy) << mode;
  }
}

TEST(Behaviour, PickupPulsesAndItsAgeCycles) {
  World w;
  const int slot = SpawnPickup(w.g, 1);
  w.At(slot).Age = 3000;
  w.g.FrameCounter = 0;
  w.Update();
  EXPECT_EQ(w.At(slot).Frame, 1);
  EXPECT_EQ(w.At(slot).Age, 0);
  EXPECT_EQ(w.At(slot).X, RoundHalfEven(w.At(slot).PosX));
}

// One enemy, one tick and the shots expected from it. Phase rises before it is tested: for kind 2,
// 29 becomes 30 and fires a third of a turn on, while 30 becomes 31 and stays silent.
struct PatternCase {
  int kind;
  int tick;
  int phase;  // before the step's +1
  std::vector<int> shot_kinds;
  double first_offset;  // from the heading, before the shot's own -pi/32
};

TEST(Behaviour, EnemyFirePatterns) {
  const double h = 1.0;
  const double third = 2 * kTestPi / 3;
  const PatternCase cases[] = {
      {2, 1, 89, {3}, -kTestPi / 16},
      {2, 1, 29, {3}, third - kTestPi / 16},
      {2, 1, 30, {}, 0},
      {3, 4, 1, {4}, -kTestPi / 16},
      {3, 5, 1, {}, 0},
      {5, 8, 1, {2}, -kTestPi / 16},
      {6, 4, 1, {1, 1, 1}, -5 * kTestPi / 48},
      {6, 8, 1, {1, 1, 1, 3, 3, 3}, -5 * kTestPi / 48},
      {7, 4, 1, {}, 0},
      {7, 16, 1, {1, 1, 1}, -5 * kTestPi / 48},
      {8, 6, 1, {3}, -kTestPi / 16},
      {8, 4, 1, {}, 0},
  };
  for (const PatternCase& c : cases) {
    World w;
    const int slot = SpawnEnemy(w.g, 400, 250, c.kind, h, 0);
    w.At(slot).Phase = c.phase;
    RectanglePass(w.g);
    w.g.FrameCounter = c.tick;
    w.Update();
    std::vector<int> kinds;
    // Shots land in the slots directly below their enemy in firing order, so walking down gives
    // the kinds in that order. The first slot that is empty or holds something else ends the list.
    for (int s = slot - 1; s >= 1 && w.At(s).HitPoints > 0 && w.At(s).Category == kCatEnemyShot;
         --s)
      kinds.push_back(w.At(s).Kind);
    EXPECT_EQ(kinds, c.shot_kinds) << "kind " << c.kind << " tick " << c.tick;
    if (!kinds.empty()) {
      const WorldObject& first = w.At(slot - 1);
      // For kind 2 at phase 29 this is 1 + 2.094 - 0.196 - 0.098, about 2.80.
      EXPECT_NEAR(first.Heading, h + c.first_offset - kTestPi / 32, 1e-12) << c.kind;
      EXPECT_EQ(first.Parent, slot);
    }
  }
}

TEST(Behaviour, EnemiesTurnAfterFiringAndKeepTheirHeadingInRange) {
  struct TurnCase {
    int kind;
    double start, after;
  };
  const TurnCase cases[] = {
      {2, 1.0, 0.98},
      {2, 0.01, 2 * kTestPi},
      {3, 1.0, 1.0 + kTestPi / 72},
      {8, 2 * kTestPi - 0.01, 0},
      {6, 1.0, 1.0 - kTestPi / 72},
  };
  for (const TurnCase& c : cases) {
    World w;
    const int slot = SpawnEnemy(w.g, 400, 250, c.kind, c.start, 0);
    w.g.FrameCounter = 1;
    w.Update();
    EXPECT_NEAR(w.At(slot).Heading, c.after, 1e-12) << c.kind;
  }
}

TEST(Behaviour, GunsCircleTheirCarrierAndGoWithIt) {
  World w;
  const int carrier = SpawnEnemy(w.g, 400, 250, 1, 0, 0);
  w.g.FrameCounter = 1;
  w.Update();
  // The guns sit in the three slots below the carrier, 120 degrees apart. After one tick the
  // phases are 126, 246 and 0, the last having passed 360.
  for (int i = 1; i <= 3; ++i) {
    const WorldObject& gun = w.At(carrier - i);
    EXPECT_NEAR(std::hypot(gun.PosX - 400, gun.PosY - 250), 70, 1e-9);
    // +1 every tick, +5 for the spray, back to 0 once past 360.
    EXPECT_EQ(gun.Phase, i * 120 + 1 < 360 ? i * 120 + 6 : 0);
  }
  ClearSlot(w.g, carrier);
  w.g.FrameCounter = 4;  // the guns still fire once before they notice
  w.Update();
  EXPECT_EQ(w.CountLive(kCatTarget), 0);
  EXPECT_EQ(w.CountLive(kCatEnemyShot, 4), 3);
}

TEST(Behaviour, BreedingKindEightFromKindNine) {
  // Find a seed whose first draw of Random(900) is 0.
  uint64_t seed = 1;
  for (;; ++seed) {
    RandomGenerator r;
    r.Seed(seed);
    if (r.Random(900) == 0) break;
  }
  World w(seed);
  w.g.rng.Seed(seed);
  w.g.FrameCounter = 1;  // no spread this tick
  SpawnEnemy(w.g, 300, 200, 9, 0, 0);
  // Seeded again after the spawn, so that draws made while spawning cannot shift the ones the tick
  // makes.
  w.g.rng.Seed(seed);
  RandomGenerator r = w.g.rng;
  // Spends the breeding roll, as the tick does first, so the next draw is the young one's heading.
  // Another draw added between the two in the game would break this prediction.
  r.Random(900);
  const double heading = DegreesToRadians(r.Random(360));
  w.Update();
  EXPECT_EQ(w.CountLive(kCatTarget), 2);
  const WorldObject& young = w.At(597);
  EXPECT_EQ(young.Kind, 8);
  EXPECT_NEAR(young.VelX, std::cos(heading), 1e-12);
  EXPECT_EQ(young.X, 300);  // created below the parent: moves from next tick
}

TEST(Behaviour, SatellitesOrbitTheShipAtRadiusThirty) {
  World w;
  w.Ship(400, 300);
  AddSatellite(w.g, 0);
  AddSatellite(w.g, 120);
  w.g.FrameCounter = 0;
  w.Update();
  const WorldObject& a = w.At(598);
  const WorldObject& b = w.At(597);
  // 400 + 30 at angle 0. The second satellite, a third of a turn on, is near y = 300 - 30 *
  // sin(120 degrees), about 274.
  EXPECT_EQ(a.X, 430);
  EXPECT_EQ(a.Y, 300);
  EXPECT_EQ(a.Frame, 1);  // pointing right: frame 64 is shown as 1
  EXPECT_NEAR(std::hypot(b.PosX - 400, b.PosY - 300), 30, 1e-9);
  EXPECT_LT(b.Y, 300);  // 120 degrees: up the screen
}

}  // namespace

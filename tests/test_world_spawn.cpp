// Spawning: starting values, the order of random draws, shot headings and
// frames, the carrier with its guns, and the bounds of placement.
#include <gtest/gtest.h>

#include "audio/sound.h"
#include "world_fixture.h"

namespace {

// The generator's state is compared around the call, so even one draw that is thrown away would
// fail here and shift later random results for the same seed. The effect cursor stays at 1200, its
// reset value just above the top effect slot 1199.
TEST(Spawn, SparksWithCountZeroTakeNothingAndDrawNothing) {
  World w;
  for (int count : {0, -3}) {
    const uint64_t before = w.g.rng.State();
    SpawnSparks(w.g, 100, 100, 1, count);
    EXPECT_EQ(w.g.rng.State(), before);
    EXPECT_EQ(w.g.EffectCursor, 1200);
  }
}

TEST(Spawn, ExplosionDrawsFrameLayerThenEachSparkInOrder) {
  World w;
  // This is a copy by value, so its draws leave the world's generator alone. The expectations
  // below each take the next number from it and must keep this order.
  RandomGenerator r = w.g.rng;  // the expected sequence
  SpawnExplosion(w.g, 300, 200, 2);
  const WorldObject& e = w.At(1199);
  EXPECT_EQ(e.Frame, 1 + r.Random(5));
  EXPECT_EQ(e.DrawLayer, 300 + r.Random(10) - 5);
  EXPECT_EQ(e.AnimState, 2);
  // First spark: frame, heading, speed, layer, frames per step.
  const WorldObject& s = w.At(1198);
  EXPECT_EQ(s.Frame, 1 + r.Random(5));
  EXPECT_DOUBLE_EQ(s.Heading, DegreesToRadians(r.Random(360)));
  EXPECT_DOUBLE_EQ(s.Thrust, r.Random(100) / 50.0);
  EXPECT_EQ(s.DrawLayer, 300 + r.Random(10) - 5);
  EXPECT_EQ(s.AnimState, 3 + r.Random(2));
  // One slot goes to the explosion and 15 to its sparks, so the cursor goes from 1200 to 1184 and
  // rests on the last slot taken.
  EXPECT_EQ(w.g.EffectCursor, 1199 - 15);
  EXPECT_EQ(w.g.ShakeAmount, 2);
  EXPECT_EQ(w.g.SoundRequest[kSlotExplodeLarge], 1);
  // With no ship placed, the pan is three times the distance from x = 400, here -300.
  EXPECT_EQ(w.g.SoundPan[kSlotExplodeLarge], (300 - 400) * 3);
}

TEST(Spawn, SmallExplosionSoundFollowsFrameParity) {
  World w;
  w.g.FrameCounter = 10;
  SpawnExplosion(w.g, 500, 0, 1);
  EXPECT_EQ(w.g.SoundRequest[kSlotExplodeEven], 1);
  // The other parity's request must stay 0, so each explosion asks for just one of the two sounds.
  EXPECT_EQ(w.g.SoundRequest[kSlotExplodeOdd], 0);
  w.g.FrameCounter = 11;
  SpawnExplosion(w.g, 500, 0, 1);
  EXPECT_EQ(w.g.SoundRequest[kSlotExplodeOdd], 1);
  EXPECT_EQ(w.g.SoundPan[kSlotExplodeOdd], 300);
  // Size 100 (the ship's loss): the picture, no sound, no shake, no sparks.
  w.g.SoundRequest.fill(0);
  SpawnExplosion(w.g, 500, 0, 100);
  for (uint8_t r : w.g.SoundRequest) EXPECT_EQ(r, 0);
  EXPECT_EQ(w.g.ShakeAmount, 0);
  // Three explosions at one slot each, 1200 - 3, so the two of size 1 brought no sparks either.
  EXPECT_EQ(w.g.EffectCursor, 1197);
}

TEST(Spawn, CarrierTakesFourMainSlotsAndEightySparks) {
  World w;
  // Copied before the spawn to follow its first two draws, the carrier's frame and then the first
  // gun's.
  RandomGenerator r = w.g.rng;
  const int carrier = SpawnEnemy(w.g, 400, 250, 1, 0.5, 1);
  EXPECT_EQ(carrier, 598);
  EXPECT_EQ(w.At(598).HitPoints, 1200);
  EXPECT_EQ(w.At(598).Frame, 1 + r.Random(8));
  EXPECT_EQ(w.At(597).Frame, 1 + r.Random(8));  // first gun, before any spark
  for (int i = 1; i <= 3; ++i) {
    const WorldObject& gun = w.At(598 - i);
    EXPECT_EQ(gun.Kind, 4);
    EXPECT_EQ(gun.HitPoints, 100);
    EXPECT_EQ(gun.Parent, 598);
    // Phase holds the gun's angle in degrees and Heading the same angle in radians: 120, 240 and
    // 360, the last not wrapped to 0.
    EXPECT_EQ(gun.Phase, i * 120);
    EXPECT_DOUBLE_EQ(gun.Heading, i * 2 * kTestPi / 3);
    EXPECT_EQ(gun.VelX, 0);
    EXPECT_EQ(gun.DrawLayer, 299);
  }
  // The carrier and its three guns took 598 down to 595, while the sparks came from the effect
  // range: 1200 - 80 = 1120.
  EXPECT_EQ(w.g.AllocCursor, 595);
  EXPECT_EQ(w.CountLive(kCatEffect, 2), 80);
  EXPECT_EQ(w.g.EffectCursor, 1120);
}

TEST(Spawn, AsteroidTakesItsKindsValues) {
  World w;
  RandomGenerator r = w.g.rng;
  SpawnAsteroid(w.g, 120, 80, 18, kTestPi, 2);
  const WorldObject& a = w.At(598);
  EXPECT_EQ(a.HitPoints, 5000);
  EXPECT_EQ(a.MaxHitPoints, 5000);
  EXPECT_EQ(a.Frame, 1 + r.Random(40));
  EXPECT_EQ(a.HomeX, 120);
  EXPECT_EQ(a.HomeY, 80);
  EXPECT_EQ(a.DrawLayer, 240);
  // Heading pi at speed 2 gives cos(pi) * 2 = -2.
  EXPECT_NEAR(a.VelX, -2, 1e-12);
  // Kinds outside the tables have no effect.
  SpawnAsteroid(w.g, 1, 1, 19, 0, 0);
  SpawnAsteroid(w.g, 1, 1, 0, 0, 0);
  EXPECT_EQ(SpawnEnemy(w.g, 1, 1, 10, 0, 0), 0);
  FirePlayerShot(w.g, 1, 1, 8, 0);
  FireEnemyShot(w.g, 1, 1, 6, 598, 0);
  // The five refused calls took no slot, so the cursor still rests on the first asteroid.
  EXPECT_EQ(w.g.AllocCursor, 598);
}

TEST(Spawn, PickupDrawsHeadingThenPosition) {
  World w;
  RandomGenerator r = w.g.rng;
  const int slot = SpawnPickup(w.g, 2);
  const WorldObject& p = w.At(slot);
  // The heading is drawn in whole degrees before the two position draws; swapping them would
  // change where a seed puts the pickup.
  const double h = DegreesToRadians(r.Random(360));
  EXPECT_DOUBLE_EQ(p.VelX, std::cos(h));
  EXPECT_EQ(p.PosX, 40 + r.Random(720));
  EXPECT_EQ(p.PosY, 40 + r.Random(500));
  EXPECT_EQ(p.Lifetime, 3000);
  EXPECT_EQ(p.Frame, 0);
}

struct ShotCase {
  const char* name;
  bool enemy;
  double heading;
  int frame;
  double expected_heading;
};

// A player shot turns by -pi/32 and only then wraps above 2pi; an enemy shot
// wraps first. Frames are clamped to 1..64.
TEST(Spawn, ShotHeadingsAndFrames) {
  // One 64th of a full circle, the step between two frames. Straight up is 16 steps, less one for
  // the turn, hence frame 15. For 2pi + 0.05 the player's shot ends just below 2pi at frame 64,
  // while the enemy's wraps to 0.05 first, goes negative and is clamped to frame 1.
  const double turn = kTestPi / 32;
  const ShotCase cases[] = {
      {"player heading 0", false, 0, 1, -turn},
      {"player up", false, kTestPi / 2, 15, kTestPi / 2 - turn},
      {"player just above 2pi", false, 2 * kTestPi + 0.05, 64, 2 * kTestPi + 0.05 - turn},
      {"enemy just above 2pi", true, 2 * kTestPi + 0.05, 1, 0.05 - turn},
      {"enemy left", true, kTestPi, 31, kTestPi - turn},
  };
  for (const ShotCase& c : cases) {
    World w;
    if (c.enemy)
      FireEnemyShot(w.g, 400, 300, 1, 0, c.heading);
    else
      FirePlayerShot(w.g, 400, 300, 1, c.heading);
    const WorldObject& s = w.At(598);
    EXPECT_EQ(s.Frame, c.frame) << c.name;
    EXPECT_NEAR(s.Heading, c.expected_heading, 1e-12) << c.name;
    // No ship is placed here, so the shot has only its own speed of 5.
    EXPECT_NEAR(s.VelX, std::cos(c.expected_heading) * 5, 1e-12) << c.name;
    EXPECT_EQ(s.Category, c.enemy ? kCatEnemyShot : kCatPlayerShot) << c.name;
  }
}

TEST(Spawn, PlayerShotsTakeTheShipsVelocityButMinesDoNot) {
  World w;
  WorldObject& ship = w.Ship();
  ship.VelX = 2;
  ship.VelY = -1;
  FirePlayerShot(w.g, 400, 300, 2, kTestPi / 32);  // h = 0
  EXPECT_NEAR(w.At(598).VelX, 8 + 2, 1e-12);
  EXPECT_NEAR(w.At(598).VelY, -1, 1e-12);
  // Copied after the first shot, so it matches the generator just as the mine is fired.
  RandomGenerator r = w.g.rng;
  FirePlayerShot(w.g, 400, 300, 6, 1.0);
  const WorldObject& mine = w.At(597);
  // The mine ignores the heading of 1.0 passed in and draws its own, which still gets the turn of
  // -pi/32.
  const double h = DegreesToRadians(r.Random(360)) - kTestPi / 32;
  EXPECT_DOUBLE_EQ(mine.Heading, h);
  EXPECT_DOUBLE_EQ(mine.VelX, std::cos(h) * 0.1);
  EXPECT_EQ(mine.HitPoints, 20);
  EXPECT_EQ(mine.Pose, 1);
  EXPECT_EQ(mine.Frame, 1);
  EXPECT_EQ(mine.Lifetime, 200);
  FirePlayerShot(w.g, 400, 300, 7, 1.0);  // exhaust: not counted
  EXPECT_EQ(w.At(596).HitPoints, 1);
  EXPECT_EQ(w.At(596).Frame, 1);
  EXPECT_EQ(w.g.ShotsFired, 2);
}

TEST(Spawn, EnemyShotSoundPannedByTheShipOrCentred) {
  World w;
  FireEnemyShot(w.g, 100, 100, 1, 0, 0);
  EXPECT_EQ(w.g.SoundRequest[kSlotEnemyLaser], 1);
  EXPECT_EQ(w.g.SoundPan[kSlotEnemyLaser], 0);
  w.Ship(700, 300);
  FireEnemyShot(w.g, 100, 100, 1, 0, 0);
  // With a ship the pan is the ship's x minus the shot's, 700 - 100.
  EXPECT_EQ(w.g.SoundPan[kSlotEnemyLaser], 600);
}

TEST(Spawn, ShipsPlacedInTurnAndNeverAboveTheMainRange) {
  World w;
  w.Ship();
  w.Ship();
  // The status bar and background come first, so the two ships take slots 3 and 4 and the newest
  // is the player's.
  EXPECT_EQ(w.g.PlayerSlot, 4);
  EXPECT_EQ(w.At(3).HitPoints, 75);  // the first keeps its data
  w.g.WeaponPower = 6;
  // The next ship takes 598, the top of the main range. The one after it has no slot left and is
  // placed over it, with the count held at 598.
  w.g.PlacedCount = 597;
  w.Ship();
  w.Ship();
  EXPECT_EQ(w.g.PlayerSlot, 598);
  EXPECT_EQ(w.g.PlacedCount, 598);
  EXPECT_EQ(w.g.WeaponPower, 1);
  EXPECT_EQ(w.At(598).Frame, 16);
}

}  // namespace

namespace {

// A ship placed over a slot that held a fading shot is opaque and unthrusted.
TEST(PlacePlayerShipOverStale, IsOpaqueAndStill) {
  TestGame t;
  // Makes slot 3 the next to be placed, so the reference below sees what placement changes and
  // what it leaves.
  t.g.PlacedCount = 2;
  WorldObject& stale = t.g.WorldObjects[3];
  stale.Alpha = 55;
  stale.Thrust = 0.3;
  stale.VelX = 1.5;
  PlacePlayerShip(t.g, 400, 300);
  EXPECT_EQ(t.g.PlayerSlot, 3);
  EXPECT_EQ(stale.Alpha, 255);
  EXPECT_EQ(stale.Thrust, 0);
  EXPECT_EQ(stale.VelX, 1.5);  // velocity is kept, as placement always did
}

}  // namespace

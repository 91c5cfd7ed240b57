// The ship: turning through the keyboard step, thrust and its clamp, the
// bounce, the guns by power and the loss of the ship.
#include <gtest/gtest.h>

#include "audio/sound.h"
#include "world_fixture.h"

namespace {

TEST(Ship, LeftHeldTurnsOneFullTurnInSixtyFourTicks) {
  World w;
  w.Ship();
  w.Hold(Key::Left);
  w.PlayTick();  // the snapshot read at the end of this tick shows Left
  EXPECT_EQ(w.At(3).Frame, 16);
  for (int i = 1; i <= 64; ++i) {
    w.PlayTick();
    const int frame = w.At(3).Frame;
    EXPECT_EQ(frame, (16 + i - 1) % 64 + 1) << i;
    ASSERT_GE(frame, 1);
    ASSERT_LE(frame, 64);
  }
  EXPECT_EQ(w.At(3).Frame, 16);
  EXPECT_DOUBLE_EQ(w.At(3).Heading, kTestPi / 2);
}

TEST(Ship, TurningFarWhilePausedStillLandsInOneTurn) {
  World w;
  WorldObject& ship = w.Ship();
  ship.Frame = 16 + 64 * 3 + 5;  // many ticks of Left during a pause
  ShipUpdate(w.g);
  EXPECT_EQ(ship.Frame, 21);
  ship.Frame = -70;
  ShipUpdate(w.g);
  EXPECT_EQ(ship.Frame, 58);
}

TEST(Ship, TwoShipsAreBothUpdatedAndTheHigherIsThePlayers) {
  World w;
  WorldObject& first = w.Ship(200, 300);
  WorldObject& second = w.Ship(600, 300);
  first.Frame = 0;
  second.Frame = 65;
  ShipUpdate(w.g);
  EXPECT_EQ(first.Frame, 64);
  EXPECT_EQ(second.Frame, 1);
  EXPECT_EQ(w.g.PlayerSlot, 4);
}

TEST(Ship, ThrustIsIgnoredInTheTickAfterABounce) {
  World w;
  WorldObject& ship = w.Ship(10, 300);  // across the left edge (HalfWidth 19)
  ship.VelX = -1;
  w.Hold(Key::Up);
  w.g.Keys.Set(Key::Up, true);  // held since before this tick
  w.PlayTick();
  EXPECT_EQ(w.g.ShipBounced, 1);
  EXPECT_DOUBLE_EQ(ship.PosX, 19 + 1);  // stood on the line, then moved right
  EXPECT_DOUBLE_EQ(ship.VelX, 1);
  EXPECT_NEAR(ship.VelY, 0.1, 1e-12);
  w.PlayTick();  // the bounce of last tick blocks the thrust keys
  EXPECT_EQ(w.g.ShipBounced, 0);
  EXPECT_NEAR(ship.VelY, 0.1, 1e-12);
  w.PlayTick();
  EXPECT_NEAR(ship.VelY, 0.2, 1e-12);
}

TEST(Ship, ForwardThrustLeavesAFlameBehindAndAsksForTheEngineSound) {
  World w;
  WorldObject& ship = w.Ship();
  w.g.Keys.Set(Key::Up, true);
  w.Hold(Key::Up);
  w.g.FrameCounter = 8;
  w.PlayTick();
  EXPECT_EQ(w.CountLive(kCatPlayerShot, 7), 1);
  const WorldObject& flame = w.At(598);
  EXPECT_NEAR(flame.Heading, 3 * kTestPi / 2 - kTestPi / 32, 1e-12);  // behind the ship
  EXPECT_EQ(w.g.SoundRequest[kSlotThrust], 1);
  EXPECT_EQ(w.g.ThrustDirection, 0);
  EXPECT_EQ(ship.Thrust, 0);
  EXPECT_EQ(w.g.ShotsFired, 0);
}

struct ClampCase {
  int frame;
  double vx, vy;
};

TEST(Ship, EachVelocityComponentIsClampedOnItsOwn) {
  const ClampCase cases[] = {
      {16, 0, 5},    // up
      {8, 5, 5},     // diagonal: 5 * sqrt(2) in all
      {40, -5, -5},  // down-left
  };
  for (const ClampCase& c : cases) {
    World w;
    WorldObject& ship = w.Ship();
    ship.Frame = c.frame;
    for (int i = 0; i < 90; ++i) {
      ship.Thrust = 0.1;
      ship.PosX = 400;  // keep it away from the edges
      ship.PosY = 300;
      ship.X = 400;
      ship.Y = 300;
      ShipUpdate(w.g);
    }
    EXPECT_NEAR(ship.VelX, c.vx, 1e-9) << c.frame;
    EXPECT_NEAR(ship.VelY, c.vy, 1e-9) << c.frame;
  }
  World w;
  WorldObject& ship = w.Ship();
  ship.Frame = 8;
  ship.VelX = ship.VelY = 5;
  ship.Thrust = 0.1;
  ShipUpdate(w.g);
  EXPECT_DOUBLE_EQ(std::hypot(ship.VelX, ship.VelY), 5 * std::sqrt(2.0));
}

TEST(Ship, FullPowerVolleyInATickOfFiftySix) {
  World w;
  WorldObject& ship = w.Ship();
  w.g.WeaponPower = 8;
  AddSatellite(w.g, 0);
  AddSatellite(w.g, 120);
  w.g.FrameCounter = 112;  // mod 4, 7 and 8 all 0
  w.g.FireKeyDown = 1;
  w.g.Score = 50;
  ShipUpdate(w.g);
  EXPECT_EQ(w.CountLive(kCatPlayerShot), 5 + 2);
  for (int kind : {1, 2, 3, 4, 6}) EXPECT_EQ(w.CountLive(kCatPlayerShot, kind), 1) << kind;
  EXPECT_EQ(w.CountLive(kCatPlayerShot, 5), 2);
  EXPECT_EQ(ship.Pose, 3);  // the left side gun fired
  EXPECT_EQ(w.g.ShotsFired, 7);
  EXPECT_EQ(w.g.Score, 49);
  EXPECT_EQ(w.g.SoundRequest[kSlotMainGun], 1);
  EXPECT_EQ(w.g.SoundRequest[kSlotSideLaser], 1);
  // Left side gun 8 px to the left of a ship pointing up.
  EXPECT_EQ(w.At(595).Kind, 2);
  EXPECT_EQ(w.At(595).X, 392);
}

TEST(Ship, RightGunsOnTheOtherBeatAndNoPointsBelowZero) {
  World w;
  WorldObject& ship = w.Ship();
  w.g.WeaponPower = 4;
  w.g.FrameCounter = 4;
  w.g.FireKeyDown = 1;
  w.g.Score = 0;
  ShipUpdate(w.g);
  EXPECT_EQ(w.g.Score, 0);
  EXPECT_EQ(ship.Pose, 2);
  EXPECT_EQ(w.CountLive(kCatPlayerShot), 3);  // main, right side, right outer
  EXPECT_EQ(w.At(597).X, 407);
  EXPECT_EQ(w.At(596).X, 414);
}

TEST(Ship, ShieldStopsAllFireAndRaisesTwoSparks) {
  World w;
  WorldObject& ship = w.Ship();
  w.g.WeaponPower = 8;
  AddSatellite(w.g, 0);
  w.g.FrameCounter = 0;
  w.g.FireKeyDown = 1;
  w.g.ShieldKeyDown = 1;
  ShipUpdate(w.g);
  EXPECT_EQ(ship.Pose, 4);
  EXPECT_EQ(w.CountLive(kCatPlayerShot), 0);
  EXPECT_EQ(w.CountLive(kCatEffect, 2), 2);
  EXPECT_EQ(w.At(1199).X, 400 - 25);  // k = 1: angle pi
  EXPECT_EQ(w.At(1198).X, 400 + 25);
  EXPECT_EQ(w.g.SoundRequest[kSlotShield], 1);
  w.g.ShieldKeyDown = 0;
  w.g.FrameCounter = 1;
  ShipUpdate(w.g);
  EXPECT_EQ(ship.Pose, 1);
}

TEST(Ship, LossTakesSatellitesALifeAndSetsTheRespawn) {
  World w;
  WorldObject& ship = w.Ship();
  w.g.WeaponPower = 6;
  AddSatellite(w.g, 0);
  AddSatellite(w.g, 120);
  w.g.Lives = 3;
  ship.HitPoints = 0;
  CheckShipLost(w.g);
  EXPECT_EQ(w.g.PlayerSlot, kNoShip);
  EXPECT_EQ(w.CountLive(kCatCraft), 0);
  EXPECT_EQ(w.g.Lives, 2);
  EXPECT_EQ(w.g.LivesLost, 1);
  EXPECT_EQ(w.g.RespawnDelay, 100);
  EXPECT_EQ(w.g.ShakeAmount, 10);
  // The plain picture, 3 small ones, one size 3 with its 35 sparks.
  EXPECT_EQ(w.CountLive(kCatEffect), 1 + 3 + 1 + 35);
  EXPECT_EQ(w.g.SoundRequest[kSlotExplodeHuge], 1);
  // With no ship, nothing further happens.
  CheckShipLost(w.g);
  EXPECT_EQ(w.g.Lives, 2);
}

// Issue 15: a satellite won from a pickup is added in a slot the world pass
// has already left, so the next ship update is the first to see it.
TEST(Ship, NewSatelliteFiresItsFirstShotFromItself) {
  World w;
  w.Ship(400, 300);
  w.g.WeaponPower = 4;
  const int pickup = SpawnPickup(w.g, 1);
  w.At(pickup).PosX = 400;
  w.At(pickup).PosY = 300;
  w.Update();
  const int satellite = pickup - 1;
  ASSERT_EQ(w.At(satellite).Kind, 2);
  w.g.FrameCounter = 4;
  w.g.FireKeyDown = 1;
  w.NewFrame();
  ShipUpdate(w.g);
  int shots = 0;
  for (int s = 1; s <= kLastSlot; ++s) {
    const WorldObject& o = w.At(s);
    if (o.HitPoints <= 0 || o.Category != kCatPlayerShot || o.Kind != 5) continue;
    ++shots;
    EXPECT_EQ(o.X, 430);
    EXPECT_EQ(o.Y, 300);
    // Away from the ship, as the satellite faces.
    EXPECT_GT(o.VelX, 0);
    EXPECT_LT(std::abs(o.VelY), std::abs(o.VelX) / 4);
  }
  EXPECT_EQ(shots, 1);
}

}  // namespace

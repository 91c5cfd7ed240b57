// Starting a level, what every tick of play does, and how a level ends: the
// music, the timed reinforcements and pickups, the play-screen texts, the
// level-complete and ship prompts, game over and the typed commands.
#include <gtest/gtest.h>

#include <string>

#include "audio/sound.h"
#include "flow_helpers.h"
#include "levels/level_end.h"
#include "levels/level_start.h"
#include "levels/level_tick.h"

namespace {

// Drives the level code against a test game and checks the fields, object slots, music log and
// screen texts it leaves behind. The tests on starting a level and on single ticks call StartLevel
// or RunLevelTick directly and set FrameCounter and other fields by hand, so one call reaches a
// moment thousands of ticks into a level. The tests on level ends and typed commands go through
// whole ticks instead, because they depend on delays that count down and on keys arriving in
// order. StartLevel has to come first in either way, as it sets the delays, the music and the
// objects that the later checks start from.
constexpr char kShieldPrompt[] = "Bitte Schildtaste >>C<< druecken";

// A game at the main menu, then in the given level.
struct Play : TestGame {
  explicit Play(int level, uint64_t seed = 3) : TestGame(seed) {
    StartUp();
    // The new-game values must be in place before StartLevel, which leaves score, lives, weapon
    // power and energy alone and copies Score into LevelStartScore.
    SetNewGameValues(g);
    StartLevel(g, level);
  }
  // A held key is seen from the tick after the one that read it.
  void Press(Key k) {
    Hold(k);
    Tick(2);
    // Letting go runs no tick of its own, so a press costs exactly two ticks of every running
    // delay.
    Hold(k, false);
  }
};

// Finds the live target in the lowest slot. The search begins at slot 1, so 0 can stand for none
// found.
int FirstHostile(const Game& g) {
  for (int slot = 1; slot <= kLastSlot; ++slot)
    if (g.WorldObjects[slot].HitPoints > 0 && g.WorldObjects[slot].Category == kCatTarget)
      return slot;
  return 0;
}

TEST(LevelStart, PlaysTheLevelsTrackAndRemembersItsLength) {
  struct Case {
    int level;
    const char* path;
    int track;
    double seconds;
  };
  const Case cases[] = {
      {5, "musik/freefall.mid", 1, 310}, {25, "musik/freefall.mid", 1, 310},
      {1, "musik/flatbeat.mid", 2, 200}, {21, "musik/flatbeat.mid", 2, 200},
      {2, "musik/outlook.mid", 3, 176},  {3, "musik/pan.mid", 4, 292},
      {14, "musik/running.mid", 5, 210},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    TestGame t;
    StartLevel(t.g, c.level);
    // StartUp is left out here, so the log holds just what StartLevel did: stop the old track,
    // then play the new one.
    ASSERT_EQ(t.machine.music.log.size(), 2u);
    EXPECT_EQ(t.machine.music.log[0], "stop");
    EXPECT_EQ(t.machine.music.log[1], std::string("play ") + c.path);
    EXPECT_EQ(t.g.MusicTrack, c.track);
    // MusicTrackLength is a fraction of a day: 310 seconds are stored as about 0.00359, and times
    // 86400 gives the seconds back.
    EXPECT_NEAR(t.g.MusicTrackLength * 86400, c.seconds, 0.1);
  }
}

TEST(LevelStart, ResetsTheLevelButKeepsThePlayersValues) {
  TestGame t;
  t.StartUp();
  Game& g = t.g;
  g.Score = 4321;
  g.Lives = 2;
  g.WeaponPower = 6;
  g.Energy = 40;
  // Each field that must be reset first gets a value other than its reset value; otherwise a field
  // that StartLevel forgot would still pass.
  g.ShotsFired = g.ShotsHit = g.MaxPower = g.LivesCollected = g.LivesLost = 9;
  g.EnemiesDestroyed = 9;
  g.LevelEndRecorded = g.HighscoreEntered = 1;
  g.HighscorePlace = 3;
  g.CommandBuffer = "XX";
  g.ArgumentBuffer = "1";
  g.CommandTarget = 2;
  g.KeyIdleTicks = g.TypedCount = 7;
  g.FireKeyDown = g.ShieldKeyDown = g.ShipBounced = g.ClickFlag = 1;
  g.ThrustDirection = 1;
  t.machine.SetStartTime(0.25);

  StartLevel(g, 7);

  EXPECT_EQ(g.GameMode, kModePlay);
  EXPECT_EQ(g.CurrentLevel, 7);
  EXPECT_EQ(g.PlayerSlot, kNoShip);
  EXPECT_EQ(g.RespawnDelay, 50);
  EXPECT_EQ(g.LevelCompleteDelay, 200);
  // StartLevel leaves the count at 0 even though the level has its objects by now; RunLevelTick
  // fills it in.
  EXPECT_EQ(g.HostileCount, 0);
  // The score so far becomes the base from which this level's points are measured.
  EXPECT_EQ(g.LevelStartScore, 4321);
  EXPECT_EQ(g.LevelStartTime, t.machine.TimeOfDay());
  EXPECT_EQ(g.MusicStartTime, t.machine.TimeOfDay());
  for (int v :
       {g.ShotsFired, g.ShotsHit, g.MaxPower, g.LivesCollected, g.LivesLost, g.EnemiesDestroyed,
        g.HighscorePlace, g.KeyIdleTicks, g.TypedCount, g.ThrustDirection})
    EXPECT_EQ(v, 0);
  for (int f : {g.LevelEndRecorded, g.HighscoreEntered, g.FireKeyDown, g.ShieldKeyDown,
                g.ShipBounced, g.ClickFlag})
    EXPECT_EQ(f, 0);
  EXPECT_EQ(g.CommandBuffer, "");
  EXPECT_EQ(g.ArgumentBuffer, "");
  // Typed commands start at target 1. QXBOOST moves it to 2, where the digits are collected, so a
  // level must not begin with that left over.
  EXPECT_EQ(g.CommandTarget, 1);
  EXPECT_EQ(g.SoundRequest[kSlotLevelStart], 1);
  EXPECT_EQ(g.SoundPan[kSlotLevelStart], 0);
  // Carried over between levels.
  EXPECT_EQ(g.Score, 4321);
  EXPECT_EQ(g.Lives, 2);
  EXPECT_EQ(g.WeaponPower, 6);
  EXPECT_EQ(g.Energy, 40);
}

TEST(LevelStart, NewGameValues) {
  TestGame t;
  t.g.Score = 99;
  t.g.Lives = 0;
  t.g.WeaponPower = 8;
  t.g.Energy = 3;
  SetNewGameValues(t.g);
  EXPECT_EQ(t.g.Score, 0);
  EXPECT_EQ(t.g.Lives, 3);
  EXPECT_EQ(t.g.WeaponPower, 1);
  EXPECT_EQ(t.g.Energy, 75);
}

TEST(LevelTick, TimedSpawnsComeOnTheirPeriodWithTheirEnemy) {
  // Level, period, enemy kind; 0 for none.
  const int table[25][3] = {
      {1, 0, 0},     {2, 0, 0},     {3, 0, 0},     {4, 1000, 2},  {5, 1000, 2},
      {6, 1000, 2},  {7, 1000, 2},  {8, 0, 0},     {9, 1000, 2},  {10, 1000, 5},
      {11, 1500, 2}, {12, 1500, 2}, {13, 2000, 5}, {14, 1000, 2}, {15, 1000, 8},
      {16, 1000, 8}, {17, 1000, 8}, {18, 1000, 2}, {19, 1000, 5}, {20, 1000, 8},
      {21, 0, 0},    {22, 1000, 2}, {23, 1500, 5}, {24, 0, 0},    {25, 0, 0},
  };
  for (const auto& [level, period, kind] : table) {
    SCOPED_TRACE(level);
    TestGame t;
    StartLevel(t.g, level);
    // Counts family 2 of whatever kind, so a level without timed spawns is also caught if it
    // brings the wrong enemy.
    const int before = CountLive(t.g, kCatTarget, 2);
    // A tick that is a multiple of every period.
    t.g.FrameCounter = 6000;
    RunLevelTick(t.g);
    if (period == 0) {
      EXPECT_EQ(CountLive(t.g, kCatTarget, 2), before);
      continue;
    }
    EXPECT_EQ(CountLive(t.g, kCatTarget, 2), before + 1);
    // Taken after the first spawn, so the check below measures just the next period.
    const int of_kind = CountLive(t.g, kCatTarget, 2, kind);
    t.g.AllocCursor = 599;
    // One tick short of the period and then the period itself, for example 7999 and 8000 for level
    // 13. Both together may add one enemy, not two.
    t.g.FrameCounter = 6000 + period - 1;
    RunLevelTick(t.g);
    t.g.FrameCounter = 6000 + period;
    RunLevelTick(t.g);
    EXPECT_EQ(CountLive(t.g, kCatTarget, 2, kind), of_kind + 1);
  }
}

TEST(LevelTick, TimedSpawnDrawsHeadingThenYThenX) {
  TestGame t;
  StartLevel(t.g, 13);
  t.g.FrameCounter = 2000;
  // A copy of the generator, taken after StartLevel and before the tick, yields the same numbers
  // the spawn will draw. A draw added ahead of the spawn in RunLevelTick would shift them and fail
  // the test, and would also change how a seeded game runs.
  RandomGenerator mirror = t.g.rng;
  t.g.AllocCursor = 599;
  RunLevelTick(t.g);
  // Three separate statements fix the order of the draws; swapping two of them gives other
  // numbers.
  const int degrees = mirror.Random(360);
  const int y = 50 + mirror.Random(500);
  const int x = 50 + mirror.Random(700);
  int found = 0;
  for (int slot = 1; slot <= kLastSlot; ++slot) {
    const WorldObject& o = t.g.WorldObjects[slot];
    if (o.HitPoints > 0 && o.Family == 2 && o.Kind == 5) {
      found += 1;
      EXPECT_EQ(o.X, x);
      EXPECT_EQ(o.Y, y);
      EXPECT_NEAR(o.Heading, DegreesToRadians(degrees), 1e-12);
      // The heading is random but the speed is not: the velocity has length 1.
      EXPECT_NEAR(o.VelX * o.VelX + o.VelY * o.VelY, 1.0, 1e-9);
    }
  }
  EXPECT_EQ(found, 1);
}

TEST(LevelTick, PickupsDropOnTheirTicksWhileAnythingIsLeft) {
  struct Case {
    int frame, repairs, powerups;
  };
  // Repairs come 3500 ticks apart starting at 1500 (1500, 5000, 8500), and the two power-up ticks
  // lie 2000 apart (1050, 3050). The frames 3500 and 2000 show that the bare multiples bring
  // nothing, and 1499 that a repair is not early.
  const Case cases[] = {{1500, 1, 0}, {5000, 1, 0}, {8500, 1, 0}, {1050, 0, 1},
                        {3050, 0, 1}, {3500, 0, 0}, {1499, 0, 0}, {2000, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    TestGame t;
    StartLevel(t.g, 1);
    t.g.FrameCounter = c.frame;
    RunLevelTick(t.g);
    EXPECT_EQ(CountLive(t.g, kCatPickup, 0, 2), c.repairs);
    EXPECT_EQ(CountLive(t.g, kCatPickup, 0, 1), c.powerups);
    // Nothing once no asteroid or enemy is left.
    TestGame empty;
    StartLevel(empty.g, 1);
    ClearHostiles(empty.g);
    empty.g.FrameCounter = c.frame;
    RunLevelTick(empty.g);
    EXPECT_EQ(CountLive(empty.g, kCatPickup), 0);
  }
}

TEST(LevelTick, NoPickupOnTheScreenThatGameOverOpens) {
  for (int fifth : {0, 100}) {  // to the name entry, to the main menu
    TestGame t;
    t.StartUp();
    StartLevel(t.g, 1);
    t.g.Lives = 0;
    t.g.Score = 50;
    t.g.HighscoreScores[5] = fifth;
    // With the delay run out and the shield key already down, a single RunLevelTick both reaches
    // game over and leaves play. Frame 1500 would drop a repair on this level, so the pickup step
    // has to notice that the mode changed within the same tick.
    t.g.RespawnDelay = 0;
    t.g.ShieldKeyDown = 1;
    t.g.FrameCounter = 1500;
    RunLevelTick(t.g);
    EXPECT_NE(t.g.GameMode, kModePlay);
    EXPECT_EQ(CountLive(t.g, kCatPickup), 0);
  }
}

TEST(LevelTick, NoTimedSpawnOnceTheLevelIsCleared) {
  TestGame t;
  StartLevel(t.g, 4);
  ClearHostiles(t.g);
  // Level 4 has a period of 1000, so this tick would bring an enemy if hostiles were left. A spawn
  // here would undo a cleared level.
  t.g.FrameCounter = 1000;
  RunLevelTick(t.g);
  EXPECT_EQ(t.g.HostileCount, 0);
  EXPECT_EQ(CountLive(t.g, kCatTarget), 0);
}

TEST(LevelTick, CountsHostilesAndWritesThePlayScreen) {
  for (int level : {9, 10}) {
    TestGame t;
    StartLevel(t.g, level);
    t.g.Score = -5;
    t.g.Lives = 2;
    // Frame 1 is no spawn tick for level 9 or 10, so the tally made after the tick matches what
    // the tick itself counted.
    t.g.FrameCounter = 1;
    RunLevelTick(t.g);
    int count = 0, hit_points = 0;
    for (int slot = 1; slot <= kLastSlot; ++slot)
      if (t.g.WorldObjects[slot].HitPoints > 0 && t.g.WorldObjects[slot].Category == kCatTarget) {
        count += 1;
        hit_points += t.g.WorldObjects[slot].HitPoints;
      }
    EXPECT_EQ(t.g.HostileCount, count);
    EXPECT_EQ(t.g.HostileHitPoints, hit_points);
    // The number is padded to four places, which keeps the label nine characters long for one
    // digit or two.
    const std::string label = level == 9 ? "Level   9" : "Level  10";
    EXPECT_EQ(label.size(), 9u);
    EXPECT_TRUE(HasTextAt(t.g, label, 0, 10, kAlignLeft, 2));
    EXPECT_TRUE(HasTextAt(t.g, "Punkte", 580, 10, kAlignLeft, 2));
    EXPECT_TRUE(HasTextAt(t.g, "-5", 780, 10, kAlignRight, 2));
    EXPECT_TRUE(HasTextAt(t.g, "Leben", 580, 30, kAlignLeft, 2));
    EXPECT_TRUE(HasTextAt(t.g, "2", 780, 30, kAlignRight, 2));
    EXPECT_TRUE(HasTextAt(t.g, "FP ", 0, 30, kAlignLeft, 2));
    EXPECT_TRUE(HasTextAt(t.g, std::to_string(hit_points), 150, 30, kAlignRight, 2));
  }
}

TEST(LevelTick, RestartsTheTrackWhenItHasRunItsLength) {
  TestGame t;
  StartLevel(t.g, 2);
  const double now = t.machine.TimeOfDay();
  // 1e-7 of a day is about 9 milliseconds, so the two start times put the clock just before and
  // just after the end of the track.
  t.g.MusicStartTime = now - t.g.MusicTrackLength + 1e-7;
  RunLevelTick(t.g);
  EXPECT_EQ(t.machine.music.log.size(), 2u);  // still running
  t.g.MusicStartTime = now - t.g.MusicTrackLength - 1e-7;
  RunLevelTick(t.g);
  ASSERT_EQ(t.machine.music.log.size(), 4u);
  EXPECT_EQ(t.machine.music.log[2], "stop");
  EXPECT_EQ(t.machine.music.log[3], "play musik/outlook.mid");
}

TEST(LevelEnd, ShipPromptAfterFiftyTicksAndAfterALossAHundred) {
  Play p(1);
  for (int tick = 1; tick <= 49; ++tick) {
    p.Tick();
    ASSERT_EQ(FindText(p.g, kShieldPrompt), nullptr) << tick;
  }
  p.Tick();
  EXPECT_TRUE(HasTextAt(p.g, kShieldPrompt, 400, 300, kAlignCentre, 4));
  EXPECT_EQ(p.g.PlayerSlot, kNoShip);
  p.Press(Key::C);
  ASSERT_NE(p.g.PlayerSlot, kNoShip);
  EXPECT_EQ(p.g.WorldObjects[p.g.PlayerSlot].X, 400);
  EXPECT_EQ(p.g.WorldObjects[p.g.PlayerSlot].Y, 300);
  EXPECT_EQ(p.g.Lives, 3);  // the first ship costs nothing

  // The ship is lost: 100 ticks later the prompt shows again.
  ClearSlot(p.g, p.g.PlayerSlot);
  p.g.PlayerSlot = kNoShip;
  // The loss is staged by hand with a delay of 100, which shows that the prompt waits for
  // RespawnDelay and not for a fixed 50 ticks.
  p.g.RespawnDelay = 100;
  p.Tick(99);
  EXPECT_EQ(FindText(p.g, kShieldPrompt), nullptr);
  p.Tick();
  EXPECT_TRUE(HasTextAt(p.g, kShieldPrompt, 400, 300, kAlignCentre, 4));
}

TEST(LevelEnd, LevelCompleteShowsTwoHundredTicksAfterTheLastHostile) {
  Play p(3);
  p.g.Score = 700;
  ClearHostiles(p.g);
  const std::string complete = "L E V E L  3  K O M P L E T T !";
  for (int tick = 1; tick <= 199; ++tick) {
    p.Tick();
    ASSERT_EQ(FindText(p.g, complete), nullptr) << tick;
  }
  EXPECT_EQ(p.g.LevelEndRecorded, 0);
  p.Tick();
  EXPECT_TRUE(HasTextAt(p.g, complete, 400, 270, kAlignCentre, 4));
  EXPECT_TRUE(HasTextAt(p.g, kShieldPrompt, 400, 290, kAlignCentre, 2));
  EXPECT_EQ(p.g.LevelEndRecorded, 1);
  EXPECT_EQ(p.g.LevelEndScore, 700);
  // Score and time of the level's end are taken once, on the tick the message first shows; the
  // five further ticks must not move them.
  const double end_time = p.g.LevelEndTime;
  // Points scored while waiting count for Score, not for the level.
  p.g.Score = 900;
  p.Tick(5);
  EXPECT_EQ(p.g.LevelEndScore, 700);
  EXPECT_EQ(p.g.LevelEndTime, end_time);
  p.Press(Key::C);
  EXPECT_EQ(p.g.GameMode, kModeStatistics);
  // 700 at the end less a LevelStartScore of 0; the 900 set later does not enter.
  EXPECT_EQ(p.g.LevelPoints, 700);
}

TEST(LevelEnd, GameOverLeadsToTheEntryOnlyAboveFifthPlace) {
  struct Case {
    int score, fifth;
    const char* notice;
    int notice_style;
    int mode;
  };
  // The score must beat fifth place: 5001 against 5000 opens the entry, while a tie at 5000, or 0
  // against an empty 0, goes to the main menu.
  const Case cases[] = {
      {5001, 5000, "fuer Highscoreeintrag !", 4, kModeHighscoreEntry},
      {5000, 5000, "fuers Hauptmenue", 2, kModeMainMenu},
      {0, 0, "fuers Hauptmenue", 2, kModeMainMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    Play p(1);
    p.g.Lives = 0;
    p.g.Score = c.score;
    p.g.HighscoreScores[5] = c.fifth;
    p.Tick(50);
    EXPECT_TRUE(HasTextAt(p.g, "G A M E   O V E R !", 400, 270, kAlignCentre, 4));
    EXPECT_TRUE(HasTextAt(p.g, kShieldPrompt, 400, 290, kAlignCentre, 2));
    EXPECT_TRUE(HasTextAt(p.g, c.notice, 400, 310, kAlignCentre, c.notice_style));
    p.Tick(30);
    EXPECT_EQ(p.g.GameMode, kModePlay);  // waits for the key
    p.Press(Key::C);
    EXPECT_EQ(p.g.GameMode, c.mode);
  }
}

TEST(LevelEnd, ClearedAndLostTogetherOpensTheStatistics) {
  Play p(1);
  p.g.Lives = 0;
  ClearHostiles(p.g);
  // Game over is due after 50 ticks and the level message after 200, so both stand on the screen
  // when the key comes. One press then has to choose, and the cleared level wins.
  p.Tick(200);
  EXPECT_NE(FindText(p.g, "G A M E   O V E R !"), nullptr);
  EXPECT_NE(FindText(p.g, "L E V E L  1  K O M P L E T T !"), nullptr);
  p.Press(Key::C);
  EXPECT_EQ(p.g.GameMode, kModeStatistics);
  EXPECT_EQ(p.g.RespawnDelay, 49);  // the ship check of the same tick counted once
}

TEST(TypedCommands, PauseWorksOnlyWhenTypedAlone) {
  Play p(1);
  // The whole buffer is compared, and the fire key's letter lands in it too, so "XP" is not the
  // pause command.
  Type(p.g, "XP");  // fired, then P: no command
  p.Tick();
  EXPECT_EQ(p.g.Paused, 0);
  EXPECT_EQ(p.g.CommandBuffer, "XP");
  // The tick above was the first idle one, so these 99 make it 100.
  p.Tick(99);
  EXPECT_EQ(p.g.CommandBuffer, "XP");  // 100 idle ticks keep it
  p.Tick();
  EXPECT_EQ(p.g.CommandBuffer, "");  // the 101st empties it
  Type(p.g, "p");
  p.Tick();
  EXPECT_EQ(p.g.Paused, 1);
  EXPECT_EQ(p.g.CommandBuffer, "");
  const int rock = FirstHostile(p.g);
  const double x = p.g.WorldObjects[rock].PosX, y = p.g.WorldObjects[rock].PosY;
  p.Tick(3);  // paused: nothing of the level moves
  EXPECT_EQ(p.g.WorldObjects[rock].PosX, x);
  EXPECT_EQ(p.g.WorldObjects[rock].PosY, y);
  // A paused tick does not write the play-screen texts either.
  EXPECT_EQ(FindText(p.g, "Punkte"), nullptr);
  Type(p.g, "P");
  p.Tick();
  EXPECT_EQ(p.g.Paused, 0);
}

TEST(TypedCommands, BoostTakesOneDigitFromOneToEight) {
  struct Case {
    const char* argument;
    int power;
    int32_t cheat;  // only a power set is a cheat that took effect
  };
  const Case cases[] = {
      {"5", 5, kCheatBoost}, {"8", 8, kCheatBoost}, {"9", 3, kNoCheat}, {"0", 3, kNoCheat}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    Play p(1);
    p.g.WeaponPower = 3;
    Type(p.g, "qxboost");
    p.Tick();
    EXPECT_EQ(p.g.CommandTarget, 2);
    Type(p.g, c.argument);
    p.Tick();
    EXPECT_EQ(p.g.WeaponPower, c.power);
    EXPECT_EQ(p.g.CheatUsed, c.cheat);
  }
  // "1" sets 1 in the next tick; a further "2" makes "12", which sets nothing.
  Play p(1);
  Type(p.g, "QXBOOST");
  p.Tick();
  Type(p.g, "1");
  p.Tick();
  EXPECT_EQ(p.g.WeaponPower, 1);
  // 4 differs from both digits, so reading "12" as either a 1 or a 2 would show. The first digit
  // is still in the buffer because taking effect does not empty it.
  p.g.WeaponPower = 4;
  Type(p.g, "2");
  p.Tick();
  EXPECT_EQ(p.g.ArgumentBuffer, "12");
  EXPECT_EQ(p.g.WeaponPower, 4);
}

TEST(TypedCommands, NewGameRestartsTheLevelKeepingScoreAndLives) {
  Play p(3);
  // Runs the respawn delay down first, so the 49 checked below can only come from a fresh 50 less
  // one.
  p.Tick(60);
  p.g.Score = 1234;
  p.g.Lives = 2;
  p.g.ShotsFired = 5;
  p.machine.music.log.clear();
  Type(p.g, "QXNEWGAME");
  p.Tick();
  EXPECT_EQ(p.g.GameMode, kModePlay);
  EXPECT_EQ(p.g.CheatUsed, kCheatNewGame);
  EXPECT_EQ(p.g.CurrentLevel, 3);
  EXPECT_EQ(p.g.Score, 1234);
  EXPECT_EQ(p.g.Lives, 2);
  EXPECT_EQ(p.g.LevelStartScore, 1234);
  EXPECT_EQ(p.g.ShotsFired, 0);
  EXPECT_EQ(p.g.CommandBuffer, "");
  EXPECT_EQ(p.g.RespawnDelay, 49);  // counted once in the same tick
  // Level 3 has its six starting targets again.
  EXPECT_EQ(CountLive(p.g, kCatTarget), 6);
  ASSERT_GE(p.machine.music.log.size(), 2u);
  EXPECT_EQ(p.machine.music.log[0], "stop");
  EXPECT_EQ(p.machine.music.log[1], "play musik/pan.mid");
}

TEST(TypedCommands, IgnoredOutsidePlay) {
  TestGame t;
  t.StartUp();
  Type(t.g, "P");
  t.Tick();
  EXPECT_EQ(t.g.Paused, 0);
  // The letter stays in the buffer but cannot pause a later level, since StartLevel empties the
  // buffer.
  EXPECT_EQ(t.g.CommandBuffer, "P");  // collects on the menus
  t.Tick(150);
  EXPECT_EQ(t.g.CommandBuffer, "P");  // the idle reset is a play rule
}

}  // namespace

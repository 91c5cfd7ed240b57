// Entering the screens: the reset of the world and the menu state, the menu
// backdrop and which screens start or keep the music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_helpers.h"
#include "levels/level_start.h"
#include "screens/transitions.h"
#include "world/spawn.h"

namespace {

// Enters screens by calling the Show functions directly, without a tick in between, and checks the
// state left in Game and the calls in the music log. Backdrop gathers the live objects above the
// background's slot, and ExpectBackdrop checks the layout that the main menu and both highscore
// screens share. StartUp already opens the main menu and starts its music, so cases about a later
// screen's music clear the log first.
const std::string kMenuMusic = "play musik/wallsof.mid";

struct BackdropRock {
  int slot;
  WorldObject o;
};

// Walks from the highest slot down, the order in which the rocks are placed. It takes every live
// object from slot 2 up, whatever its category, so a leftover from an earlier screen shows up here
// too.
std::vector<BackdropRock> Backdrop(const Game& g) {
  std::vector<BackdropRock> rocks;
  for (int slot = kLastSlot; slot >= 2; --slot)
    if (g.WorldObjects[slot].HitPoints > 0) rocks.push_back({slot, g.WorldObjects[slot]});
  return rocks;
}

void ExpectBackdrop(const Game& g, int first_slot) {
  const std::vector<BackdropRock> rocks = Backdrop(g);
  // Guards the reads of rocks[0] below. A failed ASSERT leaves only this helper; the calling test
  // goes on.
  ASSERT_GT(rocks.size(), 20u);
  // Contiguous slots counting down from the first one.
  for (size_t i = 0; i < rocks.size(); ++i) EXPECT_EQ(rocks[i].slot, first_slot - int(i));
  // The large dot first, then the large letter, then the small letters.
  EXPECT_EQ(rocks[0].o.Kind, 1);
  EXPECT_EQ(rocks[0].o.X, 145);
  EXPECT_EQ(rocks[0].o.Y, 130);
  // Stage goes from 2 to 14 once and never back, so kinds 2, 2, 14, 14 pass and 2, 14, 2 fails.
  int stage = 2, large = 0, small = 0;
  for (size_t i = 1; i < rocks.size(); ++i) {
    const WorldObject& o = rocks[i].o;
    SCOPED_TRACE("rock at slot " + std::to_string(rocks[i].slot));
    EXPECT_EQ(o.Category, kCatTarget);
    EXPECT_EQ(o.Family, 1);
    EXPECT_EQ(o.VelX, 0);
    EXPECT_EQ(o.VelY, 0);
    EXPECT_EQ(o.Heading, 0);
    if (o.Kind == 14) stage = 14;
    EXPECT_EQ(o.Kind, stage);  // no kind-2 rock after the first kind-14 one
    if (o.Kind == 2) {
      large += 1;
      // The remainder checks only the grid step and would also be 0 at 55, left of the letter; the
      // range checks below rule that out.
      EXPECT_EQ((o.X - 65) % 10, 0);
      EXPECT_EQ((o.Y - 120) % 5, 0);
      EXPECT_GE(o.X, 65);
      EXPECT_LE(o.X, 345);
      EXPECT_GE(o.Y, 120);
      EXPECT_LE(o.Y, 245);
    } else {
      small += 1;
      // The small letters have a grid of their own: 379 + 52 * 7 = 743 across and 158 + 6 * 15 =
      // 248 down.
      EXPECT_EQ((o.X - 379) % 7, 0);
      EXPECT_GE(o.X, 379);
      EXPECT_LE(o.X, 743);
      EXPECT_EQ((o.Y - 158) % 15, 0);
      EXPECT_GE(o.Y, 158);
      EXPECT_LE(o.Y, 248);
    }
  }
  EXPECT_GT(large, 10);
  EXPECT_GT(small, 30);
}

TEST(Transitions, MainMenuHasTheBackgroundAndTheBackdropFrom599Down) {
  TestGame t;
  t.StartUp();
  const Game& g = t.g;
  EXPECT_EQ(g.GameMode, kModeMainMenu);
  EXPECT_EQ(g.WorldObjects[1].Category, kCatScenery);
  EXPECT_EQ(g.WorldObjects[1].Family, 1);
  EXPECT_EQ(g.WorldObjects[1].DrawLayer, 1);
  // Only the background counts as placed; the rocks, set from the high end of the slots, leave
  // this at 1.
  EXPECT_EQ(g.PlacedCount, 1);
  EXPECT_EQ(g.CursorFloor, 1);
  ExpectBackdrop(g, 599);
  ASSERT_EQ(t.machine.music.log, (std::vector<std::string>{"stop", kMenuMusic}));
}

TEST(Transitions, HighscoreScreensPlaceTheBackdropFrom1199Down) {
  TestGame t;
  t.StartUp();
  ShowHighscores(t.g);
  EXPECT_EQ(t.g.GameMode, kModeHighscores);
  EXPECT_EQ(t.g.CursorFloor, 1);
  ExpectBackdrop(t.g, 1199);
  // Entered straight from the list, whose rocks fill the same slots: the new backdrop must replace
  // them and come out the same.
  ShowHighscoreEntry(t.g);
  EXPECT_EQ(t.g.GameMode, kModeHighscoreEntry);
  ExpectBackdrop(t.g, 1199);
}

TEST(Transitions, HelpInfoAndCodeHaveOnlyTheBackground) {
  void (*shows[])(Game&) = {ShowHelp, ShowInfo, ShowLevelCode};
  for (auto show : shows) {
    TestGame t;
    t.StartUp();
    show(t.g);
    // StartUp left the main menu's rocks in the world, so 0 shows that the reset removed them.
    EXPECT_EQ(Backdrop(t.g).size(), 0u);
    EXPECT_EQ(t.g.WorldObjects[1].HitPoints, 1);
  }
}

TEST(Transitions, EveryResetClearsTheMenuAndTypingState) {
  void (*shows[])(Game&) = {ShowMainMenu,   ShowHelp,           ShowInfo,
                            ShowHighscores, ShowHighscoreEntry, ShowLevelCode};
  for (auto show : shows) {
    TestGame t;
    t.StartUp();
    // From here on every checked field gets a value other than its reset value; otherwise a reset
    // that skipped it would go unnoticed. The started level supplies the status bar that must be
    // gone afterwards.
    SetNewGameValues(t.g);
    StartLevel(t.g, 8);
    t.g.PlayerSlot = 3;
    t.g.MenuCursor = t.g.MenuCursorShown = 4;
    t.g.MenuChoice = 2;
    t.g.MenuKeyDelay = 0;
    t.g.CommandBuffer = "AB";
    t.g.ArgumentBuffer = "3";
    t.g.CommandTarget = 2;
    t.g.KeyIdleTicks = 40;
    t.g.TypedCount = 3;
    t.g.NameBuffer = "OLD";
    t.g.CodeBuffer = "123";
    show(t.g);
    const Game& g = t.g;
    EXPECT_EQ(g.MenuCursor, 1);
    EXPECT_EQ(g.MenuCursorShown, 1);
    EXPECT_EQ(g.MenuChoice, 0);
    EXPECT_EQ(g.MenuKeyDelay, 12);
    EXPECT_EQ(g.CommandBuffer, "");
    EXPECT_EQ(g.ArgumentBuffer, "");
    EXPECT_EQ(g.CommandTarget, 1);
    EXPECT_EQ(g.KeyIdleTicks, 0);
    EXPECT_EQ(g.TypedCount, 0);
    EXPECT_EQ(g.PlayerSlot, kNoShip);
    EXPECT_EQ(CountLive(g, kCatStatusBar), 0);  // the level is gone
    // Each typing buffer is emptied only by the screen that types into it; the other screens leave
    // it as it was.
    EXPECT_EQ(g.NameBuffer, show == ShowHighscoreEntry ? "" : "OLD");
    EXPECT_EQ(g.CodeBuffer, show == ShowLevelCode ? "" : "123");
  }
}

TEST(Transitions, MenuMusicStartsOnlyFromStartupPlayEntryAndStatistics) {
  struct Case {
    int from;
    bool restarts;
  };
  // Name entry has its own music and statistics stops it, so coming from there the menu starts its
  // piece again. Help, info, list and code let the menu's music play on, and a restart would make
  // it jump back to the beginning.
  const Case cases[] = {{kModePlay, true},       {kModeHighscoreEntry, true},
                        {kModeStatistics, true}, {kModeHelp, false},
                        {kModeInfo, false},      {kModeHighscores, false},
                        {kModeLevelCode, false}, {kModeMainMenu, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    TestGame t;
    t.StartUp();
    t.machine.music.log.clear();
    // Setting the mode by hand is enough, as the mode being left decides about the music.
    t.g.GameMode = c.from;
    ShowMainMenu(t.g);
    if (c.restarts)
      EXPECT_EQ(t.machine.music.log, (std::vector<std::string>{"stop", kMenuMusic}));
    else
      EXPECT_TRUE(t.machine.music.log.empty());
  }
}

TEST(Transitions, EntryHasItsOwnMusicAndStatisticsIsSilent) {
  TestGame t;
  t.StartUp();
  t.machine.music.log.clear();
  ShowHighscoreEntry(t.g);
  EXPECT_EQ(t.machine.music.log, (std::vector<std::string>{"stop", "play musik/2k.mid"}));
  t.machine.music.log.clear();
  // None of these four touches the music, even though the name entry's piece is the one playing.
  ShowHelp(t.g);
  ShowInfo(t.g);
  ShowHighscores(t.g);
  ShowLevelCode(t.g);
  EXPECT_TRUE(t.machine.music.log.empty());
  ShowLevelStatistics(t.g);
  EXPECT_EQ(t.machine.music.log, (std::vector<std::string>{"stop"}));
}

TEST(Transitions, StatisticsKeepsTheLevelsSceneryAndHostiles) {
  TestGame t;
  t.StartUp();
  SetNewGameValues(t.g);
  StartLevel(t.g, 1);
  PlacePlayerShip(t.g, 400, 300);
  // The pickup and the ship are there to be removed; the status bar, the scenery and the three
  // targets must stay.
  const int pickup = SpawnPickup(t.g, 1);
  t.g.ShotsFired = 0;  // no shot fired: the ratio is 0, not a fault
  t.g.ShotsHit = 0;
  t.g.LevelStartScore = 100;
  t.g.LevelEndScore = 2600;
  t.g.LevelStartTime = 0.99;  // across midnight
  t.g.LevelEndTime = 0.01;
  // A shield key still held from play must not carry over and confirm the new screen.
  t.g.ShieldKeyDown = 1;
  ShowLevelStatistics(t.g);
  const Game& g = t.g;
  EXPECT_EQ(g.GameMode, kModeStatistics);
  EXPECT_EQ(g.HitRatio, 0);
  EXPECT_EQ(g.LevelPoints, 2500);
  // The end lies before the start, so a day is added: 0.01 - 0.99 + 1 = 0.02. The tolerance
  // absorbs the rounding of the doubles.
  EXPECT_NEAR(g.LevelTime, 0.02, 1e-12);
  EXPECT_EQ(g.StatsState, 0);
  EXPECT_EQ(g.StatsDelay, 100);
  EXPECT_EQ(g.ShieldKeyDown, 0);
  EXPECT_EQ(g.RespawnDelay, 50);
  EXPECT_EQ(g.PlayerSlot, kNoShip);
  EXPECT_EQ(g.WorldObjects[pickup].HitPoints, 0);
  EXPECT_EQ(CountLive(g, kCatCraft), 0);
  EXPECT_EQ(CountLive(g, kCatStatusBar), 1);
  EXPECT_EQ(CountLive(g, kCatScenery), 1);
  EXPECT_EQ(CountLive(g, kCatTarget), 3);
  EXPECT_EQ(g.PlacedCount, 3);  // unchanged: the ship had taken slot 3
  EXPECT_EQ(g.CursorFloor, 2);
}

TEST(Transitions, HitRatioTruncates) {
  TestGame t;
  t.g.ShotsFired = 3;
  t.g.ShotsHit = 2;
  ShowLevelStatistics(t.g);
  // 2 * 100 / 3 is 66.67, and rounding would give 67.
  EXPECT_EQ(t.g.HitRatio, 66);
}

}  // namespace

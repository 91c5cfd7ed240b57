// The end of every game, as the core reports it to whoever drives the tick.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "levels/level_start.h"
#include "replay/script.h"
#include "replay/script_player.h"
#include "run_helpers.h"
#include "screens/transitions.h"

namespace {

// The road to a name entered (level 25 by its code, every ship lost) with a
// table of -1 points, which any score beats: one game, ended by its last ship.
TEST(GameEnds, TheRoadToANameEntryReportsOneGameOver) {
  std::istringstream in(ReadFile(std::string(ZANDROK_SOURCE_DIR) + "/tests/name-entry.txt"));
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript(in, script, error)) << error;
  script.highscores.emplace().scores.fill(-1);
  TestGame t(script.seed.value_or(1));
  UseScriptTable(script, t.g);
  ScriptPlayer player(script.events);
  std::vector<GameEnd> ends;
  const long end = ScriptEnd(script).value_or(0);
  for (long tick = 0; tick < end; ++tick) {
    player.Before(tick, t.g, t.machine.held);
    t.Tick();
    ends.insert(ends.end(), t.g.GameEnds.begin(), t.g.GameEnds.end());
    t.g.GameEnds.clear();
  }
  ASSERT_EQ(ends.size(), 1u);
  const GameEnd& e = ends[0];
  EXPECT_EQ(e.tick, 1111);  // the C held from tick 1110 confirms the game over
  EXPECT_EQ(e.score, 0);
  EXPECT_EQ(e.level, 25);
  EXPECT_EQ(e.start_level, 25);
  EXPECT_EQ(e.how, GameEndHow::LastShipLost);
  EXPECT_EQ(e.cheat, kNoCheat);
  EXPECT_TRUE(e.name_entry);
  EXPECT_EQ(t.g.GameMode, kModeMainMenu);
  EXPECT_EQ(t.g.HighscoreNames[1], "ROAD");
}

// Escape leaves a game in play and between two levels; on the menus there is
// no game to leave.
TEST(GameEnds, EscapeLeavesTheGameOnlyWhereOneIsOn) {
  struct Case {
    const char* where;
    int32_t mode;
    size_t ends;
  };
  const Case cases[] = {
      {"in play", kModePlay, 1},
      {"on the statistics screen", kModeStatistics, 1},
      {"on the main menu", kModeMainMenu, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    TestGame t;
    t.StartUp();
    StartNewGame(t.g, 7);
    t.g.CheatUsed = kCheatBoost;
    if (c.mode == kModeStatistics) ShowLevelStatistics(t.g);
    if (c.mode == kModeMainMenu) ShowMainMenu(t.g);
    t.g.MenuKeyDelay = 0;
    t.g.Score = 4321;
    t.Hold(Key::Escape);
    t.Tick(2);  // a held key is seen from the tick after the one that read it
    EXPECT_EQ(t.g.GameMode, kModeMainMenu);
    ASSERT_EQ(t.g.GameEnds.size(), c.ends);
    if (c.ends == 0) continue;
    const GameEnd& e = t.g.GameEnds[0];
    EXPECT_EQ(e.how, GameEndHow::Left);
    EXPECT_EQ(e.score, t.g.Score);  // the statistics screen may have paid a bonus since
    EXPECT_EQ(e.level, 7);
    EXPECT_EQ(e.start_level, 7);
    EXPECT_EQ(e.cheat, kCheatBoost);
    EXPECT_FALSE(e.name_entry);
  }
  // A new game starts without the last one's cheat.
  TestGame t;
  t.g.CheatUsed = kCheatNewGame;
  StartNewGame(t.g, 1);
  EXPECT_EQ(t.g.CheatUsed, kNoCheat);
  EXPECT_EQ(t.g.GameStartLevel, 1);
}

}  // namespace

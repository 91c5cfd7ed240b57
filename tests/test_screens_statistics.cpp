// The level statistics screen: its rows, the six bonuses at their thresholds,
// the counting into the score and when the shield key is accepted.
#include <gtest/gtest.h>

#include <string>

#include "flow_helpers.h"
#include "levels/level_start.h"
#include "screens/screens.h"
#include "screens/transitions.h"

namespace {

// The game's times are fractions of a day, so one second is 1/86400 and 180 * kSecond is three
// minutes.
constexpr double kSecond = 1.0 / 86400;

// A finished level whose values earn no bonus at all, each one right at its
// threshold; a case then changes one value.
struct Stats : TestGame {
  explicit Stats(int level = 4) {
    StartUp();
    SetNewGameValues(g);
    StartLevel(g, level);
    // These values must be set after SetNewGameValues and StartLevel, since starting a level sets
    // fields such as LevelStartScore itself.
    g.ShotsFired = 100;
    g.ShotsHit = 10;  // 10 per cent
    g.LivesCollected = 5;
    g.LivesLost = 1;
    g.MaxPower = 7;
    g.EnemiesDestroyed = 4;
    g.LevelStartScore = 1000;
    g.LevelEndScore = 21000;  // 20000 points
    g.LevelStartTime = 0.5;
    g.LevelEndTime = 0.5 + 180 * kSecond;
    g.Score = 21000;
  }
  void Open() { ShowLevelStatistics(g); }
  // One tick of the screen alone.
  void Run(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // Emptied before each tick, so after Run(n) the log holds the texts of the last tick only.
      g.TextLog.clear();
      StatisticsTick(g);
    }
  }
};

TEST(Statistics, BonusesAtTheirThresholds) {
  struct Case {
    const char* name;
    void (*change)(Game&);
    int bonus, points;
  };
  const Case cases[] = {
      {"none", [](Game&) {}, 0, 0},
      {"hit ratio 11", [](Game& g) { g.ShotsHit = 11; }, 1, 4000},
      {"six lives collected", [](Game& g) { g.LivesCollected = 6; }, 2, 2000},
      {"no life lost", [](Game& g) { g.LivesLost = 0; }, 3, 3000},
      {"20001 points", [](Game& g) { g.LevelEndScore = 21001; }, 4, 1000},
      {"power 8", [](Game& g) { g.MaxPower = 8; }, 5, 1000},
      {"179 seconds", [](Game& g) { g.LevelEndTime = 0.5 + 179 * kSecond; }, 6, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stats s;
    c.change(s.g);
    s.Open();
    s.Run();  // decides and counts the first 10 points at once
    for (int b = 1; b <= 6; ++b)
      EXPECT_EQ(s.g.LevelBonuses[b], b == c.bonus ? c.points - 10 : 0) << "bonus " << b;
    EXPECT_EQ(s.g.Score, 21000 + (c.bonus ? 10 : 0));
    EXPECT_EQ(s.g.StatsState, c.bonus ? 1 : 2);
    // The rows are drawn before the tick counts on, so this second tick still shows what the first
    // one left: a bonus of 4000 appears as "+ 3990".
    s.Run();
    // Entry 0 is unused, as bonuses count from 1. Each y is that of the statistics row the bonus
    // belongs to; 320 is skipped because the row of destroyed enemies earns none.
    const int rows[] = {0, 220, 240, 260, 280, 300, 340};
    for (int b = 1; b <= 6; ++b) {
      if (b == c.bonus)
        EXPECT_TRUE(
            HasTextAt(s.g, "+ " + std::to_string(c.points - 10), 700, rows[b], kAlignRight, 4));
      else
        EXPECT_TRUE(HasTextAt(s.g, "+ 0", 700, rows[b], kAlignRight, 3)) << "bonus " << b;
    }
  }
}

TEST(Statistics, ShowsTheLevelsRows) {
  Stats s(9);
  s.g.ShotsHit = 11;
  s.g.LevelEndTime = 0.5 + 179 * kSecond;
  s.g.Lives = 2;
  s.Open();
  s.Run();
  const Game& g = s.g;
  EXPECT_TRUE(HasTextAt(g, "Statistik", 400, 80, kAlignCentre, 4));
  EXPECT_TRUE(HasTextAt(g, "Level   9", 0, 10, kAlignLeft, 2));
  EXPECT_TRUE(HasTextAt(g, "2", 780, 30, kAlignRight, 2));
  EXPECT_TRUE(HasTextAt(g, "FP ", 0, 30, kAlignLeft, 2));
  EXPECT_TRUE(HasTextAt(g, "0", 150, 30, kAlignRight, 2));
  const std::pair<const char*, std::string> rows[] = {
      {"Anzahl Schuesse", "100"},     {"Anzahl Treffer", "11"},
      {"Trefferquote", "11 Prozent"}, {"Eingesammelte Leben", "5"},
      {"Verlorene Leben", "1"},       {"Punkte in diesem Level", "20000"},
      {"Maximale Power", "7"},        {"Vernichtete Gegner", "4"},
      {"Zeit", "00:02:59"},
  };
  int y = 180;
  for (const auto& [label, value] : rows) {
    EXPECT_TRUE(HasTextAt(g, label, 100, y, kAlignLeft, 3)) << label;
    EXPECT_TRUE(HasTextAt(g, value, 600, y, kAlignRight, 3)) << value;
    y += 20;
  }
  EXPECT_EQ(FindText(g, "Spiel beendet !!!"), nullptr);
}

TEST(Statistics, ShieldKeyOnlyAfterCountingAndTheDelay) {
  Stats s(4);
  s.g.MaxPower = 8;  // one bonus of 1000: counted in 100 ticks
  s.Open();
  s.g.ShieldKeyDown = 1;
  // The key is down from the start and must have no effect yet. Counting 1000 in steps of 10 takes
  // ticks 1 to 100, so tick 148 is the 48th after it and still too early.
  s.Run(148);
  EXPECT_EQ(s.g.GameMode, kModeStatistics);
  EXPECT_EQ(s.g.StatsState, 2);
  EXPECT_TRUE(HasTextAt(s.g, "Bitte Schildtaste >>C<< druecken", 400, 500, kAlignCentre, 4));
  EXPECT_EQ(s.g.Score, 22000);
  s.g.ShieldKeyDown = 1;
  s.Run();  // the 49th tick after the last one that counted
  EXPECT_EQ(s.g.GameMode, kModePlay);
  EXPECT_EQ(s.g.CurrentLevel, 5);
  // The next level measures its points from the score with the bonus in it, so the bonus does not
  // count again as points of level 5.
  EXPECT_EQ(s.g.LevelStartScore, 22000);
}

TEST(Statistics, WithoutBonusTheKeyIsTakenFromTheHundredthTick) {
  Stats s(4);
  s.Open();
  s.g.ShieldKeyDown = 1;
  s.Run(99);
  EXPECT_EQ(s.g.GameMode, kModeStatistics);
  s.Run();
  EXPECT_EQ(s.g.GameMode, kModePlay);
  EXPECT_EQ(s.g.Score, 21000);
}

TEST(Statistics, BonusesLeftByAnEarlierScreenAreNotPaid) {
  Stats s(4);
  // Paying these out would add 1000 and end at 22000. At 10 points a tick that takes at most 100
  // ticks, so the 120 below would show it.
  s.g.LevelBonuses = {0, 500, 500, 0, 0, 0, 0};  // left counting with Escape
  s.Open();
  s.Run(120);
  EXPECT_EQ(s.g.Score, 21000);
}

TEST(Statistics, AfterLevelTwentyFiveTheGameEnds) {
  struct Case {
    int score, fifth, mode;
  };
  // The score has to beat the fifth place: 21000 against 20999 leads to the name entry, while a
  // tie goes back to the main menu.
  const Case cases[] = {{21000, 20999, kModeHighscoreEntry}, {21000, 21000, kModeMainMenu}};
  for (const Case& c : cases) {
    Stats s(25);
    s.Open();
    s.g.HighscoreScores[5] = c.fifth;
    s.g.Score = c.score;
    s.Run(100);
    EXPECT_TRUE(HasTextAt(s.g, "Spiel beendet !!!", 400, 420, kAlignCentre, 4));
    s.g.ShieldKeyDown = 1;
    s.Run();
    EXPECT_EQ(s.g.GameMode, c.mode);
    // Exactly one end may be reported, and its name_entry has to agree with the screen that
    // follows.
    ASSERT_EQ(s.g.GameEnds.size(), 1u);
    EXPECT_EQ(s.g.GameEnds[0].how, GameEndHow::FinalLevelCleared);
    EXPECT_EQ(s.g.GameEnds[0].level, 25);
    EXPECT_EQ(s.g.GameEnds[0].score, c.score);
    EXPECT_EQ(s.g.GameEnds[0].name_entry, c.mode == kModeHighscoreEntry);
  }
}

TEST(Statistics, LevelTimeIsWrittenAsAClock) {
  EXPECT_EQ(FormatLevelTime(0), "00:00:00");
  // 179/86400 has no exact binary value, so dropping the part second must not let a rounding error
  // turn 59 into 58.
  EXPECT_EQ(FormatLevelTime(179 * kSecond), "00:02:59");
  EXPECT_EQ(FormatLevelTime(179.6 * kSecond), "00:02:59");  // a part second is dropped
  EXPECT_EQ(FormatLevelTime((3600 + 61) * kSecond), "01:01:01");
}

}  // namespace

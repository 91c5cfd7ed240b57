// The highscore list and the name-entry screen: the insertion of a new score
// (an equal score goes below) and how the places are shown.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "flow_helpers.h"
#include "run_helpers.h"
#include "screens/screens.h"
#include "screens/transitions.h"

namespace {

// Drives the highscore list and the name entry through a started game and checks the mode, the
// table and the queued texts after each step. Each test builds a fresh game whose five places hold
// 5000 down to 1000, so no table carries over between tests or cases. A Show call switches the
// screen at once, while insertion and drawing wait for a tick, so most tests set the score or
// result first, then show, tick and compare. Places count from 1.
struct Table : TestGame {
  Table() {
    StartUp();
    const char* names[] = {"", "ANNA", "BERT", "CARL", "DORA", "EMIL"};
    for (int i = 1; i <= 5; ++i) {
      g.HighscoreScores[i] = 6000 - 1000 * i;  // 5000 .. 1000
      g.HighscoreNames[i] = names[i];
    }
  }
};

TEST(HighscoreList, ShowsTheFivePlaces) {
  Table t;
  ShowHighscores(t.g);  // the file is missing: the table stays
  t.Tick();
  EXPECT_TRUE(HasTextAt(t.g, "Highscore", 400, 340, kAlignCentre, 4));
  // The rows stand 20 apart, so place 5 is expected at 380 + 4 * 20 = 460.
  EXPECT_TRUE(HasTextAt(t.g, "1. ANNA...5000", 400, 380, kAlignCentre, 2));
  EXPECT_TRUE(HasTextAt(t.g, "5. EMIL...1000", 400, 460, kAlignCentre, 2));
  EXPECT_TRUE(HasTextAt(t.g, "~Ende~", 400, 500, kAlignCentre, 4));
  DXDraw1Click(t.g);
  t.Tick();
  EXPECT_EQ(t.g.GameMode, kModeMainMenu);
}

// The world table's line beneath the list: only while sending is on and a
// sent game was judged; a reason longer than the line's room is cut.
TEST(HighscoreList, TheWorldTablesLineBeneathIt) {
  const std::string reason =
      "the game ended at tick 5400 but at tick 6000 the session is on the statistics screen";
  struct Case {
    const char* what;
    WorldResult world;
    Language language;
    std::string line;  // empty: none shown
  };
  using S = WorldResult::Status;
  // The offline case carries a full ranking on purpose: with sending off, even a valid rank must
  // stay hidden. The long reason keeps its first 18 characters, "the game ended at ", followed by
  // three dots.
  const Case cases[] = {
      {"offline", {false, S::Ranked, 12, 3456, ""}, Language::German, ""},
      {"online, nothing judged yet", {true, S::None, 0, 0, ""}, Language::German, ""},
      {"ranked",
       {true, S::Ranked, 12, 3456, ""},
       Language::German,
       "Weltrangliste: Platz 12 von 3456"},
      {"ranked, English",
       {true, S::Ranked, 12, 3456, ""},
       Language::English,
       "World table: rank 12 of 3456"},
      {"rejected",
       {true, S::Rejected, 0, 0, "played by rules 2"},
       Language::English,
       "World table: not accepted - played by rules 2"},
      {"rejected at length",
       {true, S::Rejected, 0, 0, reason},
       Language::German,
       "Weltrangliste: nicht gewertet - the game ended at ..."},
      {"waiting for the server",
       {true, S::Waiting, 0, 0, ""},
       Language::English,
       "World table: waiting to send"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Table t;
    t.g.TextLanguage = c.language;
    t.g.World = c.world;
    ShowHighscores(t.g);
    t.Tick();
    const TextRecord* shown = nullptr;
    // The line is found by its height alone, between the fifth place at 460 and "~Ende~" at 500,
    // so a line with the wrong wording is still caught and printed.
    for (const TextRecord& r : t.g.TextLog)
      if (r.y == 480) shown = &r;
    if (c.line.empty()) {
      // The message after << is evaluated only when the check fails, and then shown is not null.
      EXPECT_EQ(shown, nullptr) << shown->text;
      continue;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(HasTextAt(t.g, c.line, 400, 480, kAlignCentre, 2)) << shown->text;
  }
}

TEST(HighscoreEntry, InsertsTheScoreBelowAnyEqualOne) {
  struct Case {
    int score;
    int place;
    std::array<int, 5> scores;
    std::array<const char*, 5> names;
  };
  // For 3500, CARL and DORA move down one place and EMIL drops out. 1000 only equals the last
  // place, so it would go below it: place 0, and the table is unchanged.
  const Case cases[] = {
      {9999, 1, {9999, 5000, 4000, 3000, 2000}, {"-", "ANNA", "BERT", "CARL", "DORA"}},
      {5000, 2, {5000, 5000, 4000, 3000, 2000}, {"ANNA", "-", "BERT", "CARL", "DORA"}},
      {3500, 3, {5000, 4000, 3500, 3000, 2000}, {"ANNA", "BERT", "-", "CARL", "DORA"}},
      {1001, 5, {5000, 4000, 3000, 2000, 1001}, {"ANNA", "BERT", "CARL", "DORA", "-"}},
      {1000, 0, {5000, 4000, 3000, 2000, 1000}, {"ANNA", "BERT", "CARL", "DORA", "EMIL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    Table t;
    t.g.Score = c.score;
    ShowHighscoreEntry(t.g);
    // A repeated insertion would show here: a second 3500 would push DORA out as well.
    t.Tick(3);  // inserted once, in the first tick
    EXPECT_EQ(t.g.HighscorePlace, c.place);
    EXPECT_EQ(t.g.HighscoreEntered, c.place > 0 ? 1 : 0);
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(t.g.HighscoreScores[i], c.scores[i - 1]) << i;
      EXPECT_EQ(t.g.HighscoreNames[i], c.names[i - 1]) << i;
    }
  }
}

TEST(HighscoreEntry, FramesThePlaceBeingNamed) {
  Table t;
  t.g.Score = 3500;
  ShowHighscoreEntry(t.g);
  t.Tick();
  EXPECT_TRUE(HasTextAt(t.g, "Highscoreeintrag", 400, 340, kAlignCentre, 4));
  EXPECT_TRUE(HasTextAt(t.g, "ANNA 5000", 400, 370, kAlignCentre, 2));
  // Place 3 stands at 370 + 2 * 20 = 410, in the larger style. The "-" holds the spot until
  // letters are typed, and those appear as capitals.
  EXPECT_TRUE(HasTextAt(t.g, "- 3500", 400, 410, kAlignCentre, 4));
  EXPECT_TRUE(HasTextAt(t.g, "<                 >", 400, 410, kAlignCentre, 4));
  EXPECT_TRUE(HasTextAt(t.g, "DORA 2000", 400, 450, kAlignCentre, 2));
  Type(t.g, "zoe");
  t.Tick();
  EXPECT_TRUE(HasTextAt(t.g, "ZOE 3500", 400, 410, kAlignCentre, 4));
}

TEST(HighscoreEntry, OnlyEnterLeaves) {
  Table t;
  t.g.Score = 9000;
  ShowHighscoreEntry(t.g);
  // Cleared so that a remaining delay cannot be the reason Escape has no effect.
  t.g.MenuKeyDelay = 0;
  t.Hold(Key::Escape);
  t.Tick(30);
  t.Hold(Key::Escape, false);
  DXDraw1Click(t.g);
  t.Tick();
  EXPECT_EQ(t.g.GameMode, kModeHighscoreEntry);
  // No tick follows, so Enter itself must change the mode.
  Type(t.g, "\r");
  EXPECT_EQ(t.g.GameMode, kModeMainMenu);
}

TEST(HighscoreEntry, EntersEvenWhenTheFileCannotBeRead) {
  Table t;
  const auto dir = TempDir("entry-dir");
  t.g.HighscoreFile = dir.string();  // a directory: unreadable as a file
  t.g.Score = 9000;
  ShowHighscoreEntry(t.g);
  EXPECT_EQ(t.g.GameMode, kModeHighscoreEntry);
  ShowHighscores(t.g);
  EXPECT_EQ(t.g.GameMode, kModeHighscores);
  std::filesystem::remove_all(dir);
}

}  // namespace

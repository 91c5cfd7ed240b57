// Typed characters: names on the entry screen, codes on the code screen and
// the typed-command buffers everywhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "flow_helpers.h"
#include "persist/highscore_file.h"
#include "run_helpers.h"
#include "screens/transitions.h"
#include "tick/text_entry.h"

namespace {

struct Entry : TestGame {
  Entry() {
    StartUp();
    g.Score = 700;
    ShowHighscoreEntry(g);
    Tick();  // the score takes place 1 of the empty table
  }
};

TEST(NameEntry, LettersAsCapitalsAtMostTen) {
  struct Case {
    const char* typed;
    const char* name;
  };
  const Case cases[] = {
      {"abc", "ABC"},
      {"Max-Mu_ster", "MAX-MU_STE"},  // ten characters, the rest ignored
      {"R2D2 x", "RD X"},             // digits are refused and do not count
      {"a\xFC"
       "b!",
       "AB"},                        // umlauts and signs too
      {"abcdefghijkl\bxyz", "XYZ"},  // Backspace empties the whole name
      {"abcdefghij1", "ABCDEFGHIJ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Entry e;
    Type(e.g, c.typed);
    EXPECT_EQ(e.g.NameBuffer, c.name);
    EXPECT_EQ(e.g.CommandBuffer, "");  // names do not reach the commands
  }
}

TEST(NameEntry, EnterStoresTheNameAndWritesTheFile) {
  const auto dir = TempDir("entry-write");
  Entry e;
  e.g.HighscoreFile = (dir / "groar.dat").string();
  Type(e.g, "Ida\r");
  EXPECT_EQ(e.g.GameMode, kModeMainMenu);
  EXPECT_EQ(e.g.HighscoreNames[1], "IDA");
  EXPECT_EQ(e.g.HighscoreScores[1], 700);
  TestGame other;
  ASSERT_TRUE(ReadHighscores(other.g, e.g.HighscoreFile));
  EXPECT_EQ(other.g.HighscoreNames[1], "IDA");
  EXPECT_EQ(other.g.HighscoreScores[1], 700);
}

TEST(NameEntry, EnterWithNoNameStoresKeinname) {
  const auto dir = TempDir("entry-noname");
  Entry e;
  e.g.HighscoreFile = (dir / "groar.dat").string();
  Type(e.g, "ab\b\r");
  EXPECT_EQ(e.g.HighscoreNames[1], "KEINNAME");
  EXPECT_TRUE(std::filesystem::exists(dir / "groar.dat"));
}

// Issue 15: a key press delivers the typed Enter before the tick that sees the
// key held, and by then the main menu's key delay blocks it.
TEST(NameEntry, ConfirmingPlaysTheSelectSoundOnce) {
  const auto dir = TempDir("entry-sound");
  Entry e;
  e.g.HighscoreFile = (dir / "groar.dat").string();
  Type(e.g, "Ida");
  e.Hold(Key::Enter);
  Type(e.g, "\r");
  std::vector<int> select_ticks;
  for (int i = 0; i < 30; ++i) {
    if (i == 5) e.Hold(Key::Enter, false);
    e.Tick();
    for (const auto& p : e.machine.sound.played)
      if (p.sound == SoundOfSlot(kSlotExplodeLarge)) select_ticks.push_back(i);
  }
  EXPECT_EQ(select_ticks, std::vector<int>{0});
  EXPECT_EQ(e.g.GameMode, kModeMainMenu);
  // Elsewhere a typed Enter is a refused command character, not a choice.
  TestGame t;
  t.StartUp();
  ShowLevelCode(t.g);
  Type(t.g, "\r");
  t.g.GameMode = kModeMainMenu;
  Type(t.g, "\r");
  EXPECT_EQ(t.g.SoundRequest[kSlotExplodeLarge], 0);
}

TEST(NameEntry, NoPlaceStoresNothingAndWritesNothing) {
  const auto dir = TempDir("entry-noplace");
  TestGame t;
  t.StartUp();
  for (int i = 1; i <= 5; ++i) t.g.HighscoreScores[i] = 1000;
  t.g.Score = 1000;
  t.g.HighscoreFile = (dir / "groar.dat").string();
  ShowHighscoreEntry(t.g);
  t.Tick();
  EXPECT_EQ(t.g.HighscorePlace, 0);
  Type(t.g, "x\r");
  EXPECT_EQ(t.g.GameMode, kModeMainMenu);
  EXPECT_FALSE(std::filesystem::exists(dir / "groar.dat"));
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(t.g.HighscoreNames[i], "");
}

TEST(CodeEntry, FiveDigitsAtMost) {
  struct Case {
    const char* typed;
    const char* code;
    int typed_count;  // grows past 5 only once the code is full
  };
  const Case cases[] = {
      {"123456", "12345", 6}, {"1a2b3", "123", 3}, {"99\b7", "7", 1},
      {"12345\b67", "67", 2}, {" -x", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TestGame t;
    t.StartUp();
    ShowLevelCode(t.g);
    Type(t.g, c.typed);
    EXPECT_EQ(t.g.CodeBuffer, c.code);
    EXPECT_EQ(t.g.TypedCount, c.typed_count);
  }
}

TEST(CommandTyping, CollectsCapitalsAndDigitsAndAnyKeyResetsTheIdleCount) {
  TestGame t;
  t.StartUp();
  t.g.KeyIdleTicks = 50;
  Type(t.g, "qx Boost-1_\xDF\r");
  EXPECT_EQ(t.g.CommandBuffer, "QX BOOST-1_");
  EXPECT_EQ(t.g.KeyIdleTicks, 0);
  t.g.KeyIdleTicks = 50;
  Type(t.g, "\xDF");  // refused, but still a key
  EXPECT_EQ(t.g.KeyIdleTicks, 0);
  t.g.CommandTarget = 2;
  Type(t.g, "5");
  EXPECT_EQ(t.g.ArgumentBuffer, "5");
}

}  // namespace

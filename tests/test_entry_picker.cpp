// Names and level codes picked with held keys, letter by letter, as a player
// with only a controller enters them; and typing beside it as it always was.
#include <gtest/gtest.h>

#include <string>

#include "flow_helpers.h"
#include "screens/screens.h"
#include "screens/transitions.h"

namespace {

// A game on an entry screen whose key delay has run out.
struct Picker : TestGame {
  explicit Picker(void (*show)(Game&)) {
    StartUp();
    g.Score = 700;  // place 1 of the empty table
    show(g);
    Tick();
    g.MenuKeyDelay = 0;
  }
  // Holds a key until the tick that reads it, then lets it go.
  void Press(Key k, int times = 1) {
    for (int i = 0; i < times; ++i) {
      Hold(k);
      Tick();
      g.MenuKeyDelay = 0;
      Tick();
      Hold(k, false);
    }
  }
};

struct NamePicker : Picker {
  NamePicker() : Picker(ShowHighscoreEntry) {}
};
struct CodePicker : Picker {
  CodePicker() : Picker(ShowLevelCode) {}
};

TEST(NamePicking, UpDownGoOnGoBackAndStartConfirm) {
  NamePicker p;
  EXPECT_EQ(p.g.EntryCursor, 1);
  p.Press(Key::Down, 4);  // from the empty place back through _ - and space to Z
  EXPECT_EQ(p.g.NameBuffer, "Z");
  p.Press(Key::X);  // A goes on
  p.Press(Key::Up, 15);
  EXPECT_EQ(p.g.NameBuffer, "ZO");
  p.Press(Key::Right);
  p.Press(Key::Up, 5);
  EXPECT_EQ(p.g.NameBuffer, "ZOE");
  EXPECT_EQ(p.g.EntryCursor, 3);
  EXPECT_EQ(p.g.TypedCount, 3);
  // The cursor's letter is drawn over the name line in a fill of its own.
  EXPECT_TRUE(HasTextAt(p.g, "ZOE 700", 400, 370, kAlignCentre, 4));
  EXPECT_TRUE(HasTextAt(p.g, "E", 400 - (7 * 15) / 2 - 15 + 2 * 15, 370, kAlignLeft, 5));

  p.Press(Key::C);  // B goes back, a letter stays what it is
  p.Press(Key::Up);
  p.Press(Key::Left);
  p.Press(Key::Left);  // not past the first place
  EXPECT_EQ(p.g.EntryCursor, 1);
  p.Press(Key::Up, 4);  // Z, space, -, _ and round to A: inside the name letters wrap
  EXPECT_EQ(p.g.NameBuffer, "APE");
  p.Press(Key::Right, 3);  // to the empty place after the name, no further
  EXPECT_EQ(p.g.EntryCursor, 4);
  p.Press(Key::Up);
  p.Press(Key::Down);  // the last letter turns empty again
  EXPECT_EQ(p.g.NameBuffer, "APE");
  EXPECT_EQ(p.g.TypedCount, 3);
  EXPECT_TRUE(HasTextAt(p.g, "_", 400 - (7 * 15) / 2 - 15 + 3 * 15, 370, kAlignLeft, 5));

  p.Press(Key::Enter);
  EXPECT_EQ(p.g.GameMode, kModeMainMenu);
  EXPECT_EQ(p.g.HighscoreNames[1], "APE");
  EXPECT_EQ(p.g.HighscoreScores[1], 700);
}

TEST(NamePicking, TenPlacesAndTypingCarriesOn) {
  NamePicker p;
  Type(p.g, "abcdefghij");
  p.Tick();  // the typing keys let go
  EXPECT_EQ(p.g.EntryCursor, 10);
  p.Press(Key::Right);  // the name is full
  EXPECT_EQ(p.g.EntryCursor, 10);
  p.Press(Key::Up);  // J to K: the tenth letter picked
  EXPECT_EQ(p.g.NameBuffer, "ABCDEFGHIK");
  p.Press(Key::Down, 2);
  EXPECT_EQ(p.g.NameBuffer, "ABCDEFGHII");
  // Shortened by the picker, the name takes typed letters again.
  for (int i = 0; i < 9; ++i) p.Press(Key::Down);
  EXPECT_EQ(p.g.NameBuffer, "ABCDEFGHI");
  EXPECT_EQ(p.g.TypedCount, 9);
  EXPECT_EQ(p.g.EntryCursor, 10);
  Type(p.g, "z");
  EXPECT_EQ(p.g.NameBuffer, "ABCDEFGHIZ");
  Type(p.g, "\b");
  EXPECT_EQ(p.g.NameBuffer, "");
  EXPECT_EQ(p.g.EntryCursor, 1);
}

// A typed X is a letter, not "go on"; a typed C is no "go back"; a key of
// the player's that both types and chooses (Space as "choose") types.
TEST(NamePicking, KeysThatTypedPickNothingUntilLetGo) {
  NamePicker p;
  Type(p.g, "ma");
  p.Hold(Key::X);  // the X key that types "x" is held as the fire key too
  Type(p.g, "x");
  p.Tick(30);
  EXPECT_EQ(p.g.NameBuffer, "MAX");
  EXPECT_EQ(p.g.EntryCursor, 4);
  p.Hold(Key::X, false);
  p.Hold(Key::C);
  Type(p.g, "c");
  p.Tick(30);
  p.Hold(Key::C, false);
  p.Hold(Key::Enter);
  Type(p.g, " ");
  p.Tick(30);
  p.Hold(Key::Enter, false);
  EXPECT_EQ(p.g.GameMode, kModeHighscoreEntry);
  EXPECT_EQ(p.g.NameBuffer, "MAXC ");
  EXPECT_EQ(p.g.EntryCursor, 6);
  // Once every key is let go the held keys pick again.
  p.Tick();
  p.Press(Key::Up);
  EXPECT_EQ(p.g.NameBuffer, "MAXC A");
}

int CodeOf(int level) {
  for (int code = 1; code <= 99999; ++code)
    if (LevelForCode(code) == level) return code;
  return 0;
}

TEST(CodePicking, GoOnTakesTheCursorIntoTheCodeAndStartTriesIt) {
  CodePicker p;
  // The arrows are the prompt's menu's until "go on".
  p.Press(Key::Down);
  EXPECT_EQ(p.g.MenuCursor, 2);
  EXPECT_EQ(p.g.EntryCursor, 0);
  p.Press(Key::X);
  EXPECT_EQ(p.g.EntryCursor, 1);
  EXPECT_EQ(p.g.MenuCursor, 1);  // Start then tries the code
  EXPECT_TRUE(HasTextAt(p.g, "_", 310 + 5 * 15, 340, kAlignLeft, 4));
  p.Press(Key::Down);   // the empty place starts at 9
  p.Press(Key::Up, 2);  // past 9 the last digit turns empty, then 0
  EXPECT_EQ(p.g.CodeBuffer, "0");
  p.Press(Key::C);  // back from the first place: the arrows are the menu's again
  EXPECT_EQ(p.g.EntryCursor, 0);
  p.Press(Key::Right);

  // A wrong code says so and leaves the cursor at the code's start.
  p.Press(Key::Enter);
  EXPECT_EQ(p.g.GameMode, kModeLevelCode);
  EXPECT_EQ(p.g.CodeBuffer, "");
  EXPECT_EQ(p.g.EntryCursor, 1);
  EXPECT_EQ(p.g.FloatingTexts[1].Text, "Falscher Code !");

  const std::string code = std::to_string(CodeOf(13));
  for (char digit : code) {
    p.Press(Key::Up, digit - '0' + 1);
    p.Press(Key::Right);
  }
  EXPECT_EQ(p.g.CodeBuffer, code);
  p.Press(Key::Enter);
  EXPECT_EQ(p.g.GameMode, kModePlay);
  EXPECT_EQ(p.g.CurrentLevel, 13);
}

TEST(CodePicking, TypedDigitsAndTheMenuWorkAsBefore) {
  CodePicker p;
  Type(p.g, "12");
  p.Tick();
  EXPECT_TRUE(HasTextAt(p.g, "     12", 310, 340, kAlignLeft, 5));
  EXPECT_EQ(FindText(p.g, "_"), nullptr);  // no cursor until "go on"
  p.Press(Key::Right);
  Type(p.g, "3");
  EXPECT_EQ(p.g.CodeBuffer, "123");
  EXPECT_EQ(p.g.EntryCursor, 4);
  p.Tick();
  EXPECT_TRUE(HasTextAt(p.g, "_", 310 + 8 * 15, 340, kAlignLeft, 4));
  p.Press(Key::Left, 4);
  p.Press(Key::Down);
  EXPECT_EQ(p.g.MenuCursor, 2);
  p.Press(Key::Enter);
  EXPECT_EQ(p.g.GameMode, kModeMainMenu);
}

}  // namespace

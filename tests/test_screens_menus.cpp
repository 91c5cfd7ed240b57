// The main menu, the level-code screen and the help and info pages: their
// items and markers, the cursor sound, clicks, and where each choice leads.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "flow_helpers.h"
#include "screens/key_lines.h"
#include "screens/screens.h"
#include "screens/transitions.h"

namespace {

// A game at the main menu whose key delay has run out.
struct Menu : TestGame {
  Menu() {
    StartUp();
    Tick(12);
  }
  // Holds a menu key for one tick in which it is read, then lets it go.
  void Press(Key k) {
    Hold(k);
    Tick();  // the key reaches the snapshot
    // Clearing the delay between the two ticks lets the second one act on the key whatever delay
    // the screen still has. The release comes after that tick, so checks behind a Press look at
    // the frame in which the key was read.
    g.MenuKeyDelay = 0;
    Tick();  // and is read
    Hold(k, false);
  }
};

// Entry i is menu item i + 1, since MenuCursor counts from 1. kMainY runs parallel to this list,
// so an item added to one needs its row in the other.
const char* const kMainItems[] = {
    "Spiel starten", "Start bei Level X", "Highscores", "Hilfe", "Info", "Ende"};
const int kMainY[] = {380, 400, 420, 440, 460, 500};

TEST(MainMenu, SixItemsWithTheHighlightedOneBetweenMarkers) {
  for (int cursor = 1; cursor <= 6; ++cursor) {
    SCOPED_TRACE(cursor);
    Menu m;
    m.g.MenuCursor = cursor;
    m.g.MenuCursorShown = cursor;
    m.Tick();
    EXPECT_TRUE(HasTextAt(m.g, "Hauptmenue", 400, 320, kAlignCentre, 4));
    EXPECT_TRUE(HasTextAt(m.g, "WWW.ZANDROK.EXAMPLE.ORG", 400, 20, kAlignCentre, 3));
    for (int i = 0; i < 6; ++i) {
      const std::string item = kMainItems[i];
      if (i + 1 == cursor) {
        EXPECT_TRUE(HasTextAt(m.g, "~" + item + "~", 400, kMainY[i], kAlignCentre, 4));
        // The marked line contains the plain item, so this holds only because FindText compares
        // whole texts: with the cursor on 6, "~Ende~" must not count as "Ende".
        EXPECT_EQ(FindText(m.g, item), nullptr);
      } else {
        EXPECT_TRUE(HasTextAt(m.g, item, 400, kMainY[i], kAlignCentre, 2));
      }
    }
  }
}

TEST(MainMenu, CursorStaysInRangeAndSoundsOnlyWhenItMoves) {
  Menu m;
  const int rakete = SoundByName("rakete3.wav");
  auto cursor_sounds = [&] {
    int n = 0;
    for (const auto& p : m.machine.sound.played) n += p.sound == rakete;
    return n;
  };
  m.Press(Key::Up);  // already at the top
  EXPECT_EQ(m.g.MenuCursor, 1);
  EXPECT_EQ(cursor_sounds(), 0);
  m.Press(Key::Down);
  EXPECT_EQ(m.g.MenuCursor, 2);
  EXPECT_EQ(cursor_sounds(), 1);
  EXPECT_NE(FindText(m.g, "~Start bei Level X~"), nullptr);
  // A value past the last item is written straight into the game. The next tick must pull 9 back
  // to 6 and already draw the markers there.
  m.g.MenuCursor = 9;
  m.Tick();
  EXPECT_EQ(m.g.MenuCursor, 6);
  EXPECT_NE(FindText(m.g, "~Ende~"), nullptr);
}

// The second tick of Press both takes the Enter and draws the page. The marked "~Ende~" tells the
// screens apart, because with the cursor on 4 the main menu shows its "Ende" without markers.
TEST(MainMenu, HilfeShowsTheHelpPageInTheSameTick) {
  Menu m;
  m.g.MenuCursor = 4;
  m.Press(Key::Enter);
  EXPECT_EQ(m.g.GameMode, kModeHelp);
  EXPECT_TRUE(HasTextAt(m.g, "Hilfe", 400, 40, kAlignCentre, 4));
  EXPECT_NE(FindText(m.g, "~Ende~"), nullptr);
  EXPECT_NE(FindText(m.g, "Steuerung"), nullptr);
}

TEST(MainMenu, EachChoiceLeadsToItsScreen) {
  struct Case {
    int item, mode;
  };
  // Item 6 is left out because it asks to quit instead of leading to another mode; the next test
  // covers it.
  const Case cases[] = {
      {1, kModePlay}, {2, kModeLevelCode}, {3, kModeHighscores}, {4, kModeHelp}, {5, kModeInfo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Menu m;
    // Score and lives look like those of a lost game, so item 1 has to reset them to 0 and 3
    // itself. With MenuChoice already set, MainMenuTick can be called directly, without a key
    // press or a full tick.
    m.g.Score = 50;
    m.g.Lives = 0;
    m.g.MenuCursor = c.item;
    m.g.MenuChoice = c.item;
    MainMenuTick(m.g);
    EXPECT_EQ(m.g.GameMode, c.mode);
    if (c.mode == kModePlay) {
      EXPECT_EQ(m.g.CurrentLevel, 1);
      EXPECT_EQ(m.g.Score, 0);
      EXPECT_EQ(m.g.Lives, 3);
    }
  }
}

TEST(MainMenu, EndQuitsAtTheEndOfTheTickAndAClickChooses) {
  Menu m;
  m.g.MenuCursor = 6;
  DXDraw1Click(m.g);
  m.Tick();
  EXPECT_EQ(m.g.QuitRequested, 1);
  EXPECT_NE(FindText(m.g, "~Ende~"), nullptr);  // the last frame is drawn
}

// A click on a highlighted item that opens a page is that page's to show:
// the page runs in the same tick and must not take the click as its "back".
TEST(MainMenu, AClickOpensThePageItChooses) {
  const struct {
    int item;
    int mode;
  } cases[] = {{3, kModeHighscores}, {4, kModeHelp}, {5, kModeInfo}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    Menu m;
    m.g.MenuCursor = c.item;
    DXDraw1Click(m.g);
    m.Tick();
    EXPECT_EQ(m.g.GameMode, c.mode);
    // The second tick catches a click that is still pending after the page's first run and would
    // then lead back.
    m.Tick();
    EXPECT_EQ(m.g.GameMode, c.mode);  // and stays there
  }
}

TEST(MainMenu, ReturningFromHelpKeepsTheMusic) {
  Menu m;
  m.g.MenuCursor = 4;
  m.Press(Key::Enter);
  ASSERT_EQ(m.g.GameMode, kModeHelp);
  // Taken only once the help page is open, so music calls made on the way there do not count,
  // while one made on the way back would raise the size.
  const size_t calls = m.machine.music.log.size();
  DXDraw1Click(m.g);  // any click chooses "Ende"
  m.Tick();
  EXPECT_EQ(m.g.GameMode, kModeMainMenu);
  EXPECT_EQ(m.machine.music.log.size(), calls);
}

TEST(HelpPage, KeyLinesLineUpOnTheirEqualsSign) {
  Menu m;
  ShowHelp(m.g);
  m.Tick();
  int key_lines = 0;
  for (const TextRecord& r : m.g.TextLog) {
    // With start position 0, rfind can match only at the front, so this is a starts-with test.
    if (r.text.rfind("Taste <<", 0) != 0) continue;
    key_lines += 1;
    // Each line is centred on x 400 by itself, so the "=" signs stand under each other only if all
    // lines are equally long. "Taste <<Nach oben>>" takes 19 characters, three spaces follow, and
    // the "=" lands at index 22.
    EXPECT_EQ(r.text.size(), 53u) << r.text;
    EXPECT_EQ(r.text.find('='), 22u) << r.text;
    EXPECT_EQ(r.style, 2);
    EXPECT_EQ(r.align, kAlignCentre);
  }
  // Without this count the loop would also pass on a page that has no key lines.
  EXPECT_EQ(key_lines, 8);
  EXPECT_TRUE(HasTextAt(m.g, "Ziel", 400, 400, kAlignCentre, 3));
  // The literal is split after \xFC because a hex escape takes in every hex digit that follows,
  // and the "c" of "ckt" is one.
  EXPECT_TRUE(HasTextAt(m.g,
                        "Solange die Schildtaste gedr\xFC"
                        "ckt wird, kann das",
                        400, 320, kAlignCentre, 2));
}

// A player's own keys stand in the key lines, as the large font can draw
// them, the "=" in its column while the names leave room; the default keys
// keep their lines.
TEST(HelpPage, ShowsThePlayersOwnKeys) {
  Menu m;
  m.g.KeyNames[static_cast<int>(Key::X)] = {"X", "Left Ctrl"};
  m.g.KeyNames[static_cast<int>(Key::Down)] = {"Keypad 2", "S"};
  m.g.KeyNames[static_cast<int>(Key::C)] = {"#"};
  m.g.KeyNames[static_cast<int>(Key::Right)] = {"AudioFastForward", "Keypad MemSubtract"};
  ShowHelp(m.g);
  m.Tick();
  // Every line stays 53 characters long. "<<Keypad 2>>/<<S>>" takes 18, so it reaches column 22
  // only without "Taste ", and its description fills the rest of the line. For Key::Right the
  // second name finds no room and is left out. The names of Key::X end at 25, so the "=" moves to
  // 26 and four trailing spaces go.
  const char* const lines[] = {
      "Taste <<Nach oben>>   = Beschleunigen                ",
      "<<Keypad 2>>/<<S>>    = Bremsen/Negativ Beschleunigen",
      "Taste <<Nach links>>  = Nach links drehen            ",
      "<<AudioFastForward>>  = Nach rechts drehen           ",
      "Taste <<Raute>>       = Schildtaste                  ",
      "Taste <<X>>/<<Left Ctrl>> = Schiessen                ",
      "Taste <<Esc>>         = Spiel verlassen              ",
      "Taste <<P>>           = Pause an/aus                 ",
  };
  for (int i = 0; i < 8; ++i)
    EXPECT_TRUE(HasTextAt(m.g, lines[i], 400, 160 + 20 * i, kAlignCentre, 2)) << lines[i];
  // Where not even one name fits, as much of it as does.
  EXPECT_EQ(KeyLineWithNames("Taste <<Nach unten>>  = Bremsen/Negativ Beschleunigen",
                             {"Keypad MemSubtract"}, Language::German),
            "<<Keypad MemSubtrac>> = Bremsen/Negativ Beschleunigen");

  // A sign that is a whole key name is replaced by a word in the given language, while one inside
  // a longer name becomes "?". An empty list of names, as in the last check, leaves the line as it
  // was.
  EXPECT_EQ(DrawableKeyName("Left Ctrl", Language::German), "Left Ctrl");
  EXPECT_EQ(DrawableKeyName("\xA7", Language::German), "Paragraf");  // the fonts have no §
  EXPECT_EQ(DrawableKeyName("#", Language::English), "Hash");
  EXPECT_EQ(DrawableKeyName("Keypad {", Language::English), "Keypad ?");
  EXPECT_EQ(KeyLineWithNames("Taste <<X>>           = Schiessen", {}, Language::German),
            "Taste <<X>>           = Schiessen");
}

TEST(HelpAndInfo, EndStaysHighlightedAndSilent) {
  for (auto show : {ShowHelp, ShowInfo}) {
    Menu m;
    show(m.g);
    m.g.MenuKeyDelay = 0;
    m.Press(Key::Down);
    m.Press(Key::Up);
    EXPECT_EQ(m.g.MenuCursor, 1);
    EXPECT_TRUE(HasTextAt(m.g, "~Ende~", 400, 500, kAlignCentre, 4));
    for (const auto& p : m.machine.sound.played) EXPECT_NE(p.sound, SoundByName("rakete3.wav"));
    m.Press(Key::Escape);
    EXPECT_EQ(m.g.GameMode, kModeMainMenu);
  }
}

TEST(InfoPage, NamesTheGameAndItsAddresses) {
  Menu m;
  ShowInfo(m.g);
  m.Tick();
  EXPECT_TRUE(HasTextAt(m.g, "Info", 400, 40, kAlignCentre, 4));
  const TextRecord* title = nullptr;
  for (const TextRecord& r : m.g.TextLog)
    if (r.y == 80) title = &r;
  // An assertion that stops the test, because title is dereferenced right below. If several texts
  // stood at y 80, the loop would have kept the last one.
  ASSERT_NE(title, nullptr);
  EXPECT_NE(title->text.find("Zandrok"), std::string::npos);
  EXPECT_EQ(title->style, 3);
  EXPECT_TRUE(HasTextAt(m.g, "WWW.ZANDROK.EXAMPLE.ORG", 400, 260, kAlignCentre, 4));
  EXPECT_TRUE(HasTextAt(m.g, "info@zandrok.example.org", 400, 440, kAlignCentre, 4));
  EXPECT_TRUE(HasTextAt(m.g, "Mehr Informationen zu Zandrok gibts bei", 400, 240, kAlignCentre, 2));
  for (const TextRecord& r : m.g.TextLog) {
    if (r.text.find("WWW.") != std::string::npos) {
      EXPECT_NE(r.text.find("EXAMPLE.ORG"), std::string::npos) << r.text;
    }
  }
}

TEST(LevelCodes, TwentyFourDifferentCodesOfAtMostFiveDigits) {
  // Tries every number of up to five digits. No level may turn up twice, each lies in 2 to 25, and
  // 24 were found, so together the checks prove that every level from 2 to 25 has exactly one
  // code.
  std::set<int> levels;
  for (int code = 0; code <= 99999; ++code) {
    const int level = LevelForCode(code);
    if (level == 0) continue;
    EXPECT_NE(code, 0);
    EXPECT_TRUE(levels.insert(level).second) << "level " << level << " has two codes";
    EXPECT_GE(level, 2);
    EXPECT_LE(level, 25);
  }
  EXPECT_EQ(levels.size(), 24u);
  EXPECT_EQ(LevelForCode(0), 0);
  EXPECT_EQ(LevelForCode(-1), 0);
  EXPECT_EQ(LevelForCode(100000), 0);
}

// Finds a code by searching LevelForCode backwards, so the tests need no codes written into them.
// A result of 0 means that none was found and cannot be mistaken for a code, since 0 is not one.
int CodeOf(int level) {
  for (int code = 1; code <= 99999; ++code)
    if (LevelForCode(code) == level) return code;
  return 0;
}

struct CodeScreen : Menu {
  CodeScreen() {
    ShowLevelCode(g);
    g.MenuKeyDelay = 0;
  }
};

TEST(LevelCodeScreen, ShowsItsTextsAndTheTypedCode) {
  CodeScreen s;
  Type(s.g, "42");
  s.Tick();
  EXPECT_TRUE(HasTextAt(s.g, "Start bei Level X", 400, 40, kAlignCentre, 4));
  EXPECT_TRUE(HasTextAt(s.g, "Code:", 310, 340, kAlignLeft, 3));
  // The typed code is a text of its own that starts at the same x as the label. Its five leading
  // spaces cover the five characters of "Code:", so the digits follow it.
  EXPECT_TRUE(HasTextAt(s.g, "     42", 310, 340, kAlignLeft, 5));
  EXPECT_TRUE(HasTextAt(s.g, "WWW.ZANDROK.EXAMPLE.ORG", 400, 240, kAlignCentre, 4));
  EXPECT_TRUE(HasTextAt(s.g, "~Spiel starten~", 400, 460, kAlignCentre, 4));
  EXPECT_TRUE(HasTextAt(s.g, "Ende", 400, 500, kAlignCentre, 2));
}

TEST(LevelCodeScreen, WrongOrEmptyCodeSaysSoAndEmptiesTheCode) {
  for (const char* typed : {"", "1", "00000"}) {
    SCOPED_TRACE(typed);
    CodeScreen s;
    Type(s.g, typed);
    s.Press(Key::Enter);
    EXPECT_EQ(s.g.GameMode, kModeLevelCode);
    EXPECT_EQ(s.g.CodeBuffer, "");
    EXPECT_EQ(s.g.TypedCount, 0);
    // The choice must be used up as well, or the next tick would try the emptied code again.
    EXPECT_EQ(s.g.MenuChoice, 0);
    bool said = false;
    for (int i = 1; i <= kFloatingTextCount; ++i)
      said |= s.g.FloatingTexts[i].Life > 0 && s.g.FloatingTexts[i].Text == "Falscher Code !" &&
              s.g.FloatingTexts[i].X == 400;
    EXPECT_TRUE(said);
  }
}

TEST(LevelCodeScreen, RightCodeStartsANewGameAtItsLevel) {
  CodeScreen s;
  // Leftovers of an earlier game, each different from the value a new game starts with, so the
  // checks below fail if one is carried over.
  s.g.Score = 777;
  s.g.Lives = 1;
  s.g.WeaponPower = 7;
  Type(s.g, std::to_string(CodeOf(17)));
  s.Press(Key::Enter);
  EXPECT_EQ(s.g.GameMode, kModePlay);
  EXPECT_EQ(s.g.CurrentLevel, 17);
  EXPECT_EQ(s.g.Score, 0);
  EXPECT_EQ(s.g.Lives, 3);
  EXPECT_EQ(s.g.WeaponPower, 1);
}

TEST(LevelCodeScreen, IgnoresClicksAndEndLeads) {
  CodeScreen s;
  // The highlight is on "Spiel starten" here, so a click that was taken would try the code.
  // MenuChoice staying 0 shows that it is not kept for a later tick either.
  DXDraw1Click(s.g);
  s.Tick();
  EXPECT_EQ(s.g.GameMode, kModeLevelCode);
  EXPECT_EQ(s.g.MenuChoice, 0);
  s.Press(Key::Down);
  s.Press(Key::Enter);
  EXPECT_EQ(s.g.GameMode, kModeMainMenu);
}

}  // namespace

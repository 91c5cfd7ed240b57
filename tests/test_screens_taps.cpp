// Taps on the menus: a finger chooses the line under it (a touch screen has
// no highlight to move first), where a mouse click chooses the highlighted
// item; a tap beside every line does nothing. A recorded tap replays alike.
#include <gtest/gtest.h>

#include <string>

#include "audio/sound.h"
#include "flow_helpers.h"
#include "replay/dump.h"
#include "replay/script.h"
#include "replay_helpers.h"
#include "screens/screens.h"
#include "screens/transitions.h"
#include "session/recorded_machines.h"

namespace {

enum class Screen { MainMenu, Help, Info, Highscores, LevelCode, NameEntry };
constexpr int kQuit = -1;  // the outcome of "Ende" on the main menu

// A started game that can be put on any menu screen.
struct OnScreen : TestGame {
  explicit OnScreen(Language language) {
    g.TextLanguage = language;
    StartUp();
  }
  OnScreen(Screen screen, Language language) : OnScreen(language) { Show(screen); }
  // Opens `screen` afresh and lets its key delay run out.
  void Show(Screen screen) {
    g.QuitRequested = 0;
    ShowMainMenu(g);
    switch (screen) {
      case Screen::MainMenu:
        break;
      case Screen::Help:
        ShowHelp(g);
        break;
      case Screen::Info:
        ShowInfo(g);
        break;
      case Screen::Highscores:
        ShowHighscores(g);
        break;
      case Screen::LevelCode:
        ShowLevelCode(g);
        break;
      case Screen::NameEntry:
        g.Score = 100;
        ShowHighscoreEntry(g);
        break;
    }
    Tick(13);
  }
  // Taps between two ticks; the screen after the tick that sees it.
  int TapAndTick(int x, int y) {
    DXDraw1Tap(g, x, y);
    Tick();
    return g.QuitRequested ? kQuit : g.GameMode;
  }
};

TEST(Taps, ChooseTheLineUnderTheFingerOnEveryMenu) {
  constexpr Language de = Language::German, en = Language::English;
  struct Case {
    Screen screen;
    Language language;
    int x, y;
    int mode;  // the screen after the tap, kQuit for the end
  };
  // Main menu rows: 380 start, 400 code, 420 list, 440 help, 460 info, 500
  // end; each 15 pixels of cells. "Spiel starten" drawn highlighted is 15
  // cells wide, x 288..511; "Ende" 6 cells, 355..444.
  const Case cases[] = {
      {Screen::MainMenu, de, 400, 380, kModePlay},
      {Screen::MainMenu, de, 288, 370, kModePlay},       // its box's corner, 10 above the cells
      {Screen::MainMenu, de, 287, 385, kModeMainMenu},   // beside it
      {Screen::MainMenu, de, 400, 369, kModeMainMenu},   // above it
      {Screen::MainMenu, de, 400, 397, kModePlay},       // the gap's upper part
      {Screen::MainMenu, de, 400, 398, kModeLevelCode},  // its lower part
      {Screen::MainMenu, de, 400, 425, kModeHighscores},
      {Screen::MainMenu, de, 400, 447, kModeHelp},
      {Screen::MainMenu, de, 400, 484, kModeInfo},      // 10 below the cells
      {Screen::MainMenu, de, 400, 487, kModeMainMenu},  // between Info and Ende
      {Screen::MainMenu, de, 400, 490, kQuit},
      {Screen::MainMenu, de, 444, 524, kQuit},
      {Screen::MainMenu, de, 445, 505, kModeMainMenu},
      {Screen::MainMenu, de, 400, 525, kModeMainMenu},
      {Screen::MainMenu, de, 400, 200, kModeMainMenu},  // the title, no line
      // A line is as wide as its text in the game's language: "Start game"
      // is 12 cells, x 310..489.
      {Screen::MainMenu, en, 300, 385, kModeMainMenu},
      {Screen::MainMenu, de, 300, 385, kModePlay},
      {Screen::MainMenu, en, 310, 385, kModePlay},
      // The pages' one item at 500 leads back; their texts are no lines.
      {Screen::Help, de, 400, 505, kModeMainMenu},
      {Screen::Help, de, 400, 300, kModeHelp},
      {Screen::Info, en, 400, 505, kModeMainMenu},
      {Screen::Info, de, 200, 505, kModeInfo},
      {Screen::Highscores, de, 400, 505, kModeMainMenu},
      {Screen::Highscores, de, 400, 400, kModeHighscores},
      // The code prompt: "Ende" leads back, the code's line is no item.
      {Screen::LevelCode, de, 400, 505, kModeMainMenu},
      {Screen::LevelCode, de, 400, 345, kModeLevelCode},
      // Only Enter ends the name entry, a tap on its "Ende" too.
      {Screen::NameEntry, de, 400, 505, kModeHighscoreEntry},
  };
  OnScreen german(de), english(en);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "screen " << static_cast<int>(c.screen) << " at " << c.x << "," << c.y);
    OnScreen& s = c.language == de ? german : english;
    s.Show(c.screen);
    EXPECT_EQ(s.TapAndTick(c.x, c.y), c.mode);
  }
}

TEST(Taps, AClickStillChoosesTheHighlightedItem) {
  OnScreen s(Screen::MainMenu, Language::German);
  s.g.MenuCursor = 2;
  s.g.MenuCursorShown = 2;
  DXDraw1Click(s.g);  // wherever the pointer was
  s.Tick();
  EXPECT_EQ(s.g.GameMode, kModeLevelCode);
}

TEST(Taps, TheCodePromptsStartTriesTheCodeAndTakesTheHighlightSilently) {
  OnScreen s(Screen::LevelCode, Language::German);
  s.g.MenuCursor = 2;
  s.g.MenuCursorShown = 2;
  EXPECT_EQ(s.TapAndTick(400, 465), kModeLevelCode);  // no code: wrong
  EXPECT_EQ(s.g.MenuCursor, 1);
  bool wrong = false;
  for (int i = 1; i <= kFloatingTextCount; ++i)
    wrong =
        wrong || (s.g.FloatingTexts[i].Life > 0 && s.g.FloatingTexts[i].Text == "Falscher Code !");
  EXPECT_TRUE(wrong);
  s.Tick();
  for (const auto& p : s.machine.sound.played) EXPECT_NE(p.sound, SoundByName("rakete3.wav"));
  int code = 0;
  while (LevelForCode(++code) != 5) {
  }
  Type(s.g, std::to_string(code));
  EXPECT_EQ(s.TapAndTick(400, 465), kModePlay);
  EXPECT_EQ(s.g.CurrentLevel, 5);
}

// A session of taps recorded and replayed headless ends in the same state.
TEST(Taps, ARecordedTapperReplaysAlike) {
  const auto dir = TempDir("touch-tap-record");
  const std::string recording = (dir / "taps.txt").string();
  HeadlessMachine window;
  Game g;
  g.DataDir = ZANDROK_TEST_DATA_DIR;
  g.HighscoreFile = "";
  g.RecordTexts = true;
  long tick = 0;
  {
    std::string error;
    RecordingMachine recorder(window, 0.5, 9, recording, error);
    ASSERT_TRUE(recorder.ok()) << error;
    g.machine = &recorder;
    g.rng.Seed(9);
    auto run = [&](int ticks) {
      for (int i = 0; i < ticks; ++i, ++tick) {
        recorder.BeginTick(tick);
        window.sound.played.clear();
        DXTimer1Timer(g);
        window.AdvanceTick();
        recorder.clock.Advance();
      }
    };
    auto tap = [&](int x, int y) {
      recorder.Tapped(tick, x, y);
      DXDraw1Tap(g, x, y);
      run(20);
    };
    run(30);
    tap(400, 445);  // "Hilfe"
    EXPECT_EQ(g.GameMode, kModeHelp);
    tap(400, 505);  // its "Ende"
    tap(400, 385);  // "Spiel starten"
    run(10);
    recorder.Finish(tick);
  }
  EXPECT_EQ(g.GameMode, kModePlay);

  EXPECT_EQ(ReplayedDump(recording, dir), DumpGame(g, window));
}

}  // namespace

// The order of the frame tick: blank start, start-up in the tenth tick, the
// pause, floating texts and the screen shake.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixture.h"
#include "render/font.h"

namespace {

// Ten calls leave the counter at 10 with nothing loaded; the next call loads the assets, takes the
// focus and enters the menu.
TEST(FrameTick, FirstTenTicksAreBlankAndTheMenuStartsInTheTenth) {
  TestGame t;
  t.Tick(10);
  EXPECT_EQ(t.g.FrameCounter, 10);
  EXPECT_EQ(t.g.GameMode, kModeStartup);
  EXPECT_FALSE(t.g.KeyboardFocus);
  EXPECT_EQ(t.machine.presented, 10);
  t.Tick();
  EXPECT_EQ(t.g.FrameCounter, 11);
  EXPECT_EQ(t.g.GameMode, kModeMainMenu);
  EXPECT_TRUE(t.g.KeyboardFocus);
  EXPECT_TRUE(t.g.assets.loaded);
}

TEST(FrameTick, StartUpFailsCleanlyWithoutData) {
  TestGame t;
  t.g.DataDir = "/nonexistent";
  t.Tick(10);
  std::string error;
  // Called directly rather than through Tick, to get at the result and the error text.
  EXPECT_EQ(DXTimer1Timer(t.g, &error), TickResult::Failed);
  EXPECT_NE(error.find("font1.bmp"), std::string::npos) << error;
}

TEST(FrameTick, ClickIsLostWhilePaused) {
  TestGame t;
  t.StartUp();
  t.g.Paused = 1;
  // Set after StartUp, which ends on the menu; a tick outside play would clear Paused.
  t.g.GameMode = kModePlay;
  DXDraw1Click(t.g);
  t.Tick();
  EXPECT_EQ(t.g.ClickFlag, 0);
}

TEST(FrameTick, PausedTickShowsTheNoticeAndAdvancesNothing) {
  TestGame t;
  t.StartUp();
  t.g.GameMode = kModePlay;
  t.g.Paused = 1;
  t.g.FloatingTexts[1] = {400, 200, "10", 40};
  t.Tick();
  EXPECT_EQ(t.g.FloatingTexts[1].Life, 40);
  // Exactly two entries, so the floating "10" is not drawn during the pause either.
  ASSERT_EQ(t.g.TextLog.size(), 2u);
  EXPECT_EQ(t.g.TextLog[0].text, "Pause");
  // The literal is split because c is a hex digit and would otherwise be read as part of the \xFC
  // escape.
  EXPECT_EQ(t.g.TextLog[1].text, "zum Weiterspielen <<P>> dr\xFC" "cken ");
  EXPECT_EQ(t.g.TextLog[1].style, 1);
}

TEST(FrameTick, LeavingPlayEndsThePause) {
  TestGame t;
  t.StartUp();
  t.g.GameMode = kModePlay;
  t.g.Paused = 1;
  t.g.GameMode = kModeMainMenu;  // as Escape does from play
  t.Tick();
  EXPECT_EQ(t.g.Paused, 0);
}

TEST(FloatingTexts, RiseSixtyPixelsOverFortyTicks) {
  TestGame t;
  t.g.FloatingTexts[3] = {400, 200, "160", 40};
  std::vector<int> ys;
  // One call more than Life: the 40th still draws, at Life 0 and y 140, and the 41st must draw
  // nothing.
  for (int i = 0; i < 41; ++i) {
    t.g.TextLog.clear();
    AgeFloatingTexts(t.g);
    if (!t.g.TextLog.empty()) ys.push_back(t.g.TextLog[0].y);
  }
  ASSERT_EQ(ys.size(), 40u);
  EXPECT_EQ(ys.front(), 197);  // Life 39: rises 3
  EXPECT_EQ(ys.back(), 140);
  EXPECT_EQ(t.g.FloatingTexts[3].Life, 0);
}

TEST(Shake, FifteenGivesAlternatingShrinkingOffsets) {
  TestGame t;
  t.g.ShakeAmount = 15;
  std::vector<int> offsets;
  for (int i = 0; i < 12; ++i) {
    DecayShake(t.g);
    // The phase gives the sign and the amount the size; rounding makes whole pixels that can be
    // compared exactly.
    offsets.push_back(static_cast<int>(std::lround(std::cos(t.g.ShakePhase) * t.g.ShakeAmount)));
  }
  const std::vector<int> expected = {-10, 9, -8, 7, -6, 5, -4, 3, -2, 1, 0, 0};
  EXPECT_EQ(offsets, expected);
}

}  // namespace

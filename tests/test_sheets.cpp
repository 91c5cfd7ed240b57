// The sheets in two parts, as the web page loads them: the menus' sheets
// alone draw every screen between levels exactly as all the sheets do, and
// the others then follow one at a time until the set is the whole one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fixture.h"
#include "screens/transitions.h"

namespace {

bool SamePicture(const Surface& a, const Surface& b) {
  for (int y = 0; y < SurfaceHeight(a); ++y)
    for (int x = 0; x < SurfaceWidth(a); ++x)
      if (ReadPixel(a, x, y) != ReadPixel(b, x, y)) return false;
  return true;
}

TEST(Sheets, TheMenusSheetsAloneDrawEveryScreenBetweenLevels) {
  TestGame all, menus;
  std::string error;
  // The menus' sheets, the asteroids as the page first has them: only the
  // cells of the backdrop's kinds (the data folder holds no cut of its own).
  auto& first = menus.g.PreloadedAssets;
  first = std::make_unique<Assets>();
  ASSERT_TRUE(DecodeMenuSheets(menus.g.DataDir, *first, error)) << error;
  Surface*& asteroids = first->SheetTable[kCatTarget][1];
  SurfacePtr cut = CutAsteroidsForMenus(*asteroids, kBackdropKinds);
  ASSERT_LT(SurfaceWidth(*cut) * SurfaceHeight(*cut),
            SurfaceWidth(*asteroids) * SurfaceHeight(*asteroids) / 2);
  SetKeyColour(*cut, KeyColour::Magenta);
  asteroids = cut.get();
  ASSERT_FALSE(AllSheetsDecoded(*first));
  all.StartUp();
  menus.StartUp();
  ASSERT_FALSE(AllSheetsDecoded(menus.g.assets));
  ASSERT_EQ(menus.g.assets.SheetTable[kCatTarget][1], cut.get());

  // The main menu, then each screen it leads to, a few ticks each (the
  // backdrop's asteroids sway, the highlight blinks).
  void (*const screens[])(Game&) = {ShowMainMenu,   ShowHelp,      ShowInfo,
                                    ShowHighscores, ShowLevelCode, ShowMainMenu};
  for (auto show : screens) {
    show(all.g);
    show(menus.g);
    for (int i = 0; i < 40; ++i) {
      all.Tick();
      menus.Tick();
      ASSERT_TRUE(SamePicture(*all.g.BackBuffer, *menus.g.BackBuffer))
          << "screen " << menus.g.GameMode << ", tick " << menus.g.FrameCounter;
    }
  }
}

TEST(Sheets, TheOthersFollowOneAtATimeToTheWholeSet) {
  std::string error;
  Assets whole, parts;
  ASSERT_TRUE(DecodeAssets(ZANDROK_TEST_DATA_DIR, whole, error)) << error;
  ASSERT_TRUE(DecodeMenuSheets(ZANDROK_TEST_DATA_DIR, parts, error)) << error;
  EXPECT_TRUE(parts.loaded);
  EXPECT_EQ(parts.SheetTable[3][1], nullptr);  // the ship comes later
  int calls = 0;
  bool complete = false;
  while (!complete) {
    ASSERT_TRUE(DecodeNextSheet(ZANDROK_TEST_DATA_DIR, parts, complete, error)) << error;
    ASSERT_LT(++calls, 20);
  }
  EXPECT_EQ(calls, 9);
  EXPECT_TRUE(AllSheetsDecoded(parts));
  for (int c = 0; c < 12; ++c)
    for (int f = 0; f < 26; ++f)
      EXPECT_EQ(!whole.SheetTable[c][f], !parts.SheetTable[c][f]) << c << "," << f;
  // Nothing is left to follow: a further call changes nothing.
  ASSERT_TRUE(DecodeNextSheet(ZANDROK_TEST_DATA_DIR, parts, complete, error));
  EXPECT_TRUE(complete);
}

TEST(Sheets, ASheetThatCannotFollowIsNamed) {
  std::string error;
  Assets parts;
  bool complete = false;
  EXPECT_FALSE(DecodeNextSheet("/nonexistent", parts, complete, error));
  EXPECT_FALSE(complete);
  EXPECT_NE(error.find("font1.bmp: the file is missing"), std::string::npos) << error;
}

}  // namespace

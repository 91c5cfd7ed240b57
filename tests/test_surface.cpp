// The copy rules of the platform: plain copies never clip, translucent copies
// do, and colour keys are matched in RGB565.
#include <gtest/gtest.h>

#include "core/surface.h"

namespace {

constexpr uint16_t kRed = Rgb565(255, 0, 0);
constexpr uint16_t kGreen = Rgb565(0, 255, 0);
constexpr uint16_t kMagenta = Rgb565(255, 0, 255);

SurfacePtr Sprite() {
  // 4x4: magenta border, red centre 2x2.
  SurfacePtr s = CreateSurface(4, 4);
  FillSurface(*s, kMagenta);
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 3; ++x) WritePixel(*s, x, y, kRed);
  SetKeyColour(*s, KeyColour::Magenta);
  return s;
}

int CountPixels(const Surface& s, uint16_t p) {
  int n = 0;
  for (int y = 0; y < SurfaceHeight(s); ++y)
    for (int x = 0; x < SurfaceWidth(s); ++x) n += ReadPixel(s, x, y) == p;
  return n;
}

TEST(Surface, KeyColoursInRgb565) {
  EXPECT_EQ(KeyPixel(KeyColour::Magenta), 0xF81F);
  EXPECT_EQ(KeyPixel(KeyColour::White), 0xFFFF);
  EXPECT_EQ(KeyPixel(KeyColour::Black), 0x0000);
}

TEST(Surface, PlainCopyHonoursTheKeyAndNeverClips) {
  SurfacePtr dst = CreateSurface(10, 10);
  FillSurface(*dst, kGreen);
  SurfacePtr src = Sprite();
  CopyPlain(*dst, 2, 2, *src, {0, 0, 4, 4}, true);
  EXPECT_EQ(CountPixels(*dst, kRed), 4);
  EXPECT_EQ(ReadPixel(*dst, 2, 2), kGreen);  // key not copied
  CopyPlain(*dst, 2, 2, *src, {0, 0, 4, 4}, false);
  EXPECT_EQ(ReadPixel(*dst, 2, 2), kMagenta);

  struct Case {
    int x, y;
    SrcRect r;
  };
  const Case refused[] = {
      {-1, 0, {0, 0, 4, 4}},  // across the left edge
      {7, 0, {0, 0, 4, 4}},   // across the right edge
      {0, 7, {0, 0, 4, 4}},   // across the bottom
      {0, 0, {-1, 0, 3, 4}},  // source starts left of the sheet
      {0, 0, {0, 0, 5, 4}},   // source ends right of the sheet
  };
  for (const Case& c : refused) {
    FillSurface(*dst, kGreen);
    CopyPlain(*dst, c.x, c.y, *src, c.r, true);
    EXPECT_EQ(CountPixels(*dst, kGreen), 100) << c.x << "," << c.y;
  }
}

TEST(Surface, TranslucentCopyClipsBlendsAndHonoursTheKey) {
  SurfacePtr dst = CreateSurface(10, 10);
  FillSurface(*dst, 0);
  SurfacePtr src = Sprite();
  CopyTranslucent(*dst, -2, -2, *src, {0, 0, 4, 4}, 255);
  EXPECT_EQ(ReadPixel(*dst, 0, 0), kRed);  // sprite pixel (2,2), the only red one left
  EXPECT_EQ(CountPixels(*dst, kRed), 1);

  FillSurface(*dst, 0);
  CopyTranslucent(*dst, 0, 0, *src, {0, 0, 4, 4}, 155);
  const uint16_t p = ReadPixel(*dst, 1, 1);
  EXPECT_EQ(p >> 11, (31 * 155 + 127) / 255);
  EXPECT_EQ(ReadPixel(*dst, 0, 0), 0);  // key stays out

  for (int alpha : {0, -45}) {
    FillSurface(*dst, 0);
    CopyTranslucent(*dst, 0, 0, *src, {0, 0, 4, 4}, alpha);
    EXPECT_EQ(CountPixels(*dst, 0), 100);
  }
}

}  // namespace

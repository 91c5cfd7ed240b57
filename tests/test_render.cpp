// Drawing: the atlas, the object pass (order, clipping, shake, translucency),
// the glyph queue and the gauges. Checked on the pixels of the back buffer,
// with small fixture sheets whose pixel values say where they came from.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fixture.h"
#include "render/atlas.h"
#include "render/draw_world.h"
#include "render/font.h"
#include "world/ship.h"
#include "world/world_objects.h"

namespace {

// ---- Atlas ---------------------------------------------------------------------

TEST(Atlas, RowsAndSpecialRules) {
  struct Case {
    int category, family, frame, kind, pose;
    SrcRect expected;
  };
  const Case cases[] = {
      {3, 1, 1, 1, 1, {0, 0, 38, 36}},                 // ship, plain
      {3, 1, 64, 1, 4, {2394, 114, 2432, 150}},        // ship, shield, last step
      {3, 1, 5, 1, 2, {152, 38, 190, 75}},             // ship, right gun pose
      {3, 1, 1, 2, 1, {0, 152, 16, 167}},              // satellite
      {5, 1, 3, 1, 0, {136, 0, 204, 65}},              // asteroid kind 1
      {5, 1, 10, 17, 0, {2772, 256, 2791, 278}},       // kind 17 rows of ten
      {5, 1, 11, 17, 0, {2601, 279, 2620, 301}},
      {5, 1, 40, 17, 0, {2772, 325, 2791, 347}},
      {6, 1, 4, 1, 0, {0, 150, 49, 200}},              // explosion
      {6, 1, 2, 3, 0, {51, 275, 75, 300}},             // spark kind 3
      {4, 1, 7, 6, 16, {934, 46, 945, 56}},            // mine by pose
      {4, 1, 3, 7, 0, {797, 68, 811, 81}},             // exhaust flame
      {11, 1, 2, 2, 0, {22, 23, 44, 43}},              // enemy shot shares geometry
      {5, 2, 2, 9, 0, {770, 279, 859, 367}},           // enemy kind 9
      {2, 2, 7, 3, 0, {0, 0, 800, 600}},               // background, any frame
      {10, 1, 9, 9, 0, {0, 0, 800, 96}},               // status bar
      {7, 1, 8, 2, 0, {224, 32, 256, 64}},             // pickup kind 2
  };
  for (const Case& c : cases) {
    const SrcRect r = AtlasRect(c.category, c.family, c.frame, c.kind, c.pose);
    EXPECT_EQ(r.left, c.expected.left) << c.category << "/" << c.kind << "/" << c.frame;
    EXPECT_EQ(r.top, c.expected.top) << c.category << "/" << c.kind << "/" << c.frame;
    EXPECT_EQ(r.right, c.expected.right) << c.category << "/" << c.kind << "/" << c.frame;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.category << "/" << c.kind << "/" << c.frame;
  }
}

TEST(Atlas, CombinationsNoObjectHasAreEmpty) {
  const int cases[][5] = {{1, 1, 1, 1, 1}, {3, 1, 1, 1, 5}, {5, 1, 41, 17, 0},
                          {11, 1, 1, 6, 1}, {5, 2, 1, 10, 0}, {8, 1, 1, 1, 0}};
  for (const auto& c : cases) {
    const SrcRect r = AtlasRect(c[0], c[1], c[2], c[3], c[4]);
    EXPECT_EQ(r.Width(), 0);
    EXPECT_EQ(r.Height(), 0);
  }
}

// ---- Object pass ------------------------------------------------------------------

// A sheet whose pixel at (x, y) holds x + 1, so a drawn pixel tells its source column.
SurfacePtr ColumnSheet(int w, int h) {
  SurfacePtr s = CreateSurface(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) WritePixel(*s, x, y, static_cast<uint16_t>(x + 1));
  SetKeyColour(*s, KeyColour::Magenta);
  return s;
}

struct DrawFixture : ::testing::Test {
  DrawFixture() {
    asteroids = ColumnSheet(3000, 600);
    bar = ColumnSheet(800, 96);
    t.g.assets.SheetTable[kCatTarget][kFamilyAsteroid] = asteroids.get();
    t.g.assets.SheetTable[kCatStatusBar][1] = bar.get();
  }
  WorldObject& Place(int slot, int category, int kind, int x, int y, int layer = 240) {
    WorldObject& o = t.g.WorldObjects[slot];
    o = {};
    o.HitPoints = 10;
    o.Category = category;
    o.Family = 1;
    o.Kind = kind;
    o.Frame = 1;
    o.X = x;
    o.Y = y;
    o.DrawLayer = layer;
    return o;
  }
  uint16_t At(int x, int y) { return ReadPixel(*t.g.BackBuffer, x, y); }
  void Draw() {
    RectanglePass(t.g);
    FillSurface(*t.g.BackBuffer, 0);
    DrawWorldObjects(t.g);
  }
  TestGame t;
  SurfacePtr asteroids, bar;
};

TEST_F(DrawFixture, AsteroidAtTheLeftEdgeLosesTwentyFourColumns) {
  Place(598, kCatTarget, 1, 10, 300);  // 68x65, sx = -24
  Draw();
  EXPECT_EQ(At(0, 300), 25);   // source column 24 lands on screen column 0
  EXPECT_EQ(At(43, 300), 68);  // the last of the 44 visible columns
  EXPECT_EQ(At(44, 300), 0);
  EXPECT_EQ(At(0, 268 - 1), 0);
  EXPECT_EQ(At(0, 268), 25);
  EXPECT_EQ(At(0, 332), 25);
  EXPECT_EQ(At(0, 333), 0);
}

TEST_F(DrawFixture, CornerCrossingIsCutOnBothEdges) {
  Place(598, kCatTarget, 1, 790, 590);  // reaches past the right and bottom edges
  Draw();
  const int sx = 790 - 34, sy = 590 - 32;
  EXPECT_EQ(At(799, 599), 799 - sx + 1);
  EXPECT_EQ(At(sx, sy), 1);
  EXPECT_EQ(At(sx - 1, sy), 0);
}

TEST_F(DrawFixture, StatusBarShakenByFive) {
  Place(1, kCatStatusBar, 1, 400, 552, 350);
  t.g.ShakeAmount = 5;
  for (double phase : {std::numbers::pi, 2 * std::numbers::pi}) {
    t.g.ShakePhase = phase;
    Draw();
    if (phase == std::numbers::pi) {  // five to the left: leftmost five columns cut
      EXPECT_EQ(At(0, 504), 6);
      EXPECT_EQ(At(794, 504), 800);
      EXPECT_EQ(At(795, 504), 0);
    } else {  // five to the right: rightmost five columns cut
      EXPECT_EQ(At(4, 504), 0);
      EXPECT_EQ(At(5, 504), 1);
      EXPECT_EQ(At(799, 504), 795);
    }
  }
}

TEST_F(DrawFixture, EqualLayersDrawInSlotOrderAndLayersOrderFirst) {
  Place(10, kCatTarget, 5, 400, 300);   // kind 5 cell starts at column 0
  Place(20, kCatTarget, 15, 400, 300);  // kind 15 cell starts at column 922
  Draw();
  EXPECT_EQ(At(400, 300), 922 + 6 + 1);  // the higher slot is on top
  t.g.WorldObjects[10].DrawLayer = 241;
  Draw();
  EXPECT_EQ(At(400, 300), 6 + 1);  // a higher layer beats a higher slot
}

TEST_F(DrawFixture, TranslucentAndInvisibleShots) {
  WorldObject& o = Place(598, kCatTarget, 1, 400, 300);
  o.Alpha = 155;
  Draw();
  const uint16_t src = 34 + 1;  // pixel value of the source column under (400, 300)
  const uint16_t blended = At(400, 300);
  EXPECT_NE(blended, 0);
  EXPECT_NE(blended, src);
  EXPECT_EQ(blended & 31, ((src & 31) * 155 + 127) / 255);
  o.Alpha = -45;
  Draw();
  EXPECT_EQ(At(400, 300), 0);
}

// ---- Glyph queue ------------------------------------------------------------------

TEST(Glyphs, PenPositions) {
  TestGame t;
  struct Case {
    int x, align, style;
    const char* text;
    int first_cell;
  };
  const Case cases[] = {
      {400, kAlignCentre, 4, "Hauptmenue", 325},
      {400, kAlignCentre, 2, "abc", 378},  // odd width: the truncated half
      {780, kAlignRight, 2, "12345", 780 - 75},
      {0, kAlignLeft, 2, "A", 15},
      {0, kAlignLeft, 1, "A", 8},
      {0, 7, 1, "A", 8},  // unknown align acts as left
  };
  for (const Case& c : cases) {
    ClearGlyphQueue(t.g);
    QueueText(t.g, c.x, 10, c.align, c.style, c.text);
    EXPECT_EQ(t.g.GlyphQueue[1].x, c.first_cell) << c.text;
  }
  ClearGlyphQueue(t.g);
  QueueText(t.g, 780, 10, kAlignRight, 2, "12345");
  EXPECT_EQ(t.g.GlyphQueue[5].x + 15, 780);  // ends at pixel 779
  ClearGlyphQueue(t.g);
  QueueText(t.g, 0, 0, 0, 2, "");
  EXPECT_EQ(t.g.GlyphCount, 0);
}

TEST(Glyphs, OverflowOverwritesTheLastEntry) {
  TestGame t;
  for (int i = 0; i < 3000; ++i) QueueText(t.g, 0, 0, 0, 2, "A");
  QueueText(t.g, 0, 0, 0, 2, "B");
  EXPECT_EQ(t.g.GlyphCount, 3000);
  EXPECT_EQ(t.g.GlyphQueue[3000].glyph, Font2Glyph('B'));
  EXPECT_EQ(t.g.GlyphQueue[2999].glyph, Font2Glyph('A'));
}

TEST(Glyphs, CharacterTables) {
  const struct {
    uint8_t c;
    int f1, f2;
  } cases[] = {{'A', 1, 1},     {'z', 86, 106}, {'0', 47, 27},  {'9', 46, 36},   {0xC4, 27, 37},
               {0xFC, -1, 113}, {' ', 55, 107}, {'~', -1, 108}, {0x80, -1, 50},  {'[', 51, -1},
               {0xDF, -1, -1},  {'<', 56, 55},  {',', 31, 80},  {0xA0, 55, 107}, {'#', 0, 0}};
  // -1: a cell added after the original ones (font 1 past 90, font 2 past 120,
  // on rows of their own below the original sheet).
  for (const auto& c : cases) {
    if (c.f1 < 0)
      EXPECT_GT(Font1Glyph(c.c), 90) << int(c.c);
    else
      EXPECT_EQ(Font1Glyph(c.c), c.f1) << int(c.c);
    if (c.f2 < 0)
      EXPECT_GT(Font2Glyph(c.c), 120) << int(c.c);
    else
      EXPECT_EQ(Font2Glyph(c.c), c.f2) << int(c.c);
  }
}

struct GlyphDraw : ::testing::Test {
  GlyphDraw() {
    // Font sheets whose every pixel is a solid colour, and four plain fills.
    font1 = CreateSurface(70, 63);
    FillSurface(*font1, Rgb565(255, 255, 0));
    SetKeyColour(*font1, KeyColour::Magenta);
    font2 = CreateSurface(150, 180);
    FillSurface(*font2, Rgb565(255, 255, 255));  // all stencil: the fill shows
    SetKeyColour(*font2, KeyColour::White);
    fills = CreateSurface(60, 15);
    for (int k = 0; k < 4; ++k)
      for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
          WritePixel(*fills, k * 15 + x, y, static_cast<uint16_t>(100 + k));
    Assets& a = t.g.assets;
    a.font1 = std::move(font1);
    a.font2 = std::move(font2);
    a.fills = std::move(fills);
    a.loaded = true;
  }
  uint16_t At(int x, int y) { return ReadPixel(*t.g.BackBuffer, x, y); }
  void Draw() {
    FillSurface(*t.g.BackBuffer, 0);
    DrawGlyphQueue(t.g);
  }
  TestGame t;
  SurfacePtr font1, font2, fills;
};

TEST_F(GlyphDraw, StyleOneLeavesAGapWhereAByteHasNoGlyph) {
  QueueText(t.g, 0, 100, kAlignLeft, 1, "d#c");
  Draw();
  EXPECT_NE(At(8, 100), 0);   // d
  EXPECT_EQ(At(16, 100), 0);  // # has no small-font glyph
  EXPECT_NE(At(24, 100), 0);  // c
}

TEST_F(GlyphDraw, StylesPickTheirFillAndGlyphZeroShowsIt) {
  const int expected_fill[] = {0, 0, 102, 100, 101, 103};  // styles 2..5 -> fills 3,1,2,4
  for (int style = 2; style <= 5; ++style) {
    ClearGlyphQueue(t.g);
    QueueText(t.g, 0, 100, kAlignLeft, style, "A#");  // # has no glyph: a fill square
    Draw();
    EXPECT_EQ(At(15, 100), expected_fill[style]) << style;
    EXPECT_EQ(At(30 + 14, 114), expected_fill[style]) << style;
  }
}

TEST_F(GlyphDraw, GlyphsReachingOutsideAreNotDrawnAtAll) {
  QueueText(t.g, 0, 590, kAlignLeft, 2, "A");
  QueueText(t.g, 0, 590, kAlignLeft, 1, "B");
  Draw();
  EXPECT_EQ(At(20, 595), 0);  // style 2 cell would cover rows 590..604
  EXPECT_NE(At(8, 590), 0);   // style 1 cell ends at row 596
  ClearGlyphQueue(t.g);
  QueueText(t.g, 800 - 15 - 7, 0, kAlignLeft, 2, "A");  // one column short of fitting
  Draw();
  EXPECT_EQ(At(799, 0), 0);
}

// ---- Gauges -------------------------------------------------------------------------

TEST(Gauges, BarLengthsAndRows) {
  TestGame t;
  // Gauge sheet: frame, icons and three bar rows in colours of their own.
  SurfacePtr sheet = CreateSurface(107, 78);
  FillSurface(*sheet, Rgb565(255, 0, 255));
  auto paint = [&](SrcRect r, uint16_t v) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) WritePixel(*sheet, x, y, v);
  };
  paint({0, 0, 107, 20}, 1);
  paint({20, 20, 107, 40}, 2);
  paint({20, 40, 107, 60}, 3);
  paint({20, 60, 107, 78}, 4);
  SetKeyColour(*sheet, KeyColour::Magenta);
  t.g.assets.gauges = std::move(sheet);
  t.g.PlayerSlot = 3;
  WorldObject& ship = t.g.WorldObjects[3];
  ship.MaxHitPoints = 75;

  auto count = [&](uint16_t v, int x0) {
    int n = 0;
    for (int x = x0; x < x0 + 107; ++x) n += ReadPixel(*t.g.BackBuffer, x, 580) == v;
    return n;
  };
  const struct {
    int hp, row, length;
  } cases[] = {{75, 2, 87}, {51, 2, 59}, {50, 3, 58}, {25, 4, 29}, {0, 0, 0}, {-7, 0, 0}};
  for (const auto& c : cases) {
    ship.HitPoints = c.hp;
    t.g.WeaponPower = 4;
    FillSurface(*t.g.BackBuffer, 0);
    DrawGauges(t.g);
    for (uint16_t row = 2; row <= 4; ++row)
      EXPECT_EQ(count(row, 220), row == c.row ? c.length : 0) << c.hp;
    EXPECT_EQ(count(3, 470), 44);  // power 4: 43.5 to the even 44
  }
  // The gauge only reads; the tick's clamp step writes a negative value back as 0.
  EXPECT_EQ(ship.HitPoints, -7);
  ClampShipHitPoints(t.g);
  EXPECT_EQ(ship.HitPoints, 0);
  t.g.PlayerSlot = kNoShip;
  FillSurface(*t.g.BackBuffer, 0);
  DrawGauges(t.g);
  EXPECT_EQ(count(2, 220) + count(3, 220) + count(4, 220), 0);
}

}  // namespace

namespace {

// The composed glyph cells must give exactly what composing one glyph at a time
// in a 15x15 magenta-keyed scratch cell gives (fill, glyph with white
// see-through, then the cell with magenta see-through), for every glyph of
// every style, with the real sheets.
TEST(Glyphs, ComposedCellsMatchTheThreeCopies) {
  TestGame t;
  ASSERT_TRUE(t.LoadSheets());
  Assets& a = t.g.assets;
  static const int kFill[] = {0, 0, 3, 1, 2, 4};
  SurfacePtr reference = CreateSurface(800, 600);
  SurfacePtr scratch = CreateSurface(15, 15);
  SetKeyColour(*scratch, KeyColour::Magenta);
  for (int style = 2; style <= 5; ++style) {
    for (int c = 0; c < 256; ++c) {
      const int glyph = Font2Glyph(static_cast<uint8_t>(c));
      ClearGlyphQueue(t.g);
      const char text[2] = {static_cast<char>(c), 0};
      QueueText(t.g, 100 - 30, 100, kAlignLeft, style, std::string_view(text, 1));
      FillSurface(*t.g.BackBuffer, Rgb565(10, 20, 30));
      DrawGlyphQueue(t.g);

      FillSurface(*reference, Rgb565(10, 20, 30));
      const int fill = kFill[style];
      CopyPlain(*scratch, 0, 0, *a.fills, {(fill - 1) * 15, 0, fill * 15, 15}, false);
      const SrcRect cell{((glyph - 1) % 10) * 15, ((glyph - 1) / 10) * 15,
                         ((glyph - 1) % 10) * 15 + 15, ((glyph - 1) / 10) * 15 + 15};
      CopyPlain(*scratch, 0, 0, *a.font2, cell, true);
      CopyPlain(*reference, 85, 100, *scratch, {0, 0, 15, 15}, true);
      for (int y = 100; y < 115; ++y)
        for (int x = 85; x < 100; ++x)
          ASSERT_EQ(ReadPixel(*t.g.BackBuffer, x, y), ReadPixel(*reference, x, y))
              << "style " << style << " char " << c << " at " << x << "," << y;
    }
  }
}

}  // namespace

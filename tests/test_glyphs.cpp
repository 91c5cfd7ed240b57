// The letters of the added languages in both fonts, drawn with the generated
// sheets: every one has a glyph in every style, no two characters look alike,
// the original cells are untouched and a text of them is one cell per letter.
// With ZANDROK_GLYPH_PAGE=FILE.png set, the page of every letter beside its
// base letter is written there for looking at (docs/glyphs.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/cp1252.h"
#include "fixture.h"
#include "platform/surface_sdl.h"
#include "render/font.h"

namespace {

std::string Cp(const char* utf8) {
  std::string out;
  EXPECT_TRUE(Utf8ToCp1252(utf8, out)) << utf8;
  return out;
}

// Every letter and mark the six languages' texts can use beyond plain ASCII
// letters and digits, and the ASCII punctuation they share.
const char* const kNeeded =
    "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜÝŒŸàáâãäåæçèéêëìíîïñòóôõöøùúûüýœÿß"
    "¡¿«»’‘“”„–—…°ºª'\"%&()[]!?.,;:-+/=*@€\u00A0";

// The page: for each style, the capitals and small letters each beside their
// base letter, then the punctuation in words.
const char* const kPageLines[] = {
    "A ÀÁÂÃÄÅÆ C Ç E ÈÉÊË I ÌÍÎÏ N Ñ",
    "O ÒÓÔÕÖØŒ U ÙÚÛÜ Y ÝŸ",
    "a àáâãäåæ c ç e èéêë i ìíîï n ñ",
    "o òóôõöøœ u ùúûü y ýÿ ß",
    "¡Hola! ¿Qué? «Ça va» l’été „Så“ “Kön”",
    "– — … 20° 1º 2ª 50% 'x' \"y\" (a) [b] @ & €",
    "Élever / Año / Città / Ação / Één / Högsta",
};

struct Page : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(t.LoadSheets()); }
  // Draws one text at (x, y) on black and returns the cell's pixels.
  std::vector<uint16_t> Cell(int style, uint8_t c) {
    ClearGlyphQueue(t.g);
    const char text[1] = {static_cast<char>(c)};
    QueueText(t.g, 100 - Pitch(style), 100, kAlignLeft, style, std::string_view(text, 1));
    FillSurface(*t.g.BackBuffer, 0);
    DrawGlyphQueue(t.g);
    std::vector<uint16_t> px;
    for (int y = 100; y < 115; ++y)
      for (int x = 100; x < 115; ++x) px.push_back(ReadPixel(*t.g.BackBuffer, x, y));
    return px;
  }
  static int Pitch(int style) { return style == 1 ? 8 : 15; }
  TestGame t;
};

TEST_F(Page, EveryNeededCharacterHasAGlyphInEveryStyle) {
  for (int style = 1; style <= 5; ++style) {
    for (char c : Cp(kNeeded))
      EXPECT_TRUE(FontHasGlyph(style, static_cast<uint8_t>(c)))
          << "style " << style << " byte " << int(static_cast<uint8_t>(c));
  }
  EXPECT_FALSE(FontHasGlyph(1, '#'));
  EXPECT_FALSE(FontHasGlyph(3, 0x81));  // unassigned in Windows-1252
}

// A mark that is lost or repeated, or a byte sent to another byte's cell,
// makes two characters look the same.
TEST_F(Page, NoTwoCharactersLookAlike) {
  for (int style = 1; style <= 5; ++style) {
    std::map<std::vector<uint16_t>, int> seen;
    for (int c = 33; c < 256; ++c) {
      if (!FontHasGlyph(style, static_cast<uint8_t>(c)) || c == 0xA0) continue;
      const auto [it, fresh] = seen.emplace(Cell(style, static_cast<uint8_t>(c)), c);
      EXPECT_TRUE(fresh) << "style " << style << ": byte " << c << " looks like byte "
                         << it->second;
    }
  }
}

// The original cells of both sheets, pinned: the German and English pictures
// are made of them. The added cells lie below them and are not part of this.
TEST_F(Page, OriginalCellsAreUnchanged) {
  auto hash = [](const Surface& s, int w, int h) {
    uint32_t v = 2166136261u;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) v = (v ^ ReadPixel(s, x, y)) * 16777619u;
    return v;
  };
  EXPECT_EQ(hash(*t.g.assets.font1, 70, 63), 4217452803u) << "font 1";
  EXPECT_EQ(hash(*t.g.assets.font2, 150, 180), 3790930853u) << "font 2";
}

// One cell per letter, whatever it is: a right-aligned text of accented
// letters ends where the same number of plain ones does, and its last letter
// is drawn there.
TEST_F(Page, AccentedTextsAreOneCellALetter) {
  for (int style : {1, 2, 4}) {
    const std::string word = Cp("Été—Ñandú");
    ClearGlyphQueue(t.g);
    QueueText(t.g, 700, 200, kAlignRight, style, word);
    ASSERT_EQ(t.g.GlyphCount, 9) << style;
    EXPECT_EQ(t.g.GlyphQueue[9].x, 700 - Pitch(style)) << style;
    FillSurface(*t.g.BackBuffer, 0);
    DrawGlyphQueue(t.g);
    int right = 0;
    for (int y = 200; y < 215; ++y)
      for (int x = 600; x < 720; ++x)
        if (ReadPixel(*t.g.BackBuffer, x, y) != 0) right = std::max(right, x);
    EXPECT_GE(right, 700 - Pitch(style) + 4) << style;  // the ú has ink in its cell
    EXPECT_LT(right, 700) << style;
  }
}

TEST_F(Page, DrawsThePageOfEveryLetter) {
  FillSurface(*t.g.BackBuffer, 0);
  ClearGlyphQueue(t.g);
  int y = 12;
  for (int style : {2, 3, 4, 5, 1}) {
    for (const char* line : kPageLines) {
      QueueText(t.g, 400, y, kAlignCentre, style, Cp(line));
      y += style == 1 ? 10 : 16;
    }
    y += 6;
  }
  for (int i = 1; i <= t.g.GlyphCount; ++i) ASSERT_GT(t.g.GlyphQueue[i].glyph, 0) << i;
  DrawGlyphQueue(t.g);
  const char* out = std::getenv("ZANDROK_GLYPH_PAGE");
  if (out == nullptr) return;
  std::string png, error;
  ASSERT_TRUE(EncodeSurfacePng(*t.g.BackBuffer, png, error)) << error;
  std::ofstream(out, std::ios::binary) << png;
}

}  // namespace

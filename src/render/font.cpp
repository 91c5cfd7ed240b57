// Two bitmap fonts. QueueText turns a text into glyph entries; DrawGlyphQueue
// draws them once per tick. Font 2 is a stencil: a glyph is its fill pattern
// seen through the glyph's outline.
#include "render/font.h"

#include <array>

#include "core/game.h"
#include "render/font_cells.h"

namespace {

struct GlyphMap {
  uint8_t c;
  int font1, font2;  // 0 = no glyph in that font
};

// Characters other than letters and digits, by byte value (Windows-1252).
// The no-break space (0xA0, French puts it before ; : ! ?) is a space.
// clang-format off
constexpr std::array<GlyphMap, 31> kSymbols = {{
    {196, 27, 37},  // Ä
    {214, 28, 38},  // Ö
    {220, 29, 39},  // Ü
    {228, 0, 111},  // ä
    {246, 0, 112},  // ö
    {252, 0, 113},  // ü
    {' ', 55, 107},
    {0xA0, 55, 107},
    {'.', 30, 42},
    {',', 31, 80},
    {';', 32, 44},
    {':', 33, 43},
    {'-', 34, 51},
    {'_', 35, 52},
    {'!', 36, 41},
    {'?', 37, 40},
    {'+', 48, 109},
    {'/', 49, 49},
    {'\\', 50, 48},
    {'[', 51, 0},
    {']', 52, 0},
    {'=', 53, 45},
    {'*', 54, 46},
    {'<', 56, 55},
    {'>', 57, 56},
    {'&', 0, 47},
    {'(', 0, 53},
    {')', 0, 54},
    {'@', 0, 79},
    {'~', 0, 108},
    {128, 0, 50},  // euro sign
}};
// clang-format on

struct GlyphTables {
  std::array<int, 256> font1{}, font2{};
};

constexpr GlyphTables BuildTables() {
  GlyphTables t;
  for (int c = 'A'; c <= 'Z'; ++c) t.font1[c] = t.font2[c] = c - 'A' + 1;
  for (int c = 'a'; c <= 'z'; ++c) {
    t.font1[c] = c - 'a' + 61;
    t.font2[c] = c - 'a' + 81;
  }
  for (int c = '1'; c <= '9'; ++c) {
    t.font1[c] = c - '1' + 38;
    t.font2[c] = c - '1' + 28;
  }
  t.font1['0'] = 47;
  t.font2['0'] = 27;
  for (const GlyphMap& m : kSymbols) {
    t.font1[m.c] = m.font1;
    t.font2[m.c] = m.font2;
  }
  // The cells added after the original ones (font_cells.h).
  for (int c = 0; c < 256; ++c) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (AddedFont1Glyph(b) != 0) t.font1[c] = AddedFont1Glyph(b);
    if (AddedFont2Glyph(b) != 0) t.font2[c] = AddedFont2Glyph(b);
  }
  return t;
}

constexpr GlyphTables kGlyphs = BuildTables();

// Fill cell of "sfeuer2.bmp" (1..4) for styles 2..5.
constexpr int FillOfStyle(int style) {
  switch (style) {
    case 2:
      return 3;
    case 3:
      return 1;
    case 4:
      return 2;
    default:
      return 4;
  }
}

SrcRect GlyphRect(int glyph, int cell) {
  const int left = ((glyph - 1) % 10) * cell;
  const int top = ((glyph - 1) / 10) * cell;
  return {left, top, left + cell, top + cell};
}

// A composed sheet holds every font-2 cell, then the cell of glyph 0 (no
// glyph, the bare fill) on a row of its own below them.
constexpr int kComposedRows = (kFont2LastGlyph + 9) / 10;
constexpr SrcRect kNoGlyphCell{0, kComposedRows * 15, 15, kComposedRows * 15 + 15};

// Composes every font-2 cell with a style's fill: fill first, then the glyph
// with white see-through. Done once per style, so that each glyph is drawn
// with one magenta-keyed copy instead of being composed anew every time.
SurfacePtr ComposeStyle(const Assets& a, int style) {
  const int fill = FillOfStyle(style);
  const SrcRect fill_cell{(fill - 1) * 15, 0, fill * 15, 15};
  SurfacePtr sheet = CreateSurface(150, kNoGlyphCell.bottom);
  for (int glyph = 0; glyph <= kComposedRows * 10; ++glyph) {
    const SrcRect cell = glyph == 0 ? kNoGlyphCell : GlyphRect(glyph, 15);
    CopyPlain(*sheet, cell.left, cell.top, *a.fills, fill_cell, false);
    if (glyph > 0) CopyPlain(*sheet, cell.left, cell.top, *a.font2, cell, true);
  }
  SetKeyColour(*sheet, KeyColour::Magenta);
  return sheet;
}

}  // namespace

int Font1Glyph(uint8_t c) {
  return kGlyphs.font1[c];
}
int Font2Glyph(uint8_t c) {
  return kGlyphs.font2[c];
}
bool FontHasGlyph(int style, uint8_t c) {
  return (style == 1 ? Font1Glyph(c) : Font2Glyph(c)) != 0;
}

void QueueText(Game& g, int x, int y, int align, int style, std::string_view text) {
  if (g.RecordTexts) g.TextLog.push_back({x, y, align, style, std::string(text)});
  const int n = static_cast<int>(text.size());
  const int p = style == 1 ? 8 : 15;
  int x0 = x;
  if (align == kAlignCentre) x0 = x - (n * p) / 2 - p;
  if (align == kAlignRight) x0 = x - n * p - p;
  for (int i = 1; i <= n; ++i) {
    if (g.GlyphCount < kGlyphQueueSize) g.GlyphCount += 1;
    const uint8_t c = static_cast<uint8_t>(text[i - 1]);
    GlyphEntry& e = g.GlyphQueue[g.GlyphCount];
    e.glyph = style == 1 ? Font1Glyph(c) : Font2Glyph(c);
    e.x = x0 + i * p;
    e.y = y;
    e.style = style;
  }
}

void ClearGlyphQueue(Game& g) {
  // Only the entries used last tick can hold a glyph.
  for (int i = 1; i <= g.GlyphCount; ++i) g.GlyphQueue[i].glyph = -1;
  g.GlyphCount = 0;
  g.TextLog.clear();
}

void DrawGlyphQueue(Game& g) {
  Assets& a = g.assets;
  if (!a.loaded) return;
  Surface& back = *g.BackBuffer;
  for (int i = 1; i <= g.GlyphCount; ++i) {
    const GlyphEntry& e = g.GlyphQueue[i];
    if (e.glyph < 0) continue;
    if (e.style == 1) {
      // Glyph 0 has no cell: its rectangle starts left of the sheet and the
      // plain copy refuses it, so the cell stays empty.
      CopyPlain(back, e.x, e.y, *a.font1, GlyphRect(e.glyph, 7), true);
      continue;
    }
    const int style = e.style >= 2 && e.style <= 5 ? e.style : 5;
    SurfacePtr& composed = a.composed_glyphs[style - 2];
    if (!composed) composed = ComposeStyle(a, style);
    const SrcRect cell = e.glyph == 0 ? kNoGlyphCell : GlyphRect(e.glyph, 15);
    CopyPlain(back, e.x, e.y, *composed, cell, true);
  }
}

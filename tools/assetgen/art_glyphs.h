// The glyph shapes shared by both fonts: 5 columns by 7 rows, capitals and
// digits in rows 0..5 (row 5 is the baseline), descenders in row 6.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GlyphShape {
  uint8_t ch;           // Windows-1252 byte
  const char* rows[7];  // '#' = ink
};

// Every character either font can show (both fonts draw from these shapes;
// the tilde is a decorative diamond marker).
extern const GlyphShape kGlyphShapes[];
extern const int kGlyphShapeCount;
const GlyphShape* FindGlyphShape(uint8_t ch);

// A shape with rows of its own, as composed for the added cells.
struct GlyphPicture {
  uint8_t ch;
  std::array<std::string, 7> rows;  // '#' = ink; the small font draws these
  // An accented letter in the large font: its base letter without the mark
  // (`body`, doubled like any shape) and the mark drawn at the doubled size,
  // 10 columns wide, its first row on doubled row `mark_top` (-1 is the
  // cell's top row). Empty `mark`: the large font doubles `rows`.
  std::array<std::string, 7> body;
  std::vector<std::string> mark;
  int mark_top = 0;
};
// Every character's shape: the ones above, then the accented letters and
// further punctuation drawn into the cells added after them.
std::vector<GlyphPicture> AllGlyphPictures();

// Character -> glyph number of each font (0 = no glyph).
int ArtFont1Glyph(uint8_t ch);
int ArtFont2Glyph(uint8_t ch);

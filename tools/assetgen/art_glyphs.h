// The glyph shapes shared by both fonts: 5 columns by 7 rows, capitals and
// digits in rows 0..5 (row 5 is the baseline), descenders in row 6.
#pragma once

#include <cstdint>

struct GlyphShape {
  uint8_t ch;           // Windows-1252 byte
  const char* rows[7];  // '#' = ink
};

// Every character either font can show (both fonts draw from these shapes;
// the tilde is a decorative diamond marker).
extern const GlyphShape kGlyphShapes[];
extern const int kGlyphShapeCount;
const GlyphShape* FindGlyphShape(uint8_t ch);

// Character -> glyph number of each font (0 = no glyph).
int ArtFont1Glyph(uint8_t ch);
int ArtFont2Glyph(uint8_t ch);

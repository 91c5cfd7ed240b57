// Text in the two bitmap fonts, queued per tick and drawn in one pass.
#pragma once

#include <cstdint>
#include <string_view>

struct Game;

enum TextAlign : int { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

void QueueText(Game& g, int x, int y, int align, int style, std::string_view text);
void ClearGlyphQueue(Game& g);
void DrawGlyphQueue(Game& g);
int Font1Glyph(uint8_t c);
int Font2Glyph(uint8_t c);
// Whether a byte has a glyph in a text style (1 small font, 2..5 large font):
// a byte without one draws as a gap (style 1) or a bare fill square.
bool FontHasGlyph(int style, uint8_t c);

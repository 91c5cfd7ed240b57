// The glyph cells added after the fonts' original ones, for the accented
// letters and the punctuation of French, Spanish, Italian, Portuguese, Dutch
// and Swedish. Shared by the game's glyph lookup and the asset generator,
// which draws each character into the same cell.
//
// The original cells keep their numbers and pixels: the added ones start on a
// fresh sheet row below them (font 1 at 91, font 2 at 121), so the sheets only
// grow downwards. Both fonts add the same characters in the same order, then
// each adds the characters the other font already had.
#pragma once

#include <array>
#include <cstdint>

// Windows-1252 bytes, in cell order.
inline constexpr std::array<uint8_t, 73> kAddedGlyphs = {
    0x22, 0x25, 0x27,                    // " % '
    0x84, 0x85, 0x91, 0x92, 0x93, 0x94,  // low double quote, ellipsis, single and double quotes
    0x96, 0x97,                          // en dash, em dash
    0xA1, 0xBF, 0xAB, 0xBB,              // inverted ! and ?, guillemets
    0xB0, 0xAA, 0xBA,                    // degree, feminine and masculine ordinals
    0xC0, 0xC1, 0xC2, 0xC3, 0xC5,        // A grave, acute, circumflex, tilde, ring
    0xC6, 0xC7,                          // AE, C cedilla
    0xC8, 0xC9, 0xCA, 0xCB,              // E grave, acute, circumflex, diaeresis
    0xCC, 0xCD, 0xCE, 0xCF,              // I grave, acute, circumflex, diaeresis
    0xD1,                                // N tilde
    0xD2, 0xD3, 0xD4, 0xD5, 0xD8,        // O grave, acute, circumflex, tilde, stroke
    0xD9, 0xDA, 0xDB,                    // U grave, acute, circumflex
    0xDD, 0x9F, 0x8C,                    // Y acute, Y diaeresis, OE
    0xE0, 0xE1, 0xE2, 0xE3, 0xE5,        // the same in small letters
    0xE6, 0xE7,                          //
    0xE8, 0xE9, 0xEA, 0xEB,              //
    0xEC, 0xED, 0xEE, 0xEF,              //
    0xF1,                                //
    0xF2, 0xF3, 0xF4, 0xF5, 0xF8,        //
    0xF9, 0xFA, 0xFB,                    //
    0xFD, 0xFF, 0x9C,                    //
    0xDF,                                // sharp s
};

// Characters only font 2 had before: the small umlauts and its symbols.
inline constexpr std::array<uint8_t, 9> kAddedFont1Only = {0xE4, 0xF6, 0xFC, '&', '(',
                                                           ')',  '@',  '~',  0x80};
// Characters only font 1 had before.
inline constexpr std::array<uint8_t, 2> kAddedFont2Only = {'[', ']'};

inline constexpr int kFont1FirstAdded = 91;
inline constexpr int kFont2FirstAdded = 121;

// Glyph number of an added character in font 1 or 2 (0 = not added there).
template <size_t N>
constexpr int AddedGlyph(uint8_t c, int first, const std::array<uint8_t, N>& only) {
  for (size_t i = 0; i < kAddedGlyphs.size(); ++i)
    if (kAddedGlyphs[i] == c) return first + static_cast<int>(i);
  for (size_t i = 0; i < N; ++i)
    if (only[i] == c) return first + static_cast<int>(kAddedGlyphs.size() + i);
  return 0;
}
constexpr int AddedFont1Glyph(uint8_t c) {
  return AddedGlyph(c, kFont1FirstAdded, kAddedFont1Only);
}
constexpr int AddedFont2Glyph(uint8_t c) {
  return AddedGlyph(c, kFont2FirstAdded, kAddedFont2Only);
}

// The last glyph number of each font.
inline constexpr int kFont1LastGlyph =
    kFont1FirstAdded + static_cast<int>(kAddedGlyphs.size() + kAddedFont1Only.size()) - 1;
inline constexpr int kFont2LastGlyph =
    kFont2FirstAdded + static_cast<int>(kAddedGlyphs.size() + kAddedFont2Only.size()) - 1;

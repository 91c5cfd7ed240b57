// The shapes of the added cells: accented letters composed of a base letter
// and a mark, and the punctuation French, Spanish, Italian, Portuguese, Dutch
// and Swedish texts use. Same 5x7 grid as the original shapes.
#include <string>
#include <vector>

#include "art_glyphs.h"

namespace {

enum Mark { kGrave, kAcute, kCircumflex, kTilde, kDiaeresis, kCedilla };

struct MarkArt {
  // Small font: over a capital, which like the umlauts loses one row to make
  // room, the mark takes row 0; over a small letter rows 0 and 1.
  const char* capital;
  const char* small[2];
  // Large font, drawn at the doubled size: over a capital on doubled rows -1
  // and 0 (the cell's top rows), over a small letter on rows 0..2; a row of
  // outline parts mark and letter. No rows: the doubled small-font shape,
  // which is how the umlauts look.
  std::vector<std::string> big_capital, big_small;
};

// clang-format off
const MarkArt kMarks[] = {
  {".#...", {".#...", "..#.."},
   {"..##......", "...##....."},
   {"..##......", "...##.....", "....##...."}},  // grave
  {"...#.", {"...#.", "..#.."},
   {".....##...", "....##...."},
   {"......##..", ".....##...", "....##...."}},  // acute
  {"..#..", {"..#..", ".#.#."},
   {"....##....", "..##..##.."},
   {"....##....", "...#..#...", "..#....#.."}},  // circumflex
  {".###.", {".##.#", "#..#."},
   {"..###..#..", ".#...##..."},
   {"..###..#..", ".#...##...", ".........."}},  // tilde
  {".#.#.", {".#.#.", "....."},
   {"..##..##..", "..##..##.."}, {}},  // diaeresis; over a small letter as on the umlauts
  {".....", {".....", "....."}, {}, {}},  // cedilla: below the letter
};
// clang-format on
constexpr const char* kCedillaRow = "..##.";

GlyphPicture FromShape(uint8_t ch, const GlyphShape& s) {
  GlyphPicture p{ch, {}, {}, {}, 0};
  for (int y = 0; y < 7; ++y) p.rows[y] = s.rows[y];
  return p;
}

// A capital squeezed into rows 1..5 under a mark: the first row that repeats
// the one below it goes, as on the umlauts (A and O lose their second row).
GlyphPicture Capital(uint8_t ch, char base, Mark mark) {
  GlyphPicture p = FromShape(ch, *FindGlyphShape(static_cast<uint8_t>(base)));
  if (mark == kCedilla) {
    p.rows[6] = kCedillaRow;
    return p;
  }
  int drop = 1;
  while (drop < 4 && p.rows[drop] != p.rows[drop + 1]) ++drop;
  for (int y = drop; y > 0; --y) p.rows[y] = p.rows[y - 1];
  p.rows[0] = ".....";
  p.body = p.rows;
  p.rows[0] = kMarks[mark].capital;
  p.mark = kMarks[mark].big_capital;
  p.mark_top = -1;
  return p;
}

// A small letter keeps its rows 2..6 and takes the mark above; the i loses
// its dot to the mark.
GlyphPicture Small(uint8_t ch, char base, Mark mark) {
  GlyphPicture p = FromShape(ch, *FindGlyphShape(static_cast<uint8_t>(base)));
  if (mark == kCedilla) {
    p.rows[6] = kCedillaRow;
    return p;
  }
  p.rows[0] = p.rows[1] = ".....";
  p.body = p.rows;
  p.rows[0] = kMarks[mark].small[0];
  p.rows[1] = kMarks[mark].small[1];
  p.mark = kMarks[mark].big_small;
  p.mark_top = 0;
  return p;
}

struct Accented {
  uint8_t capital, small;
  char base;  // the capital's letter; the small one is its small form
  Mark mark;
};

constexpr Accented kAccented[] = {
    {0xC0, 0xE0, 'A', kGrave},     {0xC1, 0xE1, 'A', kAcute},      {0xC2, 0xE2, 'A', kCircumflex},
    {0xC3, 0xE3, 'A', kTilde},     {0xC7, 0xE7, 'C', kCedilla},    {0xC8, 0xE8, 'E', kGrave},
    {0xC9, 0xE9, 'E', kAcute},     {0xCA, 0xEA, 'E', kCircumflex}, {0xCB, 0xEB, 'E', kDiaeresis},
    {0xCC, 0xEC, 'I', kGrave},     {0xCD, 0xED, 'I', kAcute},      {0xCE, 0xEE, 'I', kCircumflex},
    {0xCF, 0xEF, 'I', kDiaeresis}, {0xD1, 0xF1, 'N', kTilde},      {0xD2, 0xF2, 'O', kGrave},
    {0xD3, 0xF3, 'O', kAcute},     {0xD4, 0xF4, 'O', kCircumflex}, {0xD5, 0xF5, 'O', kTilde},
    {0xD9, 0xF9, 'U', kGrave},     {0xDA, 0xFA, 'U', kAcute},      {0xDB, 0xFB, 'U', kCircumflex},
    {0xDD, 0xFD, 'Y', kAcute},     {0x9F, 0xFF, 'Y', kDiaeresis},
};

// Letters and marks drawn whole.
// clang-format off
const GlyphShape kDrawn[] = {
  {0xC6, {".####", "#.#..", "####.", "#.#..", "#.#..", "#.###", "....."}},  // Æ
  {0xE6, {".....", ".....", "####.", ".####", "#.#..", "#####", "....."}},  // æ
  {0x8C, {".####", "#.#..", "#.###", "#.#..", "#.#..", ".####", "....."}},  // Œ
  {0x9C, {".....", ".....", ".#.#.", "#.###", "#.#..", ".#.##", "....."}},  // œ
  {0xDF, {".##..", "#..#.", "#.##.", "#...#", "#...#", "#.##.", "#...."}},  // ß
  {'\'', {"..#..", "..#..", ".....", ".....", ".....", ".....", "....."}},
  {'"',  {".#.#.", ".#.#.", ".....", ".....", ".....", ".....", "....."}},
  {'%',  {"##..#", "##.#.", "..#..", ".#.##", "#..##", ".....", "....."}},
  {0x91, {".#...", "..#..", ".....", ".....", ".....", ".....", "....."}},  // ‘
  {0x92, {"..#..", ".#...", ".....", ".....", ".....", ".....", "....."}},  // ’
  {0x93, {".#.#.", "..#.#", ".....", ".....", ".....", ".....", "....."}},  // “
  {0x94, {"..#.#", ".#.#.", ".....", ".....", ".....", ".....", "....."}},  // ”
  {0x84, {".....", ".....", ".....", ".....", ".....", "..#.#", ".#.#."}},  // „
  {0x85, {".....", ".....", ".....", ".....", ".....", "#.#.#", "....."}},  // …
  {0x96, {".....", ".....", ".....", "####.", ".....", ".....", "....."}},  // –
  {0x97, {".....", ".....", ".....", "#####", ".....", ".....", "....."}},  // —
  {0xA1, {".....", "..#..", ".....", "..#..", "..#..", "..#..", "..#.."}},  // ¡
  {0xBF, {".....", "..#..", ".....", "..#..", ".#...", "#...#", ".###."}},  // ¿
  {0xAB, {".....", ".....", ".#..#", "#..#.", ".#..#", ".....", "....."}},  // «
  {0xBB, {".....", ".....", "#..#.", ".#..#", "#..#.", ".....", "....."}},  // »
  {0xB0, {".##..", "#..#.", ".##..", ".....", ".....", ".....", "....."}},  // °
  {0xAA, {"..##.", ".#.#.", "..##.", ".###.", ".....", ".....", "....."}},  // ª
  {0xBA, {"..#..", ".#.#.", "..#..", ".###.", ".....", ".....", "....."}},  // º
};

// Letters whose mark the small font draws into the letter itself, and the
// large font over the letter `body` with the rows above `first_row` cleared.
struct Marked {
  GlyphShape small;
  uint8_t body;
  int first_row;
  std::vector<std::string> mark;
  int mark_top;
};

const Marked kMarked[] = {
  {{0xC5, {".###.", ".#.#.", ".###.", "#...#", "#####", "#...#", "....."}}, 0xC4, 1,  // Å
   {"....##....", "...#..#...", "....##...."}, -1},
  {{0xE5, {".###.", ".#.#.", ".####", "#...#", "#..##", ".##.#", "....."}}, 'a', 2,  // å
   {"....##....", "...#..#...", "....##...."}, 0},
  {{0xD8, {".####", "#..##", "#.#.#", "#.#.#", "##..#", "####.", "....."}}, 'O', 0,  // Ø
   {"........#.", "........#.", ".......#..", "......#...", "......#...", ".....#....",
    "....#.....", "...#......", "...#......", "..#.......", ".#........", ".#........"}, 0},
  {{0xF8, {".....", ".....", ".####", "#..##", "##..#", "####.", "....."}}, 'o', 2,  // ø
   {"........#.", ".......#..", "......#...", "......#...", ".....#....", "....#.....",
    "...#......", "...#......", "..#.......", ".#........"}, 3},
};
// clang-format on

GlyphPicture FromMarked(const Marked& m) {
  GlyphPicture p = FromShape(m.small.ch, m.small);
  p.body = FromShape(m.body, *FindGlyphShape(m.body)).rows;
  for (int y = 0; y < m.first_row; ++y) p.body[y] = ".....";
  p.mark = m.mark;
  p.mark_top = m.mark_top;
  return p;
}

}  // namespace

std::vector<GlyphPicture> AllGlyphPictures() {
  std::vector<GlyphPicture> out;
  for (int i = 0; i < kGlyphShapeCount; ++i)
    out.push_back(FromShape(kGlyphShapes[i].ch, kGlyphShapes[i]));
  for (const Accented& a : kAccented) {
    out.push_back(Capital(a.capital, a.base, a.mark));
    out.push_back(Small(a.small, static_cast<char>(a.base - 'A' + 'a'), a.mark));
  }
  for (const Marked& m : kMarked) out.push_back(FromMarked(m));
  for (const GlyphShape& s : kDrawn) out.push_back(FromShape(s.ch, s));
  return out;
}

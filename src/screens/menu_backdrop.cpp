// The title "Zandrok" written in motionless asteroids behind the main menu
// and the highscore screens: a large dot (kind 1), a large "Z" of kind-2
// asteroids on the 10 x 5 pixel grid from (65, 120), and "androk" in a small
// dot font of kind-14 asteroids on the 7-pixel grid from x 379, seven rows
// 15 pixels apart from y 158. All with heading 0 and speed 0; they take free
// slots counting down from AllocCursor.
#include <array>
#include <string_view>

#include "core/game.h"
#include "screens/transitions.h"
#include "world/spawn.h"

namespace {

constexpr int kDotKind = kBackdropKinds[0], kLargeKind = kBackdropKinds[1],
              kSmallKind = kBackdropKinds[2];

// The large "Z": grid x = 65 + 10 i (i 0..28), y = 120 + 5 j (j 0..25).
constexpr int LargeX(int i) {
  return 65 + 10 * i;
}
constexpr int LargeY(int j) {
  return 120 + 5 * j;
}

void PlaceLargeZ(Game& g) {
  // Top bar from x 165 (the large dot stands at its left end), bottom bar
  // from x 145, both to x 345, every 20 pixels.
  for (int i = 10; i <= 28; i += 2) SpawnAsteroid(g, LargeX(i), LargeY(0), kLargeKind, 0, 0);
  // The diagonal from the top right to the bottom left, every 10 pixels down.
  for (int k = 1; k <= 11; ++k) {
    const int i = 28 - (20 * k + 6) / 12;  // 200 pixels over 12 steps, nearest grid column
    SpawnAsteroid(g, LargeX(i), LargeY(2 * k), kLargeKind, 0, 0);
  }
  for (int i = 8; i <= 28; i += 2) SpawnAsteroid(g, LargeX(i), LargeY(24), kLargeKind, 0, 0);
}

// The small letters: seven rows, dots two grid steps (14 pixels) apart.
struct SmallGlyph {
  int width;  // dot columns
  std::array<std::string_view, 7> rows;
};

// clang-format off
constexpr std::array<SmallGlyph, 6> kAndrok = {{
    {4, {"....", "....", ".##.", "...#", ".###", "#..#", ".###"}},  // a
    {4, {"....", "....", "###.", "#..#", "#..#", "#..#", "#..#"}},  // n
    {4, {"...#", "...#", ".###", "#..#", "#..#", "#..#", ".###"}},  // d
    {3, {"...",  "...",  "#.#",  "##.",  "#..",  "#..",  "#.."}},   // r
    {4, {"....", "....", ".##.", "#..#", "#..#", "#..#", ".##."}},  // o
    {4, {"#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#"}},  // k
}};
// clang-format on
static_assert(kAndrok.size() == 6);

constexpr int SmallX(int i) {
  return 379 + 7 * i;
}
constexpr int SmallY(int row) {
  return 158 + 15 * row;
}
constexpr int kSmallFirstColumn = 2;
constexpr int kSmallLetterGap = 3;  // grid steps from one letter's last column to the next's first

constexpr int SmallLastColumn() {
  int i = kSmallFirstColumn;
  for (const SmallGlyph& glyph : kAndrok) i += 2 * (glyph.width - 1) + kSmallLetterGap;
  return i - kSmallLetterGap;
}
static_assert(SmallLastColumn() <= 52, "the small letters must end by x 743");

void PlaceSmallLetters(Game& g) {
  int first = kSmallFirstColumn;
  for (const SmallGlyph& glyph : kAndrok) {
    for (int row = 0; row < 7; ++row)
      for (int c = 0; c < glyph.width; ++c)
        if (glyph.rows[row][c] == '#')
          SpawnAsteroid(g, SmallX(first + 2 * c), SmallY(row), kSmallKind, 0, 0);
    first += 2 * (glyph.width - 1) + kSmallLetterGap;
  }
}

}  // namespace

void PlaceMenuBackdrop(Game& g) {
  SpawnAsteroid(g, 145, 130, kDotKind, 0, 0);
  PlaceLargeZ(g);
  PlaceSmallLetters(g);
}

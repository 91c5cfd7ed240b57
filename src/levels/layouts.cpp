// The 25 level layouts: one constant table, read by one small routine.
//
// Every layout places the status bar, then the background picture, then its
// asteroids and enemies in the order of its row. A placement stands at a fixed
// point or at a random one (x 50..749, y 50..549, drawn anew per object).
// Every object gets a whole-degree random heading and speed 1. For a random
// placement the heading is drawn first, then y, then x: the order of the
// draws is part of the game, since a seed replays exactly.
#include "levels/layouts.h"

#include <array>

#include "core/game.h"
#include "world/spawn.h"

namespace {

enum class What { None, Asteroid, Enemy };

constexpr int kRandom = -1;  // x and y of a placement drawn at random

struct Placement {
  What what = What::None;
  int kind = 0;
  int x = 0, y = 0;  // kRandom for both when random
  int count = 1;     // random placements may repeat
};

constexpr int kMaxPlacements = 12;

struct LevelLayout {
  int picture;    // background sheet h1 or h2
  int asteroids;  // placements of asteroids, repeats counted
  int enemies;    // placements of enemies (a carrier's guns not counted)
  std::array<Placement, kMaxPlacements> placements;
};

constexpr Placement A(int kind, int x, int y) {
  return {What::Asteroid, kind, x, y, 1};
}
constexpr Placement E(int kind, int x, int y) {
  return {What::Enemy, kind, x, y, 1};
}
constexpr Placement RandomA(int count, int kind) {
  return {What::Asteroid, kind, kRandom, kRandom, count};
}
constexpr Placement RandomE(int count, int kind) {
  return {What::Enemy, kind, kRandom, kRandom, count};
}

// clang-format off
constexpr std::array<LevelLayout, kLevelCount> kLayouts = {{
  /*  1 */ {1, 3, 0, {A(1, 400, 150), A(6, 400, 450), A(6, 200, 300)}},
  /*  2 */ {2, 4, 0, {A(1, 600, 300), A(11, 400, 150), A(6, 400, 450), A(1, 200, 300)}},
  /*  3 */ {1, 4, 2, {A(11, 400, 150), A(11, 400, 450), A(11, 200, 300), A(11, 600, 300),
                      E(2, 490, 450), E(2, 200, 250)}},
  /*  4 */ {2, 3, 2, {A(6, 600, 300), A(1, 400, 150), A(1, 400, 450), E(2, 400, 450),
                      E(2, 200, 300)}},
  /*  5 */ {1, 1, 4, {E(2, 400, 450), E(2, 200, 300), E(2, 600, 300), E(3, 400, 150),
                      A(6, 100, 100)}},
  /*  6 */ {2, 4, 4, {A(6, 600, 300), A(1, 400, 150), A(1, 400, 450), A(6, 200, 300),
                      E(2, 100, 450), E(2, 100, 300), E(2, 700, 300), E(3, 700, 150)}},
  /*  7 */ {1, 2, 4, {A(11, 200, 300), A(11, 600, 300), E(3, 100, 450), E(3, 100, 300),
                      E(3, 700, 300), E(3, 700, 150)}},
  /*  8 */ {2, 5, 1, {A(11, 600, 300), A(1, 400, 150), A(1, 400, 450), A(6, 200, 300),
                      A(11, 300, 400), E(1, 100, 450)}},
  /*  9 */ {1, 3, 5, {A(11, 200, 300), A(11, 600, 300), A(1, 400, 450), E(3, 100, 450),
                      E(3, 100, 300), E(3, 700, 300), E(3, 700, 150), E(1, 100, 450)}},
  /* 10 */ {1, 2, 5, {A(11, 200, 300), A(11, 600, 300), E(5, 100, 450), E(5, 100, 300),
                      E(5, 700, 300), E(5, 700, 150), E(1, 500, 450)}},
  /* 11 */ {2, 5, 6, {A(11, 600, 300), A(1, 400, 150), A(1, 400, 450), A(6, 200, 300),
                      A(11, 300, 400), E(3, 100, 450), E(3, 100, 300), E(3, 700, 300),
                      E(2, 700, 150), E(2, 300, 300), E(2, 600, 300)}},
  /* 12 */ {1, 5, 7, {A(11, 600, 300), A(1, 400, 150), A(11, 400, 450), A(6, 200, 300),
                      A(11, 300, 400), E(2, 100, 450), E(2, 100, 300), E(2, 700, 300),
                      E(3, 700, 150), E(3, 300, 300), E(3, 600, 300), E(3, 600, 150)}},
  /* 13 */ {2, 2, 1, {A(11, 600, 300), A(11, 300, 400), E(6, 100, 450)}},
  /* 14 */ {1, 1, 0, {A(18, 600, 300)}},
  /* 15 */ {2, 5, 3, {A(11, 600, 300), A(1, 400, 150), A(1, 400, 450), A(6, 200, 300),
                      A(11, 300, 400), E(7, 100, 450), E(7, 100, 300), E(7, 700, 300)}},
  /* 16 */ {1, 12, 0, {A(6, 600, 300), A(11, 400, 150), A(11, 400, 450), A(6, 200, 300),
                       RandomA(8, 1)}},
  /* 17 */ {2, 13, 3, {A(11, 600, 300), A(1, 400, 150), A(1, 400, 450), A(6, 200, 300),
                       A(11, 300, 400), RandomA(8, 1), E(1, 100, 450), E(7, 100, 300),
                       E(7, 700, 300)}},
  /* 18 */ {1, 0, 16, {RandomE(10, 2), RandomE(6, 3)}},
  /* 19 */ {2, 0, 10, {RandomE(8, 5), RandomE(1, 6), RandomE(1, 1)}},
  /* 20 */ {1, 0, 12, {RandomE(8, 8), RandomE(3, 7), RandomE(1, 1)}},
  /* 21 */ {2, 5, 7, {A(11, 600, 300), A(1, 400, 150), A(1, 400, 450), A(6, 200, 300),
                      A(11, 300, 400), RandomE(1, 9), RandomE(6, 8)}},
  /* 22 */ {1, 1, 16, {RandomE(10, 2), RandomE(6, 3), A(18, 600, 300)}},
  /* 23 */ {2, 6, 8, {RandomE(6, 5), RandomE(1, 6), RandomE(1, 1), A(6, 200, 300),
                      A(11, 300, 400), RandomA(4, 1)}},
  /* 24 */ {1, 0, 10, {RandomE(2, 5), RandomE(1, 6), RandomE(1, 1), RandomE(2, 2),
                       RandomE(1, 3), RandomE(1, 7), RandomE(2, 8)}},
  /* 25 */ {2, 6, 4, {RandomE(1, 6), RandomE(1, 1), RandomE(1, 3), RandomE(1, 7),
                      A(18, 600, 300), A(11, 600, 300), A(1, 400, 150), A(1, 400, 450),
                      A(6, 200, 300), A(11, 300, 400)}},
}};
// clang-format on
static_assert(kLayouts.size() == 25);

constexpr int CountPlaced(const LevelLayout& l, What what) {
  int n = 0;
  for (const Placement& p : l.placements)
    if (p.what == what) n += p.count;
  return n;
}

// Each row's placements add up to the counts it states.
constexpr bool CountsAgree() {
  for (const LevelLayout& l : kLayouts)
    if (CountPlaced(l, What::Asteroid) != l.asteroids || CountPlaced(l, What::Enemy) != l.enemies)
      return false;
  return true;
}
static_assert(CountsAgree(), "a layout row does not add up to its asteroid and enemy counts");

void Place(Game& g, const Placement& p) {
  const double heading = DegreesToRadians(g.Random(360));
  int x = p.x, y = p.y;
  if (p.x == kRandom) {
    y = 50 + g.Random(500);
    x = 50 + g.Random(700);
  }
  if (p.what == What::Asteroid)
    SpawnAsteroid(g, x, y, p.kind, heading, 1.0);
  else
    SpawnEnemy(g, x, y, p.kind, heading, 1.0);
}

}  // namespace

int LayoutPicture(int level) {
  if (level < 1 || level > kLevelCount) return 0;
  return kLayouts[level - 1].picture;
}

void RunLayout(Game& g, int level) {
  if (level < 1 || level > kLevelCount) return;
  const LevelLayout& layout = kLayouts[level - 1];
  PlaceStatusBar(g);
  PlaceBackground(g, 400, 300, 1, layout.picture, 1);
  for (const Placement& p : layout.placements)
    for (int i = 0; i < p.count && p.what != What::None; ++i) Place(g, p);
}

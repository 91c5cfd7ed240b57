// The 25 level layouts as StartLevel lays them out: the fixed objects, every
// asteroid and enemy with its kind and place, the carrier's guns, and the
// order of the random draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "levels/level_start.h"

namespace {

// One expected placement: "A1 400 150" (fixed) or "8*A1" (random, repeated).
struct Expected {
  int family;  // 1 asteroid, 2 enemy
  int kind;
  int x, y;  // -1: random
};

// Splits the text at semicolons and keeps the order, which the layout test relies on. In "8*A1"
// the part before the star is the count and the rest is family and kind, giving eight equal
// entries. "A18 600 300" has no star and gives one entry of kind 18.
std::vector<Expected> ParsePlacements(const std::string& text) {
  std::vector<Expected> out;
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ';')) {
    std::istringstream words(item);
    std::string what;
    words >> what;
    int count = 1;
    if (const auto star = what.find('*'); star != std::string::npos) {
      count = std::stoi(what.substr(0, star));
      what = what.substr(star + 1);
    }
    Expected e{what[0] == 'A' ? 1 : 2, std::stoi(what.substr(1)), -1, -1};
    // A random placement has no words left here, so both reads fail before they touch x and y, and
    // the -1 stays as the mark for random.
    words >> e.x >> e.y;
    for (int i = 0; i < count; ++i) out.push_back(e);
  }
  return out;
}

// The picture is the family expected of the scenery object in slot 2. The placements have to be
// listed in the order StartLevel makes them, because the test compares them by position.
struct LevelCase {
  int level;
  int picture;
  const char* placements;
};

// clang-format off
const LevelCase kLevels[] = {
  {1, 1, "A1 400 150; A6 400 450; A6 200 300"},
  {2, 2, "A1 600 300; A11 400 150; A6 400 450; A1 200 300"},
  {3, 1, "A11 400 150; A11 400 450; A11 200 300; A11 600 300; E2 490 450; E2 200 250"},
  {4, 2, "A6 600 300; A1 400 150; A1 400 450; E2 400 450; E2 200 300"},
  {5, 1, "E2 400 450; E2 200 300; E2 600 300; E3 400 150; A6 100 100"},
  {6, 2, "A6 600 300; A1 400 150; A1 400 450; A6 200 300; E2 100 450; E2 100 300; E2 700 300;"
         "E3 700 150"},
  {7, 1, "A11 200 300; A11 600 300; E3 100 450; E3 100 300; E3 700 300; E3 700 150"},
  {8, 2, "A11 600 300; A1 400 150; A1 400 450; A6 200 300; A11 300 400; E1 100 450"},
  {9, 1, "A11 200 300; A11 600 300; A1 400 450; E3 100 450; E3 100 300; E3 700 300; E3 700 150;"
         "E1 100 450"},
  {10, 1, "A11 200 300; A11 600 300; E5 100 450; E5 100 300; E5 700 300; E5 700 150; E1 500 450"},
  {11, 2, "A11 600 300; A1 400 150; A1 400 450; A6 200 300; A11 300 400; E3 100 450; E3 100 300;"
          "E3 700 300; E2 700 150; E2 300 300; E2 600 300"},
  {12, 1, "A11 600 300; A1 400 150; A11 400 450; A6 200 300; A11 300 400; E2 100 450; E2 100 300;"
          "E2 700 300; E3 700 150; E3 300 300; E3 600 300; E3 600 150"},
  {13, 2, "A11 600 300; A11 300 400; E6 100 450"},
  {14, 1, "A18 600 300"},
  {15, 2, "A11 600 300; A1 400 150; A1 400 450; A6 200 300; A11 300 400; E7 100 450; E7 100 300;"
          "E7 700 300"},
  {16, 1, "A6 600 300; A11 400 150; A11 400 450; A6 200 300; 8*A1"},
  {17, 2, "A11 600 300; A1 400 150; A1 400 450; A6 200 300; A11 300 400; 8*A1; E1 100 450;"
          "E7 100 300; E7 700 300"},
  {18, 1, "10*E2; 6*E3"},
  {19, 2, "8*E5; 1*E6; 1*E1"},
  {20, 1, "8*E8; 3*E7; 1*E1"},
  {21, 2, "A11 600 300; A1 400 150; A1 400 450; A6 200 300; A11 300 400; 1*E9; 6*E8"},
  {22, 1, "10*E2; 6*E3; A18 600 300"},
  {23, 2, "6*E5; 1*E6; 1*E1; A6 200 300; A11 300 400; 4*A1"},
  {24, 1, "2*E5; 1*E6; 1*E1; 2*E2; 1*E3; 1*E7; 2*E8"},
  {25, 2, "1*E6; 1*E1; 1*E3; 1*E7; A18 600 300; A11 600 300; A1 400 150; A1 400 450;"
          "A6 200 300; A11 300 400"},
};
// clang-format on

bool IsGun(const WorldObject& o) {
  // Guns are told apart by their parent as well as their kind. The placement lists leave them out,
  // since they come with their carrier.
  return o.Family == 2 && o.Kind == 4 && o.Parent != 0;
}

// The heading of a layout object is a whole number of degrees.
bool WholeDegrees(double heading) {
  const double degrees = heading * 360.0 / (2.0 * std::numbers::pi);
  // The margin of 1e-9 takes up the rounding from degrees to radians and back, also just below
  // zero. A heading of 360 is refused because a full turn is written as 0.
  return std::abs(degrees - std::round(degrees)) < 1e-9 && degrees >= -1e-9 && degrees < 360;
}

TEST(LevelLayouts, EveryLevelPlacesItsObjects) {
  for (const LevelCase& c : kLevels) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    TestGame t(c.level);
    StartLevel(t.g, c.level);
    const Game& g = t.g;
    // The status bar and the scenery take slots 1 and 2, and the cursor floor of 2 matches them.
    EXPECT_EQ(g.PlacedCount, 2);
    EXPECT_EQ(g.CursorFloor, 2);
    EXPECT_EQ(g.WorldObjects[1].Category, kCatStatusBar);
    EXPECT_EQ(g.WorldObjects[1].X, 400);
    EXPECT_EQ(g.WorldObjects[1].Y, 552);
    EXPECT_EQ(g.WorldObjects[2].Category, kCatScenery);
    EXPECT_EQ(g.WorldObjects[2].Family, c.picture);
    EXPECT_EQ(g.WorldObjects[2].X, 400);
    EXPECT_EQ(g.WorldObjects[2].Y, 300);
    EXPECT_EQ(g.WorldObjects[2].DrawLayer, 1);

    // The main range fills downwards, so placement order is descending slots.
    std::vector<int> placed;
    int guns = 0, live = 0;
    for (int slot = kLastSlot; slot >= 1; --slot) {
      const WorldObject& o = g.WorldObjects[slot];
      if (o.HitPoints <= 0) continue;
      if (o.Category != kCatTarget) continue;
      live += 1;
      if (IsGun(o)) {
        // Guns are counted apart and kept out of the placed list; one gun in it would shift all
        // later entries against the expected ones.
        guns += 1;
        continue;
      }
      placed.push_back(slot);
    }
    const std::vector<Expected> expected = ParsePlacements(c.placements);
    // Asserted, not just expected, because the loop below uses one index for both lists.
    ASSERT_EQ(placed.size(), expected.size());
    int carriers = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE("placement " + std::to_string(i + 1));
      const Expected& e = expected[i];
      const WorldObject& o = g.WorldObjects[placed[i]];
      EXPECT_EQ(o.Family, e.family);
      EXPECT_EQ(o.Kind, e.kind);
      if (e.x >= 0) {
        EXPECT_EQ(o.X, e.x);
        EXPECT_EQ(o.Y, e.y);
      } else {
        EXPECT_GE(o.X, 50);
        EXPECT_LE(o.X, 749);
        EXPECT_GE(o.Y, 50);
        EXPECT_LE(o.Y, 549);
      }
      EXPECT_NEAR(std::hypot(o.VelX, o.VelY), 1.0, 1e-9);
      EXPECT_TRUE(WholeDegrees(o.Heading)) << o.Heading;
      if (e.family == 2 && e.kind == 1) {
        carriers += 1;
        // Its three guns: at the carrier, a third of a turn apart.
        std::vector<int> phases;
        for (int s = 1; s <= kLastSlot; ++s) {
          const WorldObject& gun = g.WorldObjects[s];
          // Parent holds the carrier's slot number, so guns are matched to their own carrier even
          // when a level has several.
          if (gun.HitPoints > 0 && IsGun(gun) && gun.Parent == placed[i]) {
            phases.push_back(gun.Phase);
            EXPECT_EQ(gun.X, o.X);
            EXPECT_EQ(gun.Y, o.Y);
            EXPECT_EQ(gun.HitPoints, 100);
          }
        }
        // Sorted because the test fixes the three phases, not the slots in which the guns lie.
        std::sort(phases.begin(), phases.end());
        EXPECT_EQ(phases, (std::vector<int>{120, 240, 360}));
      }
    }
    // Finds guns that belong to no listed carrier, which the check per carrier would miss. Level
    // 17 has 16 placements and one carrier, so 3 guns and 19 live targets.
    EXPECT_EQ(guns, 3 * carriers);
    EXPECT_EQ(live, static_cast<int>(expected.size()) + guns);
  }
}

TEST(LevelLayouts, RandomPlacementsDrawHeadingThenYThenX) {
  // Level 16: four fixed asteroids, then eight at random places. Each
  // asteroid draws its frame after the layout's draws.
  TestGame t(77);
  // Copied before StartLevel, so it repeats the layout's draws from the very first one.
  RandomGenerator mirror = t.g.rng;
  StartLevel(t.g, 16);
  std::vector<int> slots;
  for (int slot = kLastSlot; slot >= 1; --slot)
    if (t.g.WorldObjects[slot].HitPoints > 0 && t.g.WorldObjects[slot].Category == kCatTarget)
      slots.push_back(slot);
  ASSERT_EQ(slots.size(), 12u);
  for (size_t i = 0; i < slots.size(); ++i) {
    const WorldObject& o = t.g.WorldObjects[slots[i]];
    // The loop has to draw in the game's order: heading, then y and x for a random place, then the
    // frame. A fixed asteroid takes two draws and a random one four, 40 in all. One draw more or
    // less shifts everything after it, so a changed order shows at once.
    const int degrees = mirror.Random(360);
    EXPECT_NEAR(o.Heading, degrees / 360.0 * 2 * std::numbers::pi, 1e-12);
    if (i >= 4) {
      const int y = 50 + mirror.Random(500);
      const int x = 50 + mirror.Random(700);
      EXPECT_EQ(o.X, x);
      EXPECT_EQ(o.Y, y);
    }
    EXPECT_EQ(o.Frame, 1 + mirror.Random(40));
  }
}

TEST(LevelLayouts, RestartingGivesNewRandomPlacesAndHeadings) {
  TestGame t(5);
  StartLevel(t.g, 18);
  std::vector<std::pair<int, int>> first;
  for (int slot = 1; slot <= kLastSlot; ++slot)
    if (t.g.WorldObjects[slot].HitPoints > 0 && t.g.WorldObjects[slot].Category == kCatTarget)
      first.emplace_back(t.g.WorldObjects[slot].X, t.g.WorldObjects[slot].Y);
  // The same game starts the level again without a new seed, so the generator goes on where the
  // first layout left it. All 16 enemies of level 18 have random places. Finding 16 again, and not
  // 32, also shows that the first set was cleared away.
  StartLevel(t.g, 18);
  std::vector<std::pair<int, int>> second;
  for (int slot = 1; slot <= kLastSlot; ++slot)
    if (t.g.WorldObjects[slot].HitPoints > 0 && t.g.WorldObjects[slot].Category == kCatTarget)
      second.emplace_back(t.g.WorldObjects[slot].X, t.g.WorldObjects[slot].Y);
  ASSERT_EQ(first.size(), 16u);
  ASSERT_EQ(second.size(), 16u);
  EXPECT_NE(first, second);
}

}  // namespace

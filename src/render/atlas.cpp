#include "render/atlas.h"

#include <array>

namespace {

// One strip of cells: frame F lies at (L1 + dx*(F-1), T1 + dy*(F-1)), w by h.
// Pose 0 matches any pose; category 4 rows also serve category 11 for kinds 1..5.
struct AtlasRow {
  int category, family, kind, pose;
  int l1, dx, t1, dy, w, h;
};

constexpr int kAny = 0;
constexpr int kAnyKind = -1;

constexpr std::array<AtlasRow, 47> kAtlas = {{
    // category family kind pose    L1  dx   T1  dy    w    h
    {2, 1, kAnyKind, kAny, 0, 0, 0, 0, 800, 600},  // background picture 1
    {2, 2, kAnyKind, kAny, 0, 0, 0, 0, 800, 600},  // background picture 2
    {3, 1, 1, 1, 0, 38, 0, 0, 38, 36},             // ship, plain
    {3, 1, 1, 2, 0, 38, 38, 0, 38, 37},            // ship, right gun fired
    {3, 1, 1, 3, 0, 38, 77, 0, 38, 35},            // ship, left gun fired
    {3, 1, 1, 4, 0, 38, 114, 0, 38, 36},           // ship, shield raised
    {3, 1, 2, kAny, 0, 16, 152, 0, 16, 15},        // satellite
    {4, 1, 1, kAny, 0, 22, 0, 0, 22, 21},          // shots (both sides)
    {4, 1, 2, kAny, 0, 22, 23, 0, 22, 20},
    {4, 1, 3, kAny, 0, 12, 46, 0, 12, 11},
    {4, 1, 4, kAny, 0, 12, 59, 0, 12, 10},
    {4, 1, 5, kAny, 0, 12, 71, 0, 12, 11},
    {4, 1, 6, kAny, 758, 0, 46, 0, 11, 10},  // mine: left = 758 + 11*Pose (below)
    {4, 1, 7, kAny, 769, 14, 68, 0, 14, 13},  // exhaust flame
    {5, 1, 1, kAny, 0, 68, 0, 0, 68, 65},     // asteroids
    {5, 1, 2, kAny, 0, 44, 67, 0, 44, 43},
    {5, 1, 3, kAny, 1761, 28, 67, 0, 28, 28},
    {5, 1, 4, kAny, 1761, 22, 97, 0, 22, 20},
    {5, 1, 5, kAny, 0, 13, 112, 0, 13, 11},
    {5, 1, 6, kAny, 0, 72, 125, 0, 72, 70},
    {5, 1, 7, kAny, 0, 45, 197, 0, 45, 47},
    {5, 1, 8, kAny, 0, 33, 246, 0, 33, 32},
    {5, 1, 9, kAny, 1801, 23, 198, 0, 23, 22},
    {5, 1, 10, kAny, 521, 10, 112, 0, 10, 11},
    {5, 1, 11, kAny, 0, 65, 280, 0, 65, 67},
    {5, 1, 12, kAny, 0, 40, 349, 0, 40, 43},
    {5, 1, 13, kAny, 1321, 28, 246, 0, 28, 24},
    {5, 1, 14, kAny, 1801, 24, 221, 0, 24, 24},
    {5, 1, 15, kAny, 922, 13, 112, 0, 13, 11},
    {5, 1, 16, kAny, 1601, 34, 349, 0, 34, 40},
    {5, 1, 17, kAny, 2601, 19, 256, 23, 19, 22},  // rows of ten (below)
    {5, 1, 18, kAny, 0, 139, 394, 0, 139, 140},
    {5, 2, 1, kAny, 0, 65, 0, 0, 65, 64},  // enemies
    {5, 2, 2, kAny, 0, 37, 66, 0, 37, 36},
    {5, 2, 3, kAny, 1185, 55, 66, 0, 55, 54},
    {5, 2, 4, kAny, 0, 21, 104, 0, 21, 20},
    {5, 2, 5, kAny, 0, 38, 126, 0, 38, 37},
    {5, 2, 6, kAny, 0, 113, 165, 0, 113, 112},
    {5, 2, 7, kAny, 0, 85, 279, 0, 85, 82},
    {5, 2, 8, kAny, 1217, 35, 122, 0, 35, 34},
    {5, 2, 9, kAny, 681, 89, 279, 0, 89, 88},
    {6, 1, 1, kAny, 0, 0, 0, 50, 49, 50},  // explosion
    {6, 1, 2, kAny, 51, 0, 0, 25, 24, 25},  // sparks
    {6, 1, 3, kAny, 51, 0, 250, 25, 24, 25},
    {6, 1, 4, kAny, 77, 0, 0, 25, 24, 25},
    {7, 1, 1, kAny, 0, 32, 0, 0, 32, 32},  // pickups
    {7, 1, 2, kAny, 0, 32, 32, 0, 32, 32},
}};

constexpr AtlasRow kStatusBar = {10, 1, kAnyKind, kAny, 0, 0, 0, 0, 800, 96};

const AtlasRow* FindRow(int category, int family, int kind, int pose) {
  if (category == 10 && family == 1) return &kStatusBar;
  // Enemy shots share the geometry of player shots 1..5.
  const bool enemy_shot = category == 11;
  if (enemy_shot && (kind < 1 || kind > 5)) return nullptr;
  const int look = enemy_shot ? 4 : category;
  for (const AtlasRow& r : kAtlas) {
    if (r.category != look || r.family != family) continue;
    if (r.kind != kAnyKind && r.kind != kind) continue;
    if (r.pose != kAny && r.pose != pose) continue;
    return &r;
  }
  return nullptr;
}

}  // namespace

SrcRect AtlasRect(int category, int family, int frame, int kind, int pose) {
  const AtlasRow* row = FindRow(category, family, kind, pose);
  if (!row) return {};
  SrcRect r;
  if (category == 4 && kind == 6) {
    r.left = row->l1 + 11 * pose;
    r.top = row->t1;
  } else if (category == 5 && family == 1 && kind == 17) {
    if (frame < 1 || frame > 40) return {};
    r.left = row->l1 + row->dx * ((frame - 1) % 10);
    r.top = row->t1 + row->dy * ((frame - 1) / 10);
  } else {
    r.left = row->l1 + row->dx * (frame - 1);
    r.top = row->t1 + row->dy * (frame - 1);
  }
  r.right = r.left + row->w;
  r.bottom = r.top + row->h;
  return r;
}

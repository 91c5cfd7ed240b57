#include "render/sheets.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <vector>

#include "core/game.h"
#include "render/atlas.h"

namespace {

// Every sheet in load order: the fonts, the gauges and the fills of the large
// font, then those held in SheetTable at their places (category 0: none).
// `menu`: drawn by the screens between levels, not only in play.
struct SheetRow {
  const char* file;
  KeyColour key;
  int category, family;
  bool menu;
};

constexpr std::array<SheetRow, 14> kSheets = {{
    {"grafik/schriftz/font1.bmp", KeyColour::Magenta, 0, 0, true},
    {"grafik/schriftz/font2.bmp", KeyColour::White, 0, 0, true},
    {"grafik/schriftz/balken2.bmp", KeyColour::Magenta, 0, 0, false},
    {"grafik/schriftz/sfeuer2.bmp", KeyColour::None, 0, 0, true},
    {"grafik/h1.bmp", KeyColour::Black, 2, 1, true},
    {"grafik/h2.bmp", KeyColour::Black, 2, 2, false},
    {"grafik/schiff.bmp", KeyColour::Magenta, 3, 1, false},
    {"grafik/schuesse.bmp", KeyColour::Magenta, 4, 1, false},
    {"grafik/asteroidenset1.bmp", KeyColour::Magenta, 5, 1, true},
    {"grafik/rses.bmp", KeyColour::Magenta, 5, 2, false},
    {"grafik/effekte.bmp", KeyColour::Black, 6, 1, false},
    {"grafik/goodies.bmp", KeyColour::Magenta, 7, 1, false},
    {"grafik/leiste.bmp", KeyColour::Black, 10, 1, false},
    {"grafik/fschuesse.bmp", KeyColour::Magenta, 11, 1, false},
}};
constexpr size_t kNamedSheets = 4;  // font1, font2, gauges, fills; then Assets::owned
static_assert(kSheets.size() == kNamedSheets + std::extent_v<decltype(Assets::owned)>);
static_assert(kSheets.size() <= 32, "Assets::partial holds a bit per sheet");

// The menus' cut of the asteroid sheet, taken first where it is there.
constexpr size_t kAsteroidSheet = 8;
constexpr char kAsteroidMenuCut[] = "grafik/asteroidenset1-menu.bmp";
static_assert(kSheets[kAsteroidSheet].category == kCatTarget &&
              kSheets[kAsteroidSheet].family == 1);

// Where sheet i lives in Assets (A: Assets or const Assets).
template <typename A>
auto& Slot(A& a, size_t i) {
  switch (i) {
    case 0:
      return a.font1;
    case 1:
      return a.font2;
    case 2:
      return a.gauges;
    case 3:
      return a.fills;
    default:
      return a.owned[i - kNamedSheets];
  }
}

// Decodes sheet i from `file` (its own, or a cut of it) into its place.
bool Decode(const std::string& data_dir, Assets& a, size_t i, const char* file,
            std::string& error) {
  const SheetRow& row = kSheets[i];
  SurfacePtr s = LoadSurfaceBmp(data_dir + "/" + file, error);
  if (!s) return false;
  SetKeyColour(*s, row.key);
  if (row.category > 0) a.SheetTable[row.category][row.family] = s.get();
  Slot(a, i) = std::move(s);
  a.partial &= ~(1u << i);
  return true;
}

bool Decode(const std::string& data_dir, Assets& a, size_t i, std::string& error) {
  return Decode(data_dir, a, i, kSheets[i].file, error);
}

}  // namespace

bool DecodeAssets(const std::string& data_dir, Assets& a, std::string& error) {
  for (size_t i = 0; i < kSheets.size(); ++i)
    if (!Decode(data_dir, a, i, error)) return false;
  a.loaded = true;
  return true;
}

bool DecodeMenuSheets(const std::string& data_dir, Assets& a, std::string& error) {
  for (size_t i = 0; i < kSheets.size(); ++i) {
    if (!kSheets[i].menu) continue;
    std::string no_cut;
    if (i == kAsteroidSheet && Decode(data_dir, a, i, kAsteroidMenuCut, no_cut)) {
      a.partial |= 1u << i;
      continue;
    }
    if (!Decode(data_dir, a, i, error)) return false;
  }
  a.loaded = true;
  return true;
}

bool DecodeNextSheet(const std::string& data_dir, Assets& a, bool& complete, std::string& error) {
  complete = false;
  for (size_t i = 0; i < kSheets.size(); ++i) {
    if (Slot(a, i) && !(a.partial & (1u << i))) continue;
    if (!Decode(data_dir, a, i, error)) return false;
    complete = AllSheetsDecoded(a);
    return true;
  }
  complete = true;
  return true;
}

bool AllSheetsDecoded(const Assets& a) {
  for (size_t i = 0; i < kSheets.size(); ++i)
    if (!Slot(a, i)) return false;
  return a.partial == 0;
}

SurfacePtr CutAsteroidsForMenus(const Surface& sheet, std::span<const int> kinds) {
  std::vector<SrcRect> cells;
  int width = 1, height = 1;
  for (int kind : kinds) {
    for (int frame = 1; frame <= kAsteroidFrames; ++frame) {
      const SrcRect r = AtlasRect(kCatTarget, 1, frame, kind, 0);
      if (r.Width() <= 0 || r.right > SurfaceWidth(sheet) || r.bottom > SurfaceHeight(sheet))
        continue;
      cells.push_back(r);
      width = std::max(width, r.right);
      height = std::max(height, r.bottom);
    }
  }
  SurfacePtr cut = CreateSurface(width, height);
  FillSurface(*cut, KeyPixel(KeyColour::Magenta));
  for (const SrcRect& r : cells) CopyPlain(*cut, r.left, r.top, sheet, r, false);
  return cut;
}

bool LoadAssets(Game& g, std::string& error) {
  // Sheets decoded before the first tick only need to be taken over; the
  // surfaces keep their addresses, so the sheet table stays valid.
  if (g.PreloadedAssets && g.PreloadedAssets->loaded) {
    g.assets = std::move(*g.PreloadedAssets);
    g.PreloadedAssets.reset();
    return true;
  }
  g.PreloadedAssets.reset();
  return DecodeAssets(g.DataDir, g.assets, error);
}

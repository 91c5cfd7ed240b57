#include "render/sheets.h"

#include <array>

#include "core/game.h"

namespace {

// The sheets held in SheetTable, in load order, with their places.
struct SheetRow {
  const char* file;
  KeyColour key;
  int category, family;
};

constexpr std::array<SheetRow, 10> kSheets = {{
    {"grafik/h1.bmp", KeyColour::Black, 2, 1},
    {"grafik/h2.bmp", KeyColour::Black, 2, 2},
    {"grafik/schiff.bmp", KeyColour::Magenta, 3, 1},
    {"grafik/schuesse.bmp", KeyColour::Magenta, 4, 1},
    {"grafik/asteroidenset1.bmp", KeyColour::Magenta, 5, 1},
    {"grafik/rses.bmp", KeyColour::Magenta, 5, 2},
    {"grafik/effekte.bmp", KeyColour::Black, 6, 1},
    {"grafik/goodies.bmp", KeyColour::Magenta, 7, 1},
    {"grafik/leiste.bmp", KeyColour::Black, 10, 1},
    {"grafik/fschuesse.bmp", KeyColour::Magenta, 11, 1},
}};

SurfacePtr Load(const std::string& data_dir, const char* file, KeyColour key, std::string& error) {
  SurfacePtr s = LoadSurfaceBmp(data_dir + "/" + file, error);
  if (s) SetKeyColour(*s, key);
  return s;
}

}  // namespace

bool DecodeAssets(const std::string& data_dir, Assets& a, std::string& error) {
  if (!(a.font1 = Load(data_dir, "grafik/schriftz/font1.bmp", KeyColour::Magenta, error)))
    return false;
  if (!(a.font2 = Load(data_dir, "grafik/schriftz/font2.bmp", KeyColour::White, error)))
    return false;
  if (!(a.gauges = Load(data_dir, "grafik/schriftz/balken2.bmp", KeyColour::Magenta, error)))
    return false;
  if (!(a.fills = Load(data_dir, "grafik/schriftz/sfeuer2.bmp", KeyColour::None, error)))
    return false;
  for (size_t i = 0; i < kSheets.size(); ++i) {
    const SheetRow& row = kSheets[i];
    if (!(a.owned[i] = Load(data_dir, row.file, row.key, error))) return false;
    a.SheetTable[row.category][row.family] = a.owned[i].get();
  }
  a.loaded = true;
  return true;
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

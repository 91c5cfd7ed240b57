// Writes the sheets of a data folder as PNG for the browser's release, whose
// download they shrink to a fraction of the BMP files:
//
//   zandrok_sheet_png DATA_DIR OUT_DIR
//
// Every grafik/**/*.bmp of DATA_DIR becomes the same path under OUT_DIR with
// .png. Each is written from the picture the game makes of it (RGB565, the
// game's own exact conversion) and read back the way the game reads a PNG
// sheet; a pixel that differs fails the tool, so the game draws the same
// picture from either file.
//
// It also writes grafik/asteroidenset1-menu.png, the menus' cut of the
// asteroid sheet (render/sheets.h: CutAsteroidsForMenus), which the page
// loads before its menu in place of the whole sheet.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/surface.h"
#include "render/sheets.h"
#include "screens/transitions.h"

namespace fs = std::filesystem;

namespace {

bool SamePixels(const Surface& a, const Surface& b) {
  if (SurfaceWidth(a) != SurfaceWidth(b) || SurfaceHeight(a) != SurfaceHeight(b)) return false;
  for (int y = 0; y < SurfaceHeight(a); ++y)
    for (int x = 0; x < SurfaceWidth(a); ++x)
      if (ReadPixel(a, x, y) != ReadPixel(b, x, y)) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_DIR OUT_DIR\n", argv[0]);
    return 2;
  }
  const fs::path data = argv[1], out = argv[2];
  int count = 0;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(data / "grafik", ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".bmp") continue;
    const fs::path target = out / fs::relative(entry.path(), data);
    fs::create_directories(target.parent_path());
    std::string error;
    SurfacePtr sheet = LoadSurfaceBmp(entry.path().string(), error);
    fs::path png = target;
    png.replace_extension(".png");
    if (!sheet || !SaveSurfacePng(*sheet, png.string(), error)) {
      std::fprintf(stderr, "zandrok_sheet_png: %s\n", error.c_str());
      return 1;
    }
    // Read back as the game reads it where only the PNG is there.
    SurfacePtr again = LoadSurfaceBmp(target.string(), error);
    if (!again || !SamePixels(*sheet, *again)) {
      std::fprintf(stderr, "zandrok_sheet_png: %s does not read back as %s\n", png.c_str(),
                   entry.path().c_str());
      return 1;
    }
    ++count;
  }
  if (ec || count == 0) {
    std::fprintf(stderr, "zandrok_sheet_png: no sheets under %s\n", (data / "grafik").c_str());
    return 1;
  }
  std::string error;
  SurfacePtr asteroids = LoadSurfaceBmp((data / "grafik/asteroidenset1.bmp").string(), error);
  SurfacePtr cut = asteroids ? CutAsteroidsForMenus(*asteroids, kBackdropKinds) : nullptr;
  const fs::path cut_png = out / "grafik/asteroidenset1-menu.png";
  if (!cut || !SaveSurfacePng(*cut, cut_png.string(), error)) {
    std::fprintf(stderr, "zandrok_sheet_png: %s\n", error.c_str());
    return 1;
  }
  // Read back as the game reads it: by the .bmp name, the PNG beside it.
  SurfacePtr again = LoadSurfaceBmp((out / "grafik/asteroidenset1-menu.bmp").string(), error);
  if (!again || !SamePixels(*cut, *again)) {
    std::fprintf(stderr, "zandrok_sheet_png: %s does not read back\n", cut_png.c_str());
    return 1;
  }
  std::printf("zandrok_sheet_png: %d sheets written to %s\n", count, out.c_str());
  return 0;
}

// Placeholder sheets of the right sizes, filled with their transparent colour.
#include "art.h"

#include <SDL.h>

#include <cstdint>

namespace {

struct Sheet {
  const char* path;
  int width, height;
  uint8_t r, g, b;
};

constexpr Sheet kSheets[] = {
    {"grafik/schriftz/font1.bmp", 70, 63, 255, 0, 255},
    {"grafik/schriftz/font2.bmp", 150, 180, 255, 255, 255},
    {"grafik/schriftz/balken2.bmp", 107, 78, 255, 0, 255},
    {"grafik/schriftz/sfeuer2.bmp", 60, 15, 200, 100, 0},
    {"grafik/h1.bmp", 800, 600, 0, 0, 0},
    {"grafik/h2.bmp", 800, 600, 0, 0, 0},
    {"grafik/schiff.bmp", 2432, 167, 255, 0, 255},
    {"grafik/schuesse.bmp", 1408, 82, 255, 0, 255},
    {"grafik/asteroidenset1.bmp", 2881, 534, 255, 0, 255},
    {"grafik/rses.bmp", 2105, 367, 255, 0, 255},
    {"grafik/effekte.bmp", 101, 1000, 0, 0, 0},
    {"grafik/goodies.bmp", 256, 64, 255, 0, 255},
    {"grafik/leiste.bmp", 800, 96, 0, 0, 0},
    {"grafik/fschuesse.bmp", 1408, 82, 255, 0, 255},
};

}  // namespace

bool WriteArt(const std::filesystem::path& data_dir, std::string& error) {
  for (const Sheet& s : kSheets) {
    const auto path = data_dir / s.path;
    std::filesystem::create_directories(path.parent_path());
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 24, SDL_PIXELFORMAT_BGR24);
    if (!surf) {
      error = SDL_GetError();
      return false;
    }
    SDL_FillRect(surf, nullptr, SDL_MapRGB(surf->format, s.r, s.g, s.b));
    const bool ok = SDL_SaveBMP(surf, path.c_str()) == 0;
    SDL_FreeSurface(surf);
    if (!ok) {
      error = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

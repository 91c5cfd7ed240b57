#include "page_art.h"

#include <SDL.h>
#include <cairo.h>

#include <cstdint>
#include <string_view>

#include "icon.h"

namespace {

constexpr std::string_view kTitle = "Zandrok";
constexpr int kCell = 15;    // a font-2 glyph's cell and its advance
constexpr int kFill = 1;     // sfeuer2.bmp's fire, the first of its four fills
constexpr int kEnlarge = 4;  // 105x15 becomes 420x60

// A sheet as 0xRRGGBB pixels; nullptr with the reason in `error`.
SDL_Surface* LoadSheet(const std::filesystem::path& path, std::string& error) {
  SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
  if (!loaded) {
    error = "cannot read " + path.string() + " for the page's title";
    return nullptr;
  }
  SDL_Surface* sheet = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (!sheet) error = SDL_GetError();
  return sheet;
}

uint32_t Pixel(const SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

// The title as the game draws font 2: the fill where the glyph is white, the
// glyph's own outline elsewhere, and nothing where it is magenta.
bool WriteTitle(const SDL_Surface* font, const SDL_Surface* fills, const std::filesystem::path& png,
                std::string& error) {
  const int width = static_cast<int>(kTitle.size()) * kCell * kEnlarge;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, kCell * kEnlarge);
  uint8_t* data = cairo_image_surface_get_data(out);
  const int stride = cairo_image_surface_get_stride(out);
  for (size_t i = 0; i < kTitle.size(); ++i) {
    // Capitals are glyphs 1..26, small letters 81..106 (render/font.cpp).
    const char c = kTitle[i];
    const int glyph = c >= 'a' ? c - 'a' + 81 : c - 'A' + 1;
    const int left = ((glyph - 1) % 10) * kCell, top = ((glyph - 1) / 10) * kCell;
    for (int y = 0; y < kCell; ++y) {
      for (int x = 0; x < kCell; ++x) {
        uint32_t p = Pixel(font, left + x, top + y);
        if (p == 0xFFFFFF) p = Pixel(fills, (kFill - 1) * kCell + x, y);
        const uint32_t argb = p == 0xFF00FF ? 0 : (0xFF000000u | p);
        for (int dy = 0; dy < kEnlarge; ++dy) {
          auto* row = reinterpret_cast<uint32_t*>(data + (y * kEnlarge + dy) * stride);
          const int at = (static_cast<int>(i) * kCell + x) * kEnlarge;
          for (int dx = 0; dx < kEnlarge; ++dx) row[at + dx] = argb;
        }
      }
    }
  }
  cairo_surface_mark_dirty(out);
  const bool ok = cairo_surface_write_to_png(out, png.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  if (!ok) error = "cannot write " + png.string();
  return ok;
}

}  // namespace

bool WritePageArt(const std::filesystem::path& data_dir, const std::filesystem::path& dir,
                  std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  SDL_Surface* font = LoadSheet(data_dir / "grafik" / "schriftz" / "font2.bmp", error);
  SDL_Surface* fills =
      font ? LoadSheet(data_dir / "grafik" / "schriftz" / "sfeuer2.bmp", error) : nullptr;
  const bool ok = fills && WriteTitle(font, fills, dir / "title.png", error) &&
                  WriteIcon(data_dir, dir / "icon.png", 32, error);
  SDL_FreeSurface(fills);
  SDL_FreeSurface(font);
  return ok;
}

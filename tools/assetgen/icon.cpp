/*
 * Builds PNG icons by cutting one ship cell out of a sprite sheet and compositing it over a radial
 * glow. SDL loads the sheet and cairo does the scaling, drawing and PNG output. WriteIconTheme
 * calls WriteIcon once per size, and each call reloads the sheet through LoadSheetRgb.
 */
#include "icon.h"

#include <SDL.h>
#include <cairo.h>

#include <cstdint>

namespace {

// The icon is drawn on a 64-pixel design grid and scaled to each size.
constexpr int kDesignSize = 64;
// Rotation step 16 of the plain ship points up: cell (16 - 1) * 38 of row 0.
constexpr int kCellLeft = 15 * 38, kCellWidth = 38, kCellHeight = 36;

}  // namespace

// On success the caller owns the surface and must release it with SDL_FreeSurface.
SDL_Surface* LoadSheetRgb(const std::filesystem::path& bmp, const char* purpose,
                          std::string& error) {
  SDL_Surface* loaded = SDL_LoadBMP(bmp.c_str());
  if (!loaded) {
    error = "cannot read " + bmp.string() + " for " + purpose;
    return nullptr;
  }
  // Converting gives four bytes per pixel whatever the BMP's depth, which WriteIcon relies on when
  // it reads rows as uint32_t.
  SDL_Surface* sheet = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (!sheet) error = SDL_GetError();
  return sheet;
}

bool WriteIcon(const std::filesystem::path& data_dir, const std::filesystem::path& png, int size,
               std::string& error) {
  SDL_Surface* sheet = LoadSheetRgb(data_dir / "grafik" / "schiff.bmp", "the icon", error);
  if (!sheet) return false;
  // The ship cell as premultiplied ARGB, magenta made transparent.
  cairo_surface_t* ship = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCellWidth, kCellHeight);
  uint8_t* dst = cairo_image_surface_get_data(ship);
  const int stride = cairo_image_surface_get_stride(ship);
  for (int y = 0; y < kCellHeight; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(sheet->pixels) + y * sheet->pitch);
    auto* out = reinterpret_cast<uint32_t*>(dst + y * stride);
    for (int x = 0; x < kCellWidth; ++x) {
      const uint32_t p = row[kCellLeft + x] & 0xFFFFFF;
      // Alpha is only 0 or 255, so the colour needs no multiplying to be premultiplied.
      out[x] = p == 0xFF00FF ? 0 : (0xFF000000u | p);
    }
  }
  SDL_FreeSurface(sheet);
  // Cairo must be told that the pixels were written directly, behind its back.
  cairo_surface_mark_dirty(ship);

  cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(icon);
  cairo_scale(cr, static_cast<double>(size) / kDesignSize, static_cast<double>(size) / kDesignSize);
  // Opaque out to radius 4 + 0.8 * 27 = 25.6, then fading to nothing at the disc's edge.
  cairo_pattern_t* glow = cairo_pattern_create_radial(32, 32, 4, 32, 32, 31);
  cairo_pattern_add_color_stop_rgba(glow, 0, 0.15, 0.25, 0.55, 1);
  cairo_pattern_add_color_stop_rgba(glow, 0.8, 0.05, 0.08, 0.25, 1);
  cairo_pattern_add_color_stop_rgba(glow, 1, 0.02, 0.03, 0.12, 0);
  cairo_arc(cr, 32, 32, 31, 0, 6.283185307);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // The ship becomes 52 units wide and about 49.3 high, leaving margins of 6 and about 7.4.
  const double scale = 52.0 / kCellWidth;
  cairo_translate(cr, (kDesignSize - kCellWidth * scale) / 2,
                  (kDesignSize - kCellHeight * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, ship, 0, 0);
  // The filter belongs to the current source, so it is set after the ship is selected.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
  cairo_paint(cr);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(icon, png.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(icon);
  cairo_surface_destroy(ship);
  if (!ok) error = "cannot write " + png.string();
  return ok;
}

bool WriteIconTheme(const std::filesystem::path& data_dir, const std::filesystem::path& dir,
                    std::string& error) {
  for (const int size : kIconThemeSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    std::error_code ec;
    // A folder that could not be created surfaces as WriteIcon's write error; sizes already
    // written stay on disk.
    std::filesystem::create_directories(dir / name / "apps", ec);
    if (!WriteIcon(data_dir, dir / name / "apps" / "zandrok.png", size, error)) return false;
  }
  return true;
}

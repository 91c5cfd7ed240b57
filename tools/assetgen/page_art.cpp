/*
 * Composes the title picture of the scores page from two bitmap sheets and has a small icon
 * written beside it. WritePageArt loads the sheets and hands them to WriteTitle, which fetches
 * colours through Pixel and paints them as enlarged blocks into a cairo image. The sheets must
 * have four bytes a pixel, since Pixel reads them that way. The steps are chained so that the
 * first failure skips the rest.
 */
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

// The pitch counts bytes, so the row is found in bytes before the pointer becomes one to 32-bit
// pixels. The mask drops the top byte, so that the colour tests in WriteTitle see red, green and
// blue alone. x and y must lie inside the surface.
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
    // The sheet has ten glyphs to a row. 'Z' is glyph 26, so left is 25 % 10 * 15 = 75 and top is
    // 25 / 10 * 15 = 30.
    const int left = ((glyph - 1) % 10) * kCell, top = ((glyph - 1) / 10) * kCell;
    for (int y = 0; y < kCell; ++y) {
      for (int x = 0; x < kCell; ++x) {
        uint32_t p = Pixel(font, left + x, top + y);
        // The fill is read at the same place in its cell as the glyph's pixel, so every letter
        // shows the same piece of fire.
        if (p == 0xFFFFFF) p = Pixel(fills, (kFill - 1) * kCell + x, y);
        // Cairo's ARGB32 has its colours multiplied by alpha, so a transparent pixel must be 0
        // throughout, not magenta with alpha 0.
        const uint32_t argb = p == 0xFF00FF ? 0 : (0xFF000000u | p);
        for (int dy = 0; dy < kEnlarge; ++dy) {
          auto* row = reinterpret_cast<uint32_t*>(data + (y * kEnlarge + dy) * stride);
          // For the second letter (i = 1) and x = 2 this is (15 + 2) * 4 = 68, so the block covers
          // columns 68 to 71.
          const int at = (static_cast<int>(i) * kCell + x) * kEnlarge;
          for (int dx = 0; dx < kEnlarge; ++dx) row[at + dx] = argb;
        }
      }
    }
  }
  // Cairo has to be told that the pixels were changed behind its back before it uses the surface
  // again.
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
  const auto fonts = data_dir / "grafik" / "schriftz";
  SDL_Surface* font = LoadSheetRgb(fonts / "font2.bmp", "the page's title", error);
  // The second sheet is not loaded when the first fails, so error keeps the first reason.
  SDL_Surface* fills =
      font ? LoadSheetRgb(fonts / "sfeuer2.bmp", "the page's title", error) : nullptr;
  const bool ok = fills && WriteTitle(font, fills, dir / "title.png", error) &&
                  WriteIcon(data_dir, dir / "icon.png", 32, error);
  // SDL_FreeSurface accepts null, so both calls serve the failed paths too.
  SDL_FreeSurface(fills);
  SDL_FreeSurface(font);
  return ok;
}

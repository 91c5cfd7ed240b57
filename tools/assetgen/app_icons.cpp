#include "app_icons.h"

#include <cairo.h>

#include "art_common.h"

namespace {

// The fighter's extent in its own units (art_common.h): x -19..15.5, y +-12.5.
constexpr double kShipCentreX = -1.75;
constexpr double kShipLength = 34.5;

// The ship pointing up, `length` pixels from engine glow to nose, centred at
// (cx, cy).
void DrawShipUp(cairo_t* cr, double cx, double cy, double length) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, -kPi / 2);
  const double scale = length / kShipLength;
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -kShipCentreX, 0);
  DrawFighter(cr);
  cairo_restore(cr);
}

// The disc behind the ship, as on the desktop icon: a blue glow that fades
// out at its rim.
void DrawDisc(cairo_t* cr, double size) {
  const double c = size / 2, r = size / 2 * 0.97;
  cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, r * 0.13, c, c, r);
  cairo_pattern_add_color_stop_rgba(glow, 0, 0.15, 0.25, 0.55, 1);
  cairo_pattern_add_color_stop_rgba(glow, 0.8, 0.05, 0.08, 0.25, 1);
  cairo_pattern_add_color_stop_rgba(glow, 1, 0.02, 0.03, 0.12, 0);
  cairo_arc(cr, c, c, r, 0, 2 * kPi);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
}

// The maskable icon's ground: the whole square, deep blue brightening towards
// the middle, so any mask shape cuts a clean edge.
void DrawSquareGround(cairo_t* cr, double size) {
  const double c = size / 2;
  cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, size * 0.05, c, c, size * 0.72);
  cairo_pattern_add_color_stop_rgb(glow, 0, 0.15, 0.25, 0.55);
  cairo_pattern_add_color_stop_rgb(glow, 0.55, 0.05, 0.08, 0.25);
  cairo_pattern_add_color_stop_rgb(glow, 1, 0.02, 0.03, 0.12);
  cairo_rectangle(cr, 0, 0, size, size);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
}

bool WriteOne(const std::filesystem::path& file, int size, bool maskable, std::string& error) {
  cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(icon);
  if (maskable) {
    DrawSquareGround(cr, size);
    // The ship's corners stay inside the circle of 40% of the size that
    // every mask keeps.
    DrawShipUp(cr, size / 2.0, size / 2.0, size * 0.6);
  } else {
    DrawDisc(cr, size);
    DrawShipUp(cr, size / 2.0, size / 2.0, size * 0.82);
  }
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(icon, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(icon);
  if (!ok) error = "cannot write " + file.string();
  return ok;
}

}  // namespace

bool WriteAppIcons(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return WriteOne(dir / "icon-192.png", 192, false, error) &&
         WriteOne(dir / "icon-512.png", 512, false, error) &&
         WriteOne(dir / "icon-maskable-512.png", 512, true, error);
}

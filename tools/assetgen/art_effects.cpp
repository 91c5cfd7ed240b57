// "effekte.bmp" (on black, additive look): the explosion in 20 frames and
// the sparks; "goodies.bmp": the two pickups pulsing over 8 frames.
#include <string>

#include "art_common.h"

namespace {

constexpr Strip kExplosion = {0, 0, 0, 50, 49, 50};
// Sparks of kinds 2 and 3 share one column: kind 3's first ten cells are kind
// 2's last ten. The column holds one 30-cell life of a cool spark; kind 2
// shows cells 1..20 of it, kind 3 cells 11..30.
constexpr Strip kSparkColumn = {51, 0, 0, 25, 24, 25};
constexpr int kSparkColumnCells = 30;
constexpr Strip kHotSpark = {77, 0, 0, 25, 24, 25};
constexpr Strip kPickups[2] = {{0, 32, 0, 0, 32, 32}, {0, 32, 32, 0, 32, 32}};

// Fire colour by temperature 0..1: smoke, red, orange, yellow, white.
Rgb FireColour(double T) {
  if (T < 0.2) return Mix(Hex(0x200c06), Hex(0x6a3420), T / 0.2);
  if (T < 0.45) return Mix(Hex(0x6a3420), Hex(0xd0300c), (T - 0.2) / 0.25);
  if (T < 0.7) return Mix(Hex(0xd0300c), Hex(0xff9a20), (T - 0.45) / 0.25);
  if (T < 0.9) return Mix(Hex(0xff9a20), Hex(0xffe890), (T - 0.7) / 0.2);
  return Mix(Hex(0xffe890), Hex(0xffffff), (T - 0.9) / 0.1);
}

// Frame f of 20: a fireball that swells, cools and breaks into smoke and
// embers; even the last frame keeps a few glowing wisps.
void RenderExplosion(Canvas& c, int f) {
  const double t = (f - 1) / 19.0;
  const double cx = c.w() / 2.0, cy = c.h() / 2.0;
  const double radius = 23.0 * (0.42 + 0.58 * std::sqrt(t));
  const double heat = 1.12 - 0.75 * t;
  const double fade = 1.0 - 0.55 * t;
  for (int y = 0; y < c.h(); ++y) {
    for (int x = 0; x < c.w(); ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double d = std::hypot(dx, dy);
      const double turb = Fbm(dx / 8.0 + t * 1.5, dy / 8.0 - t, 4242, 4);
      const double billow = Fbm(dx / 4.5 - t * 2, dy / 4.5 + t, 777, 3);
      const double edge = radius * (0.88 + 0.25 * turb);
      double density = SmoothStep(1.0, 0.55, d / edge) * Clamp01(0.8 + 0.6 * billow);
      // Later the ball hollows out into a broken ring of smoke.
      const double hollow = SmoothStep(0.45, 1.0, t) * Clamp01(1.15 - d / (radius * 0.8));
      density *= 1.0 - hollow * 0.9;
      const double T = Clamp01(density * heat * (1.15 - 0.45 * d / radius) + 0.18 * billow);
      Rgb col = Scale(FireColour(std::max(T, 0.3 * density)), Clamp01(density * 1.5) * fade);
      // Embers scattered round the rim glow on after the smoke has thinned.
      const double ember = SmoothStep(0.58, 0.78, Fbm(dx / 2.2, dy / 2.2, 9001 + f, 2)) *
                           std::exp(-std::pow((d - radius * 0.85) / 5.0, 2)) *
                           SmoothStep(0.35, 0.7, t);
      if (ember > 0.05) {
        const Rgb glow = Scale(FireColour(0.62), ember * (1.05 - 0.45 * t));
        col = {std::max(col.r, glow.r), std::max(col.g, glow.g), std::max(col.b, glow.b)};
      }
      // An early shock ring.
      if (t < 0.3) {
        const double w = std::exp(-std::pow((d - radius * (1.0 + t)) / 1.4, 2)) * (1 - t / 0.3);
        col = {col.r + w * 0.6, col.g + w * 0.7, col.b + w * 0.9};
      }
      c.SetPixel(x, y, col, 1.0);
    }
  }
}

// A four-pointed glint with a halo. size in pixels, brightness 0..1.
void DrawGlint(cairo_t* cr, double size, Rgb core, Rgb halo, double brightness, double turn) {
  Glow(cr, 0, 0, size * 0.75, Scale(halo, brightness), 1.0);
  cairo_save(cr);
  cairo_rotate(cr, turn);
  for (int i = 0; i < 4; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * kPi / 2);
    cairo_move_to(cr, 0, -size * 0.09);
    cairo_line_to(cr, size, 0);
    cairo_line_to(cr, 0, size * 0.09);
    cairo_close_path(cr);
    SetColour(cr, Scale(Mix(halo, core, 0.6), brightness));
    cairo_fill(cr);
    cairo_restore(cr);
  }
  cairo_restore(cr);
  Glow(cr, 0, 0, size * 0.3, Scale(core, brightness), 1.0);
}

void DrawCoolSpark(cairo_t* cr, int cell) {
  const double s = (cell - 1) / (kSparkColumnCells - 1.0);
  DrawGlint(cr, 11.5 - 7 * s, Mix(Hex(0xffffff), Hex(0x90b0ff), s),
            Mix(Hex(0x40c8ff), Hex(0x5030c0), s), 1.0 - 0.55 * s, s * 2.0);
}

void DrawHotSpark(cairo_t* cr, int f) {
  const double s = (f - 1) / 19.0;
  DrawGlint(cr, 11.5 - 6.5 * s, Mix(Hex(0xffffe0), Hex(0xffa040), s),
            Mix(Hex(0xff9a20), Hex(0xa02010), s), 1.0 - 0.5 * s, -s * 2.0 + 0.4);
}

// The pickups: 1 a golden power crystal with an arrow, 2 a green repair orb
// with a cross. Frame 1 is dim, 8 brightest.
void DrawPickup(cairo_t* cr, int kind, int f) {
  const double p = (f - 1) / 7.0;
  const Rgb glow = kind == 1 ? Hex(0xffa020) : Hex(0x30ff70);
  const Rgb light = kind == 1 ? Hex(0xfff0a0) : Hex(0xc0ffd0);
  const Rgb dark = kind == 1 ? Hex(0x7a3a04) : Hex(0x0a5a24);
  Glow(cr, 0, 0, 11.5 + 4 * p, glow, 0.5 + 0.5 * p);
  // Orbiting sparkles.
  for (int i = 0; i < 3; ++i) {
    const double a = i * 2 * kPi / 3 + p * kPi / 3;
    Glow(cr, std::cos(a) * 12.5, std::sin(a) * 12.5, 2.6, light, 1.0);
  }
  if (kind == 1) {
    cairo_move_to(cr, 0, -11);
    cairo_line_to(cr, 10, 0);
    cairo_line_to(cr, 0, 11);
    cairo_line_to(cr, -10, 0);
    cairo_close_path(cr);
  } else {
    cairo_arc(cr, 0, 0, 10.5, 0, 2 * kPi);
  }
  cairo_pattern_t* body = cairo_pattern_create_radial(-3, -4, 1, 0, 0, 11);
  Stop(body, 0, Hex(0xffffff));
  Stop(body, 0.4, Mix(light, glow, 0.5 - 0.3 * p));
  Stop(body, 1, dark);
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  cairo_set_line_width(cr, 1.2);
  SetColour(cr, Mix(dark, Hex(0x000000), 0.4));
  cairo_stroke(cr);
  // The emblem.
  SetColour(cr, Hex(0xffffff), 0.85 + 0.15 * p);
  if (kind == 1) {
    cairo_move_to(cr, 0, -6.5);
    cairo_line_to(cr, 5, -0.5);
    cairo_line_to(cr, 2, -0.5);
    cairo_line_to(cr, 2, 6);
    cairo_line_to(cr, -2, 6);
    cairo_line_to(cr, -2, -0.5);
    cairo_line_to(cr, -5, -0.5);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0x8a4006));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
  } else {
    cairo_rectangle(cr, -2, -6.5, 4, 13);
    cairo_rectangle(cr, -6.5, -2, 13, 4);
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0x0a5a24));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
  }
}

void PaintDark(Canvas& c) {
  cairo_t* cr = c.cr();
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
}

}  // namespace

void BuildEffectSheets(std::vector<Sheet>& out) {
  Sheet fx("grafik/effekte.bmp", 101, 1000, Key::Black);
  for (int f = 1; f <= 20; ++f) {
    const Rect r = kExplosion.Cell(f);
    Canvas c(r.w, r.h);
    RenderExplosion(c, f);
    // Dim smoke would read as soot against a bright nebula: only the glow stays.
    PutCellOverBlack(fx, r.x, r.y, c, 40);
    fx.Label(r, std::to_string(f));
  }
  for (int cell = 1; cell <= kSparkColumnCells; ++cell) {
    const Rect r = kSparkColumn.Cell(cell);
    Canvas c(r.w, r.h);
    PaintDark(c);
    DrawRotated(c, 0, [cell](cairo_t* cr) { DrawCoolSpark(cr, cell); });
    PutCellOverBlack(fx, r.x, r.y, c);
    fx.Label(r, cell <= 20 ? "2:" + std::to_string(cell) : "3:" + std::to_string(cell - 10));
  }
  for (int f = 1; f <= 20; ++f) {
    const Rect r = kHotSpark.Cell(f);
    Canvas c(r.w, r.h);
    PaintDark(c);
    DrawRotated(c, 0, [f](cairo_t* cr) { DrawHotSpark(cr, f); });
    PutCellOverBlack(fx, r.x, r.y, c);
    fx.Label(r, "4:" + std::to_string(f));
  }
  out.push_back(std::move(fx));

  Sheet goodies("grafik/goodies.bmp", 256, 64, Key::Magenta);
  for (int kind = 1; kind <= 2; ++kind) {
    for (int f = 1; f <= 8; ++f) {
      const Rect r = kPickups[kind - 1].Cell(f);
      Canvas c(r.w, r.h);
      DrawRotated(c, 0, [kind, f](cairo_t* cr) { DrawPickup(cr, kind, f); });
      PutCell(goodies, r.x, r.y, c, 0.22);
      goodies.Label(r, std::to_string(kind) + ":" + std::to_string(f));
    }
  }
  out.push_back(std::move(goodies));
}

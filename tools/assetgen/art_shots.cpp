// "schuesse.bmp" (player shots, cool colours) and "fschuesse.bmp" (enemy
// shots, hot colours): five rotating shot kinds in 64 steps each; the player
// sheet also holds the pulsing mine (kind 6) and the exhaust flame (kind 7).
#include <string>

#include "art_common.h"

namespace {

constexpr Strip kShotRows[5] = {
    {0, 22, 0, 0, 22, 21},  {0, 22, 23, 0, 22, 20}, {0, 12, 46, 0, 12, 11},
    {0, 12, 59, 0, 12, 10}, {0, 12, 71, 0, 12, 11},
};
constexpr Strip kMineRow = {769, 11, 46, 0, 11, 10};   // by pulse step 1..16
constexpr Strip kFlameRow = {769, 14, 68, 0, 14, 13};  // frames 1..15

struct Palette {
  Rgb core, mid, outer;
};
const Palette kCool = {Hex(0xffffff), Hex(0x6ef0ff), Hex(0x2a6cff)};
const Palette kHot = {Hex(0xfff6c0), Hex(0xffa020), Hex(0xf02010)};

// A glowing ellipse centred at (cx, 0) with half axes rx, ry.
void GlowEllipse(cairo_t* cr, double cx, double rx, double ry, Rgb c, double a_in, double a_out) {
  cairo_save(cr);
  cairo_translate(cr, cx, 0);
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  Stop(p, 0, c, a_in);
  Stop(p, 0.6, c, (a_in + a_out) / 2);
  Stop(p, 1, c, a_out);
  cairo_set_source(cr, p);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

// A comet-like bolt: a bright head at the front and a tapering tail.
void DrawBolt(cairo_t* cr, const Palette& pal, double len, double width) {
  // Tail: a tapering wedge from the head backwards.
  cairo_move_to(cr, len * 0.3, -width * 0.55);
  cairo_curve_to(cr, -len * 0.1, -width * 0.5, -len * 0.45, -width * 0.2, -len * 0.5, 0);
  cairo_curve_to(cr, -len * 0.45, width * 0.2, -len * 0.1, width * 0.5, len * 0.3, width * 0.55);
  cairo_close_path(cr);
  cairo_pattern_t* t = cairo_pattern_create_linear(-len * 0.5, 0, len * 0.3, 0);
  Stop(t, 0, pal.outer, 0.35);
  Stop(t, 0.6, pal.mid, 0.9);
  Stop(t, 1, pal.mid, 1.0);
  cairo_set_source(cr, t);
  cairo_fill(cr);
  cairo_pattern_destroy(t);
  GlowEllipse(cr, len * 0.22, len * 0.28, width * 0.75, pal.outer, 0.9, 0.0);
  GlowEllipse(cr, len * 0.24, len * 0.2, width * 0.5, pal.mid, 1.0, 0.6);
  GlowEllipse(cr, len * 0.27, len * 0.12, width * 0.28, pal.core, 1.0, 0.9);
}

// A lance: a long thin beam with a bright core line.
void DrawLance(cairo_t* cr, const Palette& pal, double len, double width) {
  GlowEllipse(cr, 0, len * 0.5, width * 0.5, pal.outer, 0.85, 0.0);
  GlowEllipse(cr, len * 0.05, len * 0.45, width * 0.3, pal.mid, 1.0, 0.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, width * 0.22);
  SetColour(cr, pal.core);
  cairo_move_to(cr, -len * 0.35, 0);
  cairo_line_to(cr, len * 0.45, 0);
  cairo_stroke(cr);
}

// A round pellet with a short streak behind it.
void DrawPellet(cairo_t* cr, const Palette& pal, double r) {
  GlowEllipse(cr, -r * 0.9, r * 1.6, r * 0.6, pal.outer, 0.8, 0.0);
  GlowEllipse(cr, 0.5, r * 1.05, r, pal.mid, 1.0, 0.4);
  GlowEllipse(cr, 0.8, r * 0.55, r * 0.55, pal.core, 1.0, 0.9);
}

// A dart: a small arrowhead with a glowing trail.
void DrawDart(cairo_t* cr, const Palette& pal) {
  GlowEllipse(cr, -1.5, 4.5, 2.2, pal.outer, 0.8, 0.0);
  cairo_move_to(cr, 5, 0);
  cairo_line_to(cr, -2, -2.8);
  cairo_line_to(cr, -0.5, 0);
  cairo_line_to(cr, -2, 2.8);
  cairo_close_path(cr);
  SetColour(cr, pal.mid);
  cairo_fill(cr);
  cairo_move_to(cr, 4.2, 0);
  cairo_line_to(cr, -0.5, -1.1);
  cairo_line_to(cr, -0.5, 1.1);
  cairo_close_path(cr);
  SetColour(cr, pal.core);
  cairo_fill(cr);
}

void DrawShot(cairo_t* cr, int kind, const Palette& pal) {
  switch (kind) {
    case 1:
      DrawBolt(cr, pal, 19, 8);
      break;
    case 2:
      DrawLance(cr, pal, 20, 5.5);
      break;
    case 3:
      DrawBolt(cr, pal, 10, 4.5);
      break;
    case 4:
      DrawPellet(cr, pal, 2.6);
      break;
    default:
      DrawDart(cr, pal);
      break;
  }
}

// The mine at pulse step p (1 dim .. 16 brightest): a spiked orb.
void DrawMine(cairo_t* cr, int p) {
  const double t = (p - 1) / 15.0;
  Glow(cr, 0, 0, 4.2 + 1.0 * t, Mix(Hex(0x2a6cff), Hex(0x80f0ff), t), 0.7 + 0.3 * t);
  SetColour(cr, Hex(0x8898b8));
  cairo_set_line_width(cr, 1.0);
  for (int i = 0; i < 6; ++i) {
    const double a = i * kPi / 3 + 0.3;
    cairo_move_to(cr, std::cos(a) * 2.5, std::sin(a) * 2.5);
    cairo_line_to(cr, std::cos(a) * 4.6, std::sin(a) * 4.4);
  }
  cairo_stroke(cr);
  cairo_arc(cr, 0, 0, 2.6, 0, 2 * kPi);
  SetColour(cr, Hex(0x3a4660));
  cairo_fill(cr);
  cairo_arc(cr, 0, 0, 1.0 + 0.9 * t, 0, 2 * kPi);
  SetColour(cr, Mix(Hex(0x40a0ff), Hex(0xffffff), t));
  cairo_fill(cr);
}

// The exhaust flame, frame 1 (fresh, hot and large) to 15 (a fading ember).
void DrawFlame(cairo_t* cr, int f) {
  const double t = (f - 1) / 14.0;
  const double r = 6.4 - 2.4 * t;
  Glow(cr, 0, 0, r, Mix(Hex(0x4aa8ff), Hex(0x2a3c9a), t), 1.0 - 0.35 * t);
  Glow(cr, 0, 0, r * 0.55, Mix(Hex(0xffffff), Hex(0x6a80e0), t), 1.0 - 0.3 * t);
}

Sheet BuildShots(const char* path, const Palette& pal, bool player) {
  Sheet s(path, 1408, 82, Key::Magenta);
  for (int kind = 1; kind <= 5; ++kind) {
    for (int f = 1; f <= 64; ++f) {
      const Rect r = kShotRows[kind - 1].Cell(f);
      Canvas c(r.w, r.h);
      DrawRotated(c, FrameAngle(f, 64), [&](cairo_t* cr) { DrawShot(cr, kind, pal); });
      PutCell(s, r.x, r.y, c, 0.3);
      s.Label(r, f == 1 ? "k" + std::to_string(kind) : "");
    }
  }
  if (player) {
    for (int p = 1; p <= 16; ++p) {
      const Rect r = kMineRow.Cell(p);
      Canvas c(r.w, r.h);
      DrawRotated(c, 0, [p](cairo_t* cr) { DrawMine(cr, p); });
      PutCell(s, r.x, r.y, c, 0.3);
      s.Label(r, p == 1 ? "k6" : "");
    }
    for (int f = 1; f <= 15; ++f) {
      const Rect r = kFlameRow.Cell(f);
      Canvas c(r.w, r.h);
      DrawRotated(c, 0, [f](cairo_t* cr) { DrawFlame(cr, f); });
      PutCell(s, r.x, r.y, c, 0.3);
      s.Label(r, f == 1 ? "k7" : "");
    }
  }
  return s;
}

}  // namespace

void BuildShotSheets(std::vector<Sheet>& out) {
  out.push_back(BuildShots("grafik/schuesse.bmp", kCool, true));
  out.push_back(BuildShots("grafik/fschuesse.bmp", kHot, false));
}

// "schiff.bmp": the player's fighter in 64 rotation steps for each of its four
// poses (plain, right gun firing, left gun firing, shield up) and the
// satellite drone in 63 steps.
#include <string>

#include "art_common.h"

namespace {

// Rows of the sheet: one per ship pose, then the satellites.
constexpr Strip kPoseRows[4] = {
    {0, 38, 0, 0, 38, 36},
    {0, 38, 38, 0, 38, 37},
    {0, 38, 77, 0, 38, 35},
    {0, 38, 114, 0, 38, 36},
};
constexpr Strip kSatelliteRow = {0, 16, 152, 0, 16, 15};

const Rgb kHullLight = Hex(0xc8d6ec), kHullDark = Hex(0x34425e), kAccent = Hex(0x38d8ff);
const Rgb kEngine = Hex(0x9fe8ff);

}  // namespace

// The fighter pointing along +x (local +y is its right side, screen-down when
// unrotated). Nose at x 15, tail at x -12, wing tips at y +-12.
void DrawFighter(cairo_t* cr) {
  // Engine glow behind the tail.
  Glow(cr, -12, 0, 7, kEngine, 0.9);
  Glow(cr, -12, 0, 3.5, Hex(0xffffff), 1.0);

  // Wings: a swept delta, darker underneath the hull.
  cairo_move_to(cr, 6, 0);
  cairo_line_to(cr, -6, -12.5);
  cairo_line_to(cr, -10, -12.5);
  cairo_line_to(cr, -8, -4);
  cairo_line_to(cr, -8, 4);
  cairo_line_to(cr, -10, 12.5);
  cairo_line_to(cr, -6, 12.5);
  cairo_close_path(cr);
  cairo_pattern_t* wing = cairo_pattern_create_linear(0, -12, 0, 12);
  Stop(wing, 0, Hex(0x5a6a8c));
  Stop(wing, 0.5, Hex(0x8a9cc0));
  Stop(wing, 1, Hex(0x2c3854));
  cairo_set_source(cr, wing);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(wing);
  SetColour(cr, Hex(0x18203a));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);

  // Wing stripes and the two side guns (right at y +7, left at y -8).
  SetColour(cr, kAccent, 0.95);
  cairo_set_line_width(cr, 1.2);
  cairo_move_to(cr, -2, -6.5);
  cairo_line_to(cr, -7, -11.5);
  cairo_move_to(cr, -2, 6.5);
  cairo_line_to(cr, -7, 11.5);
  cairo_stroke(cr);
  SetColour(cr, Hex(0x9aa8c4));
  cairo_rectangle(cr, -3, 6.2, 10, 1.6);
  cairo_rectangle(cr, -3, -8.8, 10, 1.6);
  cairo_fill(cr);

  // Fuselage: a long blade with a metallic gradient.
  cairo_move_to(cr, 15.5, 0);
  cairo_curve_to(cr, 10, -3.2, 0, -5, -11, -4);
  cairo_line_to(cr, -11, 4);
  cairo_curve_to(cr, 0, 5, 10, 3.2, 15.5, 0);
  cairo_close_path(cr);
  cairo_pattern_t* hull = cairo_pattern_create_linear(0, -5, 0, 5);
  Stop(hull, 0, kHullLight);
  Stop(hull, 0.45, Hex(0xe8f0ff));
  Stop(hull, 1, kHullDark);
  cairo_set_source(cr, hull);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(hull);
  SetColour(cr, Hex(0x1a2440));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);

  // Cockpit canopy: a glowing cyan teardrop.
  cairo_save(cr);
  cairo_translate(cr, 4.5, 0);
  cairo_scale(cr, 4.2, 1.9);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_pattern_t* glass = cairo_pattern_create_radial(5.5, -0.8, 0.3, 4.5, 0, 4.2);
  Stop(glass, 0, Hex(0xffffff));
  Stop(glass, 0.35, Hex(0x7cf0ff));
  Stop(glass, 1, Hex(0x0a5a8a));
  cairo_set_source(cr, glass);
  cairo_fill(cr);
  cairo_pattern_destroy(glass);

  // Engine nozzles.
  SetColour(cr, Hex(0x202a40));
  cairo_rectangle(cr, -12.5, -3, 2.5, 6);
  cairo_fill(cr);
  SetColour(cr, Hex(0xd8f8ff));
  cairo_rectangle(cr, -13, -1.8, 1.2, 3.6);
  cairo_fill(cr);
}

namespace {

// A muzzle flash at (x, y), pointing forward.
void DrawMuzzleFlash(cairo_t* cr, double x, double y) {
  Glow(cr, x + 2, y, 6.5, Hex(0x60e0ff), 1.0);
  cairo_move_to(cr, x - 1, y - 1.6);
  cairo_line_to(cr, x + 9, y);
  cairo_line_to(cr, x - 1, y + 1.6);
  cairo_close_path(cr);
  SetColour(cr, Hex(0xffffff));
  cairo_fill(cr);
  cairo_move_to(cr, x + 1, y - 4);
  cairo_line_to(cr, x + 3, y);
  cairo_line_to(cr, x + 1, y + 4);
  cairo_close_path(cr);
  SetColour(cr, Hex(0xc8f8ff));
  cairo_fill(cr);
}

void DrawShield(cairo_t* cr) {
  // A bright rim with a soft inner edge; the middle stays see-through.
  cairo_set_line_width(cr, 3.2);
  cairo_arc(cr, 0, 0, 15.6, 0, 2 * kPi);
  SetColour(cr, Hex(0x2a8cff), 0.75);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.3);
  cairo_arc(cr, 0, 0, 16.4, 0, 2 * kPi);
  SetColour(cr, Hex(0xb8f4ff), 1.0);
  cairo_stroke(cr);
  // Brighter arcs at the front, where the shield takes hits.
  cairo_set_line_width(cr, 1.6);
  cairo_arc(cr, 0, 0, 14.2, -0.9, 0.9);
  SetColour(cr, Hex(0xffffff), 0.9);
  cairo_stroke(cr);
  cairo_arc(cr, 0, 0, 14.2, kPi - 0.5, kPi + 0.5);
  SetColour(cr, Hex(0x7fd8ff), 0.8);
  cairo_stroke(cr);
}

// The satellite drone: a small armoured orb with a forward barrel.
void DrawSatellite(cairo_t* cr) {
  SetColour(cr, Hex(0x8090b0));
  cairo_rectangle(cr, 2, -1.2, 5.5, 2.4);
  cairo_fill(cr);
  cairo_arc(cr, 0, 0, 5.2, 0, 2 * kPi);
  cairo_pattern_t* p = cairo_pattern_create_radial(-1.5, -1.8, 0.5, 0, 0, 5.5);
  Stop(p, 0, Hex(0xf0f6ff));
  Stop(p, 0.5, Hex(0x8a9ac0));
  Stop(p, 1, Hex(0x2a3450));
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  Glow(cr, 1.2, 0, 3.2, Hex(0x40f0ff), 1.0);
  SetColour(cr, Hex(0xffffff));
  cairo_arc(cr, 1.2, 0, 1.0, 0, 2 * kPi);
  cairo_fill(cr);
}

}  // namespace

void BuildShipSheet(std::vector<Sheet>& out) {
  Sheet s("grafik/schiff.bmp", 2432, 167, Key::Magenta);
  for (int pose = 1; pose <= 4; ++pose) {
    const Strip& row = kPoseRows[pose - 1];
    for (int f = 1; f <= 64; ++f) {
      const Rect r = row.Cell(f);
      Canvas c(r.w, r.h);
      DrawRotated(c, FrameAngle(f, 64), [pose](cairo_t* cr) {
        DrawFighter(cr);
        if (pose == 2) DrawMuzzleFlash(cr, 7, 7);
        if (pose == 3) DrawMuzzleFlash(cr, 7, -8);
        if (pose == 4) DrawShield(cr);
      });
      PutCell(s, r.x, r.y, c);
      s.Label(r, f == 1 ? "p" + std::to_string(pose) : "");
    }
  }
  for (int f = 1; f <= 63; ++f) {
    const Rect r = kSatelliteRow.Cell(f);
    Canvas c(r.w, r.h);
    DrawRotated(c, FrameAngle(f, 64), DrawSatellite);
    PutCell(s, r.x, r.y, c);
    s.Label(r, "");
  }
  out.push_back(std::move(s));
}

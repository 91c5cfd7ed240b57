// "rses.bmp": the nine enemy designs, each animated over its frame count.
// Enemy pictures do not follow their heading, so every design is built round
// its centre and animates by turning parts whose symmetry makes the loop
// seamless, and by pulsing lights.
#include <string>

#include "art_common.h"

namespace {

// One row of the sheet: where its cells lie and how many frames the loop has. BuildEnemySheet
// takes both the number of cells it paints and the step of the animation from frames, so changing
// the count also changes the speed per frame of every moving part.
struct EnemyRow {
  Strip strip;
  int frames;
};
// Indexed by kind - 1. The figures must stay within the 2105 by 367 sheet that BuildEnemySheet
// creates, and they fill it exactly: the last row runs to 681 + 16 * 89 = 2105 across and 279 + 88
// = 367 down. Rows that share a y value sit side by side, such as kind 2 with 32 * 37 = 1184
// pixels and kind 3 starting at 1185.
constexpr EnemyRow kRows[9] = {
    {{0, 65, 0, 0, 65, 64}, 32},     {{0, 37, 66, 0, 37, 36}, 32},
    {{1185, 55, 66, 0, 55, 54}, 16}, {{0, 21, 104, 0, 21, 20}, 32},
    {{0, 38, 126, 0, 38, 37}, 32},   {{0, 113, 165, 0, 113, 112}, 16},
    {{0, 85, 279, 0, 85, 82}, 8},    {{1217, 35, 122, 0, 35, 34}, 16},
    {{681, 89, 279, 0, 89, 88}, 16},
};

// A disc shaded like a lit metal sphere (light from the upper left).
void MetalDisc(cairo_t* cr, double x, double y, double r, Rgb light, Rgb dark) {
  // The small inner circle must lie inside the outer one for the gradient to cover the whole disc.
  // Its centre is about 0.53 r off the middle, and with its own radius of 0.1 r it reaches 0.63 r.
  cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.4, r * 0.1, x, y, r);
  Stop(p, 0, Mix(light, Hex(0xffffff), 0.4));
  Stop(p, 0.45, light);
  Stop(p, 1, dark);
  cairo_set_source(cr, p);
  // An arc is joined by a line to any current point, so callers must have filled or stroked their
  // previous path before calling this.
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_fill(cr);
  // The context holds its own reference to the source pattern, so this only drops the one from the
  // create call.
  cairo_pattern_destroy(p);
}

// A regular polygon path.
void Polygon(cairo_t* cr, double r, int sides, double phase) {
  for (int i = 0; i < sides; ++i) {
    const double a = phase + i * 2 * kPi / sides;
    if (i == 0)
      cairo_move_to(cr, std::cos(a) * r, std::sin(a) * r);
    else
      cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
  }
  cairo_close_path(cr);
}

// Fills the current path and keeps it, so that Outline can stroke the same shape next. The
// gradient spans -r to r in the coordinates in force at the call: inside a rotated save block the
// shading turns with the part, outside it the light stays put. Beyond r the end colours simply
// continue.
void FillLinear(cairo_t* cr, double r, Rgb top, Rgb bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(-r * 0.5, -r, r * 0.5, r);
  Stop(p, 0, top);
  Stop(p, 1, bottom);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

// Consumes the path, which leaves the context ready for the next shape.
void Outline(cairo_t* cr, double width, Rgb c) {
  cairo_set_line_width(cr, width);
  SetColour(cr, c);
  cairo_stroke(cr);
}

// 1: the carrier. A heavy disc with three docking arms and a violet core.
void DrawCarrier(cairo_t* cr, double R, double t) {
  // One loop turns the hull by a third of a circle, which carries each arm onto the place of the
  // next. The twelve-sided hull fits too, since 120 degrees is four of its 30 degree steps.
  const double turn = t * 2 * kPi / 3;
  Glow(cr, 0, 0, R, Hex(0x8030ff), 0.5);
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, turn + i * 2 * kPi / 3);
    // The arm starts at 0.3 R, well under the hull of radius 0.72 R that is painted later, so no
    // gap shows at the joint.
    cairo_move_to(cr, R * 0.3, -R * 0.22);
    cairo_line_to(cr, R * 0.98, -R * 0.14);
    cairo_line_to(cr, R * 0.98, R * 0.14);
    cairo_line_to(cr, R * 0.3, R * 0.22);
    cairo_close_path(cr);
    FillLinear(cr, R * 0.3, Hex(0x9a94b8), Hex(0x3a3450));
    Outline(cr, 1, Hex(0x1a1428));
    Glow(cr, R * 0.9, 0, R * 0.16, Hex(0xff60d0), 1.0);
    cairo_restore(cr);
  }
  Polygon(cr, R * 0.72, 12, turn);
  FillLinear(cr, R * 0.72, Hex(0xb0a8cc), Hex(0x2e2840));
  Outline(cr, 1.2, Hex(0x18122a));
  // Armour plates: a ring of seams.
  cairo_set_line_width(cr, 0.8);
  SetColour(cr, Hex(0x2a2238), 0.8);
  for (int i = 0; i < 12; ++i) {
    // The half step puts each seam at the middle of a flat side, between the lights, which sit at
    // the corner angles.
    const double a = turn + (i + 0.5) * 2 * kPi / 12;
    cairo_move_to(cr, std::cos(a) * R * 0.45, std::sin(a) * R * 0.45);
    cairo_line_to(cr, std::cos(a) * R * 0.7, std::sin(a) * R * 0.7);
  }
  cairo_stroke(cr);
  // Chasing lights round the rim.
  for (int i = 0; i < 12; ++i) {
    const double a = turn + i * 2 * kPi / 12;
    // The brightness repeats every four lights, so three are fully lit at a time: at t = 0 lights
    // 0 to 3 get 1, 0.5, 0 and 0.5. The wave makes three whole cycles per loop, and the hull's
    // turn moves the lights by four places, one full period, so the pattern also meets itself at
    // the end.
    const double lit = 0.5 + 0.5 * std::cos(i * 2 * kPi / 12 * 3 - t * 2 * kPi * 3);
    Glow(cr, std::cos(a) * R * 0.6, std::sin(a) * R * 0.6, R * 0.07 + 1.5,
         Mix(Hex(0x602080), Hex(0xffa0ff), lit), 0.6 + 0.4 * lit);
  }
  MetalDisc(cr, 0, 0, R * 0.42, Hex(0x6a6088), Hex(0x1a1428));
  const double pulse = 0.5 + 0.5 * std::sin(t * 2 * kPi * 2);
  Glow(cr, 0, 0, R * (0.34 + 0.05 * pulse), Hex(0xb040ff), 1.0);
  Glow(cr, 0, 0, R * 0.16, Hex(0xffd8ff), 1.0);
}

// 2: the spinner. Three hooked crimson blades round a hot core.
void DrawSpinner(cairo_t* cr, double R, double t) {
  // This turn is not wrapped in a save, so everything drawn below happens in the turned frame, and
  // the context comes back to the caller still turned.
  cairo_rotate(cr, t * 2 * kPi / 3);
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * 2 * kPi / 3);
    cairo_move_to(cr, R * 0.2, -R * 0.3);
    cairo_curve_to(cr, R * 0.7, -R * 0.45, R * 1.0, -R * 0.1, R * 0.95, R * 0.35);
    cairo_curve_to(cr, R * 0.75, R * 0.05, R * 0.5, R * 0.05, R * 0.2, R * 0.3);
    cairo_close_path(cr);
    FillLinear(cr, R, Hex(0xff6a50), Hex(0x5a0c14));
    Outline(cr, 0.9, Hex(0x2a0408));
    cairo_restore(cr);
  }
  MetalDisc(cr, 0, 0, R * 0.38, Hex(0x8a7a80), Hex(0x2a1c20));
  Glow(cr, 0, 0, R * 0.3, Hex(0xff9a20), 1.0);
  Glow(cr, 0, 0, R * 0.13, Hex(0xfff4c0), 1.0);
}

// 3: the sentinel. A spiked bronze orb with a great green eye that dilates.
void DrawSentinel(cairo_t* cr, double R, double t) {
  // Eight equal spikes need only an eighth of a turn per loop; over 16 frames that is about 2.8
  // degrees a frame.
  const double turn = t * 2 * kPi / 8;
  for (int i = 0; i < 8; ++i) {
    const double a = turn + i * 2 * kPi / 8;
    cairo_save(cr);
    cairo_rotate(cr, a);
    cairo_move_to(cr, R * 0.55, -R * 0.13);
    cairo_line_to(cr, R * 0.98, 0);
    cairo_line_to(cr, R * 0.55, R * 0.13);
    cairo_close_path(cr);
    FillLinear(cr, R * 0.2, Hex(0xe0b070), Hex(0x5a3a14));
    Outline(cr, 0.8, Hex(0x2a1806));
    cairo_restore(cr);
  }
  MetalDisc(cr, 0, 0, R * 0.66, Hex(0xb08a50), Hex(0x2e1e0a));
  // MetalDisc has already consumed its path, so the circle is laid down again for the rim.
  cairo_arc(cr, 0, 0, R * 0.66, 0, 2 * kPi);
  Outline(cr, 1, Hex(0x1e1204));
  // Starts at 0 in frame 1, peaks half way through the loop and falls back, so the pupil widens
  // and narrows once.
  const double pulse = 0.5 - 0.5 * std::cos(t * 2 * kPi);
  cairo_arc(cr, 0, 0, R * 0.44, 0, 2 * kPi);
  SetColour(cr, Hex(0x0a1a10));
  cairo_fill(cr);
  cairo_pattern_t* iris = cairo_pattern_create_radial(0, 0, R * 0.05, 0, 0, R * 0.4);
  Stop(iris, 0, Hex(0xeaff80));
  Stop(iris, 0.5, Hex(0x40e060));
  Stop(iris, 1, Hex(0x0a5a30));
  cairo_set_source(cr, iris);
  cairo_arc(cr, 0, 0, R * 0.38, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(iris);
  cairo_save(cr);
  // Squeezes the circle into an upright slit: half its width goes from 0.25 * 0.45 = 0.11 R to
  // 0.25 * 0.8 = 0.2 R, while half its height stays 0.25 R. The factor must never reach 0, because
  // cairo puts the context into an error state on a scale that cannot be inverted.
  cairo_scale(cr, 0.45 + 0.35 * pulse, 1.0);
  cairo_arc(cr, 0, 0, R * 0.25, 0, 2 * kPi);
  // The path is not part of the saved state, so the squeezed outline survives this restore and is
  // filled below.
  cairo_restore(cr);
  SetColour(cr, Hex(0x041008));
  cairo_fill(cr);
  SetColour(cr, Hex(0xffffff), 0.9);
  cairo_arc(cr, -R * 0.14, -R * 0.16, R * 0.07, 0, 2 * kPi);
  cairo_fill(cr);
}

// 4: the gun turret. An armoured base with a barrel that sweeps round.
void DrawTurret(cairo_t* cr, double R, double t) {
  Polygon(cr, R * 0.92, 8, kPi / 8);
  FillLinear(cr, R, Hex(0xa0a8b8), Hex(0x303848));
  Outline(cr, 0.8, Hex(0x141a24));
  cairo_save(cr);
  // A single barrel has no symmetry to shorten the loop, so it makes a whole turn, against the
  // direction of the positive turns used elsewhere. The base stays still.
  cairo_rotate(cr, -t * 2 * kPi);
  // The barrel begins at the centre; the disc painted afterwards hides its inner end.
  cairo_rectangle(cr, 0, -R * 0.16, R * 1.0, R * 0.32);
  SetColour(cr, Hex(0x5a6274));
  cairo_fill_preserve(cr);
  Outline(cr, 0.6, Hex(0x141a24));
  Glow(cr, R * 0.92, 0, R * 0.25, Hex(0xff5030), 0.9);
  cairo_restore(cr);
  MetalDisc(cr, 0, 0, R * 0.48, Hex(0xc8ccd8), Hex(0x3a4050));
  Glow(cr, 0, 0, R * 0.24, Hex(0xff3020), 1.0);
}

// 5: the quad drone. An amber square hull with four rotor pods.
void DrawQuadDrone(cairo_t* cr, double R, double t) {
  cairo_rotate(cr, t * 2 * kPi / 4);
  for (int i = 0; i < 4; ++i) {
    const double a = kPi / 4 + i * kPi / 2;
    const double px = std::cos(a) * R * 0.66, py = std::sin(a) * R * 0.66;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, px, py);
    cairo_set_line_width(cr, R * 0.16);
    SetColour(cr, Hex(0x5a4a30));
    cairo_stroke(cr);
    Glow(cr, px, py, R * 0.34, Hex(0xffb040), 0.55);
    MetalDisc(cr, px, py, R * 0.24, Hex(0xd0b070), Hex(0x4a3410));
    // Rotor blur: two blades at a fast phase.
    cairo_save(cr);
    // Moving to the pod first makes the rotation below turn the blades about the pod and not about
    // the hull. The blades reach 0.66 + 0.3 = 0.96 R from the centre, just inside the cell.
    cairo_translate(cr, px, py);
    // The added i, in radians, keeps the four rotors out of step with each other.
    cairo_rotate(cr, t * 2 * kPi * 4 + i);
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, Hex(0xfff0c0), 0.9);
    cairo_move_to(cr, -R * 0.3, 0);
    cairo_line_to(cr, R * 0.3, 0);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  // Painted after the struts, which all start at the centre, so the hull covers their inner ends.
  cairo_rectangle(cr, -R * 0.4, -R * 0.4, R * 0.8, R * 0.8);
  FillLinear(cr, R * 0.4, Hex(0xffc060), Hex(0x6a3808));
  Outline(cr, 1, Hex(0x2a1404));
  Glow(cr, 0, 0, R * 0.28, Hex(0xff4010), 1.0);
  Glow(cr, 0, 0, R * 0.12, Hex(0xffe0a0), 1.0);
}

// 6: the fortress. A huge station: a turning gun ring round an armoured core.
void DrawFortress(cairo_t* cr, double R, double t) {
  // An eighth of a turn per loop moves each gun pod to the place of the next. The ring itself is a
  // plain circle and needs no turning.
  const double turn = t * 2 * kPi / 8;
  const double pulse = 0.5 - 0.5 * std::cos(t * 2 * kPi);
  Glow(cr, 0, 0, R, Hex(0xff2030), 0.35);
  // Outer ring with eight gun pods.
  cairo_set_line_width(cr, R * 0.14);
  cairo_arc(cr, 0, 0, R * 0.78, 0, 2 * kPi);
  SetColour(cr, Hex(0x3a3c48));
  cairo_stroke(cr);
  cairo_set_line_width(cr, R * 0.05);
  cairo_arc(cr, 0, 0, R * 0.78, 0, 2 * kPi);
  SetColour(cr, Hex(0x7a7c90));
  cairo_stroke(cr);
  for (int i = 0; i < 8; ++i) {
    const double a = turn + i * 2 * kPi / 8;
    cairo_save(cr);
    cairo_rotate(cr, a);
    cairo_rectangle(cr, R * 0.68, -R * 0.1, R * 0.3, R * 0.2);
    FillLinear(cr, R * 0.2, Hex(0xb8bccc), Hex(0x30323e));
    Outline(cr, 1, Hex(0x14141c));
    Glow(cr, R * 0.93, 0, R * 0.08, Hex(0xff7040), 1.0);
    cairo_restore(cr);
  }
  // Spokes and the armoured octagon.
  for (int i = 0; i < 4; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, -turn * 0.5 + i * kPi / 2 + kPi / 4);
    cairo_rectangle(cr, R * 0.3, -R * 0.05, R * 0.45, R * 0.1);
    SetColour(cr, Hex(0x4a4c5a));
    cairo_fill(cr);
    cairo_restore(cr);
  }
  Polygon(cr, R * 0.52, 8, kPi / 8);
  FillLinear(cr, R * 0.52, Hex(0x9a9cb0), Hex(0x22242e));
  Outline(cr, 1.5, Hex(0x101018));
  // Lit windows in the octagon.
  for (int i = 0; i < 16; ++i) {
    const double a = i * 2 * kPi / 16;
    // The remainder picks every fifth window, and the choice shifts with each of the 16 frames:
    // frame 1 lights windows 0, 5, 10 and 15, frame 2 lights 2, 7 and 12. Here t is a multiple of
    // 1/16, which a double holds exactly, so the cast cannot land one too low.
    const double lit = (i * 7 + static_cast<int>(t * 16)) % 5 == 0 ? 1.0 : 0.45;
    cairo_arc(cr, std::cos(a) * R * 0.42, std::sin(a) * R * 0.42, R * 0.025 + 0.6, 0, 2 * kPi);
    SetColour(cr, Mix(Hex(0x804020), Hex(0xffe0a0), lit));
    cairo_fill(cr);
  }
  MetalDisc(cr, 0, 0, R * 0.3, Hex(0x5a5c6a), Hex(0x14141c));
  Glow(cr, 0, 0, R * (0.26 + 0.04 * pulse), Hex(0xff2010), 1.0);
  Glow(cr, 0, 0, R * (0.12 + 0.03 * pulse), Hex(0xffe8b0), 1.0);
}

// 7: the medusa. A pink bio-ship: a ribbed bell with six waving tentacles.
void DrawMedusa(cairo_t* cr, double R, double t) {
  const double ph = t * 2 * kPi;
  for (int i = 0; i < 6; ++i) {
    const double a = i * 2 * kPi / 6 + kPi / 6;
    cairo_save(cr);
    cairo_rotate(cr, a);
    cairo_move_to(cr, R * 0.35, 0);
    for (int k = 1; k <= 12; ++k) {
      const double s = k / 12.0;
      const double x = R * (0.35 + 0.62 * s);
      // The swing grows with s, so the tentacle stays fixed at its root under the bell and moves
      // most at the tip. As ph covers one whole circle the wave closes by itself, without any
      // turning of the body. The added i gives each tentacle its own phase.
      const double y = std::sin(ph + s * 5 + i) * R * 0.14 * s;
      cairo_line_to(cr, x, y);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, R * 0.13);
    SetColour(cr, Hex(0x8a2068));
    // Keeps the path so that the thinner, lighter line runs along the middle of the same curve.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, R * 0.05);
    SetColour(cr, Hex(0xff90e0));
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  // Ranges from 0.94 to 1.06. The glow, bell and ribs all use it, so the ribs, ending at 0.47 R,
  // stay inside the 0.5 R rim at every size.
  const double breathe = 1 + 0.06 * std::sin(ph);
  Glow(cr, 0, 0, R * 0.7 * breathe, Hex(0xff40c0), 0.7);
  cairo_pattern_t* bell =
      cairo_pattern_create_radial(-R * 0.15, -R * 0.2, R * 0.05, 0, 0, R * 0.5 * breathe);
  Stop(bell, 0, Hex(0xffe0f8));
  Stop(bell, 0.5, Hex(0xe060c0));
  Stop(bell, 1, Hex(0x501040));
  cairo_set_source(cr, bell);
  cairo_arc(cr, 0, 0, R * 0.5 * breathe, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(bell);
  cairo_set_line_width(cr, 1);
  SetColour(cr, Hex(0x6a1050), 0.7);
  for (int i = 0; i < 6; ++i) {
    const double a = i * 2 * kPi / 6;
    cairo_move_to(cr, std::cos(a) * R * 0.15, std::sin(a) * R * 0.15);
    cairo_line_to(cr, std::cos(a) * R * 0.47 * breathe, std::sin(a) * R * 0.47 * breathe);
  }
  cairo_stroke(cr);
  Glow(cr, 0, 0, R * 0.2, Hex(0xfff0ff), 1.0);
}

// 8: the seeker. A small acid-green spore with six turning spikes.
void DrawSeeker(cairo_t* cr, double R, double t) {
  // The spikes lie 60 degrees apart, so a sixth of a turn brings each one to where the next began.
  cairo_rotate(cr, t * 2 * kPi / 6);
  for (int i = 0; i < 6; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * 2 * kPi / 6);
    cairo_move_to(cr, R * 0.4, -R * 0.18);
    cairo_curve_to(cr, R * 0.7, -R * 0.15, R * 0.9, -R * 0.05, R * 1.0, R * 0.12);
    cairo_line_to(cr, R * 0.4, R * 0.18);
    cairo_close_path(cr);
    FillLinear(cr, R * 0.3, Hex(0xe8ff70), Hex(0x3a5a08));
    Outline(cr, 0.7, Hex(0x142004));
    cairo_restore(cr);
  }
  const double pulse = 0.5 - 0.5 * std::cos(t * 2 * kPi * 2);
  MetalDisc(cr, 0, 0, R * 0.5, Hex(0x8ac030), Hex(0x1a3004));
  Glow(cr, 0, 0, R * (0.3 + 0.08 * pulse), Hex(0xd0ff40), 1.0);
  Glow(cr, 0, 0, R * 0.12, Hex(0xffffe0), 1.0);
}

// 9: the breeder. A hive of five pods round a swollen sac, pulsing in turn.
void DrawBreeder(cairo_t* cr, double R, double t) {
  const double ph = t * 2 * kPi;
  Glow(cr, 0, 0, R * 0.95, Hex(0x60ff40), 0.35);
  for (int i = 0; i < 5; ++i) {
    const double a = i * 2 * kPi / 5 - kPi / 2;
    // Each pod lags the one before by a fifth of a loop, so the swelling travels once round the
    // ring: pod 0 peaks at t = 0.25, pod 1 at 0.45.
    const double swell = 0.5 + 0.5 * std::sin(ph - i * 2 * kPi / 5);
    // At its largest a pod reaches 0.66 + 0.29 = 0.95 R, so the swelling stays within the cell.
    const double r = R * (0.25 + 0.04 * swell);
    const double px = std::cos(a) * R * 0.66, py = std::sin(a) * R * 0.66;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, px, py);
    cairo_set_line_width(cr, R * 0.14);
    SetColour(cr, Hex(0x3a5a20));
    // Stroking also clears the current point; otherwise the pod's arc would be joined to the
    // stalk.
    cairo_stroke(cr);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(px - r * 0.3, py - r * 0.3, r * 0.1, px, py, r);
    Stop(p, 0, Mix(Hex(0xb0e060), Hex(0xffffa0), swell));
    Stop(p, 0.6, Hex(0x5a9a28));
    Stop(p, 1, Hex(0x1a3a0a));
    cairo_set_source(cr, p);
    cairo_arc(cr, px, py, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Glow(cr, px, py, r * 0.55, Hex(0xe0ff60), 0.5 + 0.5 * swell);
  }
  cairo_pattern_t* sac =
      cairo_pattern_create_radial(-R * 0.12, -R * 0.15, R * 0.05, 0, 0, R * 0.45);
  Stop(sac, 0, Hex(0xd8ff90));
  Stop(sac, 0.5, Hex(0x4a8a20));
  Stop(sac, 1, Hex(0x12280a));
  cairo_set_source(cr, sac);
  cairo_arc(cr, 0, 0, R * 0.45, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(sac);
  // Veins over the sac.
  cairo_set_line_width(cr, 1.1);
  SetColour(cr, Hex(0xc0ff50), 0.8);
  for (int i = 0; i < 5; ++i) {
    const double a = i * 2 * kPi / 5 - kPi / 2 + 0.6;
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, std::cos(a) * R * 0.2, std::sin(a) * R * 0.2, std::cos(a + 0.5) * R * 0.3,
                   std::sin(a + 0.5) * R * 0.3, std::cos(a + 0.3) * R * 0.42,
                   std::sin(a + 0.3) * R * 0.42);
  }
  cairo_stroke(cr);
  Glow(cr, 0, 0, R * (0.16 + 0.04 * std::sin(ph * 2)), Hex(0xffffc0), 1.0);
}

// Paints one frame about the origin: R is the radius to fill and t the position in the loop, from
// 0 up to but not including 1. Any kind outside 1 to 8 gets the breeder, so a new design needs its
// own case here as well as a row in kRows.
void DrawEnemy(cairo_t* cr, int kind, double R, double t) {
  switch (kind) {
    case 1:
      DrawCarrier(cr, R, t);
      break;
    case 2:
      DrawSpinner(cr, R, t);
      break;
    case 3:
      DrawSentinel(cr, R, t);
      break;
    case 4:
      DrawTurret(cr, R, t);
      break;
    case 5:
      DrawQuadDrone(cr, R, t);
      break;
    case 6:
      DrawFortress(cr, R, t);
      break;
    case 7:
      DrawMedusa(cr, R, t);
      break;
    case 8:
      DrawSeeker(cr, R, t);
      break;
    default:
      DrawBreeder(cr, R, t);
      break;
  }
}

}  // namespace

void BuildEnemySheet(std::vector<Sheet>& out) {
  Sheet s("grafik/rses.bmp", 2105, 367, Key::Magenta);
  for (int kind = 1; kind <= 9; ++kind) {
    const EnemyRow& row = kRows[kind - 1];
    for (int f = 1; f <= row.frames; ++f) {
      const Rect r = row.strip.Cell(f);
      Canvas c(r.w, r.h);
      // The shorter side sets the radius, and 0.8 pixel is left free at the edge: a 21 by 20 cell
      // gives 9.2.
      const double R = std::min(r.w, r.h) / 2.0 - 0.8;
      // Divides by the frame count, not by one less, because t = 1 would repeat frame 1 and make
      // the loop stall; 16 frames run from 0 to 15/16. Without the cast the integer division would
      // give 0 for every frame.
      const double t = (f - 1) / static_cast<double>(row.frames);
      DrawRotated(c, 0, [&](cairo_t* cr) { DrawEnemy(cr, kind, R, t); });
      PutCell(s, r.x, r.y, c, 0.4);
      // Only the first frame of a row carries the kind number; the others get an empty label.
      s.Label(r, f == 1 ? std::to_string(kind) : "");
    }
  }
  out.push_back(std::move(s));
}

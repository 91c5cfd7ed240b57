// The two space backgrounds "h1.bmp" and "h2.bmp", the status bar panel
// "leiste.bmp" and the gauge sheet "balken2.bmp".
#include <algorithm>
#include <string>

#include "art_common.h"

namespace {

struct NebulaStyle {
  uint32_t seed;
  Rgb deep, glow_a, glow_b, dust;
  double cx, cy;  // centre of the brightest cloud, 0..1
};

// Nebula clouds by fractal noise, kept dark so sprites read well, over a
// field of stars of varied size and colour.
void RenderBackground(Sheet& s, const NebulaStyle& st) {
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      const double u = x / 800.0, v = y / 800.0;
      const double warp = Fbm(u * 2.0, v * 2.0, st.seed + 1, 3);
      const double n = Fbm(u * 2.6 + warp * 0.8, v * 2.6 - warp * 0.6, st.seed, 6);
      const double m = Fbm(u * 4.5 - warp, v * 4.5 + warp, st.seed + 7, 5);
      const double dx = u - st.cx, dy = v - st.cy * 0.75;
      const double focus = std::exp(-(dx * dx + dy * dy) * 4.0);
      const double cloud = Clamp01((n * 0.5 + 0.5) * 1.4 - 0.3) * (0.3 + 0.9 * focus);
      const double wisps = std::pow(Clamp01(m * 0.5 + 0.55), 2.5) * (0.2 + focus);
      const double dust = SmoothStep(0.1, 0.5, Fbm(u * 5, v * 5, st.seed + 9, 5)) * 0.8;
      Rgb c = st.deep;
      c = Mix(c, st.glow_a, cloud * 0.7);
      c = Mix(c, st.glow_b, Clamp01(wisps * cloud * 1.6) * 0.7);
      c = Mix(c, st.dust, dust * Clamp01(cloud * 1.5));
      s.Set(x, y, static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
            static_cast<int>(c.b * 255));
    }
  }
  // Stars: many faint ones, fewer bright ones with a halo, a few with rays.
  Rng rng(st.seed * 31 + 5);
  auto add = [&](int x, int y, Rgb c, double k) {
    if (x < 0 || y < 0 || x >= s.w || y >= s.h) return;
    const uint8_t* p = s.At(x, y);
    s.Set(x, y, static_cast<int>(p[0] + c.r * k * 255), static_cast<int>(p[1] + c.g * k * 255),
          static_cast<int>(p[2] + c.b * k * 255));
  };
  const Rgb tints[] = {Hex(0xffffff), Hex(0xbcd4ff), Hex(0xfff0d0), Hex(0xffd0a0), Hex(0xa0c0ff)};
  for (int i = 0; i < 1400; ++i) {
    const int x = rng.Int(s.w), y = rng.Int(s.h);
    const Rgb c = tints[rng.Int(5)];
    const double b = std::pow(rng.Uniform(), 3.0);
    add(x, y, c, 0.12 + 0.55 * b);
    if (b > 0.5) {
      for (int k = 0; k < 4; ++k)
        add(x + (k == 0) - (k == 1), y + (k == 2) - (k == 3), c, 0.25 * b);
    }
  }
  for (int i = 0; i < 14; ++i) {
    const int x = rng.Int(s.w), y = rng.Int(s.h);
    const Rgb c = tints[rng.Int(5)];
    for (int dy = -9; dy <= 9; ++dy) {
      for (int dx = -9; dx <= 9; ++dx) {
        const double d = std::hypot(dx, dy);
        double k = std::exp(-d * d / 2.5) * 0.9 + std::exp(-d / 2.5) * 0.15;
        if (dx == 0 || dy == 0) k += 0.35 * std::exp(-std::abs(dx + dy) / 3.0);
        add(x + dx, y + dy, c, k * 0.8);
      }
    }
  }
}

// A ringed planet low in the corner of the second background.
void DrawPlanet(Sheet& s, double px, double py, double r, uint32_t seed) {
  for (int y = std::max(0, static_cast<int>(py - r * 2));
       y < std::min(s.h, static_cast<int>(py + r * 2)); ++y) {
    for (int x = std::max(0, static_cast<int>(px - r * 2.3));
         x < std::min(s.w, static_cast<int>(px + r * 2.3)); ++x) {
      const double dx = (x + 0.5 - px) / r, dy = (y + 0.5 - py) / r;
      const double d2 = dx * dx + dy * dy;
      const uint8_t* p = s.At(x, y);
      Rgb base{p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
      // The ring: an ellipse band, hidden behind the planet's upper half.
      const double ry = (dx * 0.26 + dy) / 0.28;
      const double rr = std::sqrt(dx * dx + ry * ry);
      const bool behind = d2 < 1 && ry < 0;
      double ring = (rr > 1.35 && rr < 2.05 && !behind) ? 0.5 + 0.5 * std::sin(rr * 30) : 0;
      ring *= SmoothStep(1.35, 1.45, rr) * (1 - SmoothStep(1.95, 2.05, rr));
      Rgb c = base;
      if (d2 < 1) {
        const double z = std::sqrt(1 - d2);
        const double light = Clamp01(-dx * 0.55 - dy * 0.5 + z * 0.45);
        const double band = Fbm(dy * 4 + Fbm(dx * 2, dy * 8, seed, 3) * 0.5, 0.3, seed + 3, 3);
        Rgb surf = Mix(Hex(0x3a5a8a), Hex(0xa0c0d8), Clamp01(0.5 + band));
        surf = Scale(surf, 0.08 + 0.6 * light);
        const double edge = SmoothStep(1.0, 0.97, std::sqrt(d2));
        c = Mix(base, surf, edge);
        // Atmosphere rim on the lit side.
        c = Mix(c, Hex(0x80c0ff), 0.35 * std::pow(1 - z, 3) * Clamp01(light * 2));
      }
      c = Mix(c, Hex(0x8a8070), ring * 0.35);
      s.Set(x, y, static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
            static_cast<int>(c.b * 255));
    }
  }
}

// The status bar: a transparent top edge, then a bevelled steel panel with two
// recessed wells for the gauges (screen rows 575..594, i.e. panel rows 71..90).
void RenderStatusBar(Sheet& s) {
  Canvas c(s.w, s.h);
  cairo_t* cr = c.cr();
  // Panel outline: a raised centre hump and sloped ends.
  auto panel_path = [&](double inset) {
    cairo_move_to(cr, 0, 58 + inset);
    cairo_line_to(cr, 150, 58 + inset);
    cairo_curve_to(cr, 175, 58 + inset, 180, 50 + inset, 205, 50 + inset);
    cairo_line_to(cr, 595, 50 + inset);
    cairo_curve_to(cr, 620, 50 + inset, 625, 58 + inset, 650, 58 + inset);
    cairo_line_to(cr, 800, 58 + inset);
    cairo_line_to(cr, 800, 96);
    cairo_line_to(cr, 0, 96);
    cairo_close_path(cr);
  };
  // A faint glow above the panel's edge.
  panel_path(-4);
  cairo_pattern_t* halo = cairo_pattern_create_linear(0, 40, 0, 60);
  Stop(halo, 0, Hex(0x2080ff), 0);
  Stop(halo, 1, Hex(0x2080ff), 0.5);
  cairo_set_source(cr, halo);
  cairo_fill(cr);
  cairo_pattern_destroy(halo);
  panel_path(0);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, 50, 0, 96);
  Stop(body, 0, Hex(0x5a6a8a));
  Stop(body, 0.12, Hex(0x2c3650));
  Stop(body, 0.6, Hex(0x1a2134));
  Stop(body, 1, Hex(0x10151f));
  cairo_set_source(cr, body);
  cairo_fill(cr);
  // Bright top edge line.
  panel_path(0.5);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 58.5);
  cairo_line_to(cr, 150, 58.5);
  cairo_curve_to(cr, 175, 58.5, 180, 50.5, 205, 50.5);
  cairo_line_to(cr, 595, 50.5);
  cairo_curve_to(cr, 620, 50.5, 625, 58.5, 650, 58.5);
  cairo_line_to(cr, 800, 58.5);
  cairo_set_line_width(cr, 1.5);
  SetColour(cr, Hex(0x8ad8ff));
  cairo_stroke(cr);
  // Gauge wells: darker recessed boxes around the gauge positions.
  for (int gx : {220, 470}) {
    cairo_rectangle(cr, gx - 5, 66, 117, 30);
    SetColour(cr, Hex(0x0c101a));
    cairo_fill(cr);
    cairo_rectangle(cr, gx - 4.5, 66.5, 116, 29);
    cairo_set_line_width(cr, 1);
    SetColour(cr, Hex(0x46587a));
    cairo_stroke(cr);
  }
  // Decorative grooves and indicator lights along the panel.
  cairo_set_line_width(cr, 1);
  for (int x = 20; x < 800; x += 40) {
    if ((x > 200 && x < 340) || (x > 450 && x < 590)) continue;
    SetColour(cr, Hex(0x0e1320));
    cairo_move_to(cr, x + 0.5, 66);
    cairo_line_to(cr, x + 0.5, 92);
    cairo_stroke(cr);
    SetColour(cr, Hex(0x3a4866));
    cairo_move_to(cr, x + 1.5, 66);
    cairo_line_to(cr, x + 1.5, 92);
    cairo_stroke(cr);
  }
  for (int i = 0; i < 5; ++i) {
    Glow(cr, 370 + i * 15, 82, 4, i % 2 ? Hex(0x30ff80) : Hex(0x40c0ff), 0.9);
    cairo_arc(cr, 370 + i * 15, 82, 1.6, 0, 2 * kPi);
    SetColour(cr, Hex(0xe0fff0));
    cairo_fill(cr);
  }
  // Black stands for "see-through" in this sheet: use the keyed write.
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      Rgb p;
      double a;
      c.GetPixel(x, y, p, a);
      if (a < 0.08) continue;
      int r = static_cast<int>(p.r * 255), g = static_cast<int>(p.g * 255),
          b = static_cast<int>(p.b * 255);
      if (InKeyBucket(Key::Black, r, g, b)) r = 8, g = 8, b = 12;  // keep it solid
      s.Set(x, y, r, g, b);
    }
  }
  s.Label({0, 0, 800, 96}, "leiste");
  s.Label({220, 71, 107, 20}, "energy");
  s.Label({470, 71, 107, 20}, "power");
}

// The gauge sheet, exactly per its rectangles.
void RenderGauges(Sheet& s) {
  // Frame (0,0)-(107,20): a bevelled tube with an empty dark window.
  {
    Canvas c(107, 20);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0.5, 0.5, 106, 19);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 20);
    Stop(p, 0, Hex(0xa8b8d8));
    Stop(p, 0.5, Hex(0x4a5878));
    Stop(p, 1, Hex(0x222a40));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_rectangle(cr, 0.5, 0.5, 106, 19);
    cairo_set_line_width(cr, 1);
    SetColour(cr, Hex(0x101420));
    cairo_stroke(cr);
    cairo_rectangle(cr, 19, 3, 86, 14);
    SetColour(cr, Hex(0x0a0e18));
    cairo_fill(cr);
    // Tick marks across the window.
    for (int i = 1; i < 8; ++i) {
      cairo_rectangle(cr, 20 + i * 87.0 / 8, 3, 1, 2);
      SetColour(cr, Hex(0x3a4a6a));
      cairo_fill(cr);
    }
    PutCell(s, 0, 0, c, 0.5);
  }
  // Power icon (0,20)-(19,40): a lightning bolt; energy icon (0,60)-(19,78): a heart-shield.
  {
    Canvas c(19, 20);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0.5, 0.5, 18, 19);
    SetColour(cr, Hex(0x3a2a10));
    cairo_fill(cr);
    cairo_move_to(cr, 11.5, 2);
    cairo_line_to(cr, 4.5, 11);
    cairo_line_to(cr, 9, 11);
    cairo_line_to(cr, 7, 18);
    cairo_line_to(cr, 14.5, 8.5);
    cairo_line_to(cr, 10, 8.5);
    cairo_close_path(cr);
    SetColour(cr, Hex(0xffd040));
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0x7a3a00));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    PutCell(s, 0, 20, c, 0.5);
  }
  {
    Canvas c(19, 18);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0.5, 0.5, 18, 17);
    SetColour(cr, Hex(0x0e2a20));
    cairo_fill(cr);
    cairo_move_to(cr, 9.5, 2.5);
    cairo_line_to(cr, 16, 5);
    cairo_curve_to(cr, 16, 11, 13, 14, 9.5, 16);
    cairo_curve_to(cr, 6, 14, 3, 11, 3, 5);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x40e890));
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0x0a4a2a));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_rectangle(cr, 8.5, 5.5, 2, 7);
    cairo_rectangle(cr, 6, 8, 7, 2);
    SetColour(cr, Hex(0xffffff));
    cairo_fill(cr);
    PutCell(s, 0, 60, c, 0.5);
  }
  // Bar rows, 87 wide from x 20: green (energy high), amber (energy middle,
  // weapon power), red (energy low). Each a glowing tube inside the window's
  // rows 3..16 (the bar is drawn over the frame at the same height).
  struct Bar {
    int top, height;
    Rgb light, mid, dark;
  };
  const Bar bars[3] = {{20, 20, Hex(0xc0ffd0), Hex(0x30e070), Hex(0x0a5a28)},
                       {40, 20, Hex(0xfff0b0), Hex(0xffa020), Hex(0x7a3a04)},
                       {60, 18, Hex(0xffc0b0), Hex(0xf03020), Hex(0x6a0a08)}};
  for (const Bar& b : bars) {
    Canvas c(87, b.height);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 3, 87, b.height - 6);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 3, 0, b.height - 3);
    Stop(p, 0, b.light);
    Stop(p, 0.35, b.mid);
    Stop(p, 1, b.dark);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Segment lines every 6 pixels give it an instrument look.
    for (int x = 5; x < 87; x += 6) {
      cairo_rectangle(cr, x, 3, 1, b.height - 6);
      SetColour(cr, b.dark, 0.55);
      cairo_fill(cr);
    }
    PutCell(s, 20, b.top, c, 0.5);
  }
  s.Label({0, 0, 107, 20}, "frame");
  s.Label({0, 20, 19, 20}, "P");
  s.Label({0, 60, 19, 18}, "E");
  s.Label({20, 20, 87, 20}, "hi");
  s.Label({20, 40, 87, 20}, "mid");
  s.Label({20, 60, 87, 18}, "low");
}

}  // namespace

void BuildScenerySheets(std::vector<Sheet>& out) {
  Sheet h1("grafik/h1.bmp", 800, 600, Key::Black);
  RenderBackground(h1,
                   {11, Hex(0x03040c), Hex(0x3a2a8a), Hex(0x30a0d0), Hex(0x080410), 0.62, 0.35});
  h1.Label({0, 0, 800, 600}, "");
  out.push_back(std::move(h1));

  Sheet h2("grafik/h2.bmp", 800, 600, Key::Black);
  RenderBackground(h2, {23, Hex(0x06030a), Hex(0x8a2040), Hex(0xd08030), Hex(0x04060a), 0.3, 0.55});
  DrawPlanet(h2, 655, 175, 58, 99);
  h2.Label({0, 0, 800, 600}, "");
  out.push_back(std::move(h2));

  Sheet bar("grafik/leiste.bmp", 800, 96, Key::Black);
  RenderStatusBar(bar);
  out.push_back(std::move(bar));

  Sheet gauges("grafik/schriftz/balken2.bmp", 107, 78, Key::Magenta);
  RenderGauges(gauges);
  out.push_back(std::move(gauges));
}

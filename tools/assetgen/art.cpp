// Builds every sheet of the game and writes them as BMP files (or as PNG
// contact sheets for review).
#include "art.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "art_common.h"

namespace {

// The sheet families, split over two threads. Each builder is independent and
// deterministic, and the results are gathered in a fixed order.
std::vector<Sheet> BuildAllSheets() {
  std::vector<Sheet> a, b;
  std::thread worker([&b] {
    BuildAsteroidSheet(b);
    BuildFontSheets(b);
  });
  BuildShipSheet(a);
  BuildShotSheets(a);
  BuildEnemySheet(a);
  BuildEffectSheets(a);
  BuildScenerySheets(a);
  worker.join();
  for (auto& s : b) a.push_back(std::move(s));
  for (auto& s : a) SeparateFromKey(s);
  return a;
}

// Paints part of a sheet into a PNG: key pixels as a dark checkerboard, the
// cells outlined and labelled.
bool WritePreview(const Sheet& s, int x0, int x1, int y0, int y1, double scale,
                  const std::filesystem::path& file, std::string& error) {
  const int w = static_cast<int>((x1 - x0) * scale), h = static_cast<int>((y1 - y0) * scale);
  Canvas src(x1 - x0, y1 - y0);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = s.At(x, y);
      Rgb c{p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
      const bool see_through = s.key == Key::White ? IsKey(Key::Magenta, p[0], p[1], p[2])
                                                   : IsKey(s.key, p[0], p[1], p[2]);
      // Font 2 is a stencil: show its white interior as a gold fill would.
      if (s.key == Key::White && IsKey(Key::White, p[0], p[1], p[2])) {
        c = Mix(Hex(0xfff4b0), Hex(0xd07010), (y % 15) / 14.0);
      }
      if (see_through) c = ((x / 4 + y / 4) & 1) ? Hex(0x1c2030) : Hex(0x262a3c);
      src.SetPixel(x - x0, y - y0, c, 1.0);
    }
  }
  Canvas out(w, h);
  cairo_t* cr = out.cr();
  cairo_save(cr);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, src.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr),
                           scale >= 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_set_line_width(cr, 1);
  cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 9);
  for (const auto& c : s.cells) {
    if (c.r.x + c.r.w <= x0 || c.r.x >= x1 || c.r.y + c.r.h <= y0 || c.r.y >= y1) continue;
    const double rx = (c.r.x - x0) * scale, ry = (c.r.y - y0) * scale;
    cairo_rectangle(cr, rx + 0.5, ry + 0.5, c.r.w * scale - 1, c.r.h * scale - 1);
    cairo_set_source_rgba(cr, 1, 0.9, 0.2, 0.55);
    cairo_stroke(cr);
    if (!c.label.empty()) {
      cairo_move_to(cr, rx + 2, ry + 9);
      cairo_set_source_rgba(cr, 1, 1, 0.6, 0.9);
      cairo_show_text(cr, c.label.c_str());
    }
  }
  cairo_surface_flush(out.surface());
  if (cairo_surface_write_to_png(out.surface(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace

bool WriteArt(const std::filesystem::path& data_dir, std::string& error) {
  for (const Sheet& s : BuildAllSheets()) {
    if (!SaveSheetBmp(s, data_dir, error)) return false;
  }
  return true;
}

bool WriteContactSheets(const std::filesystem::path& dir, std::string& error) {
  std::filesystem::create_directories(dir);
  for (const Sheet& s : BuildAllSheets()) {
    const std::string stem = std::filesystem::path(s.path).stem().string();
    // Small sheets are enlarged; long strips are cut into pieces of 1200 pixels.
    const double scale = s.w <= 160 && s.h <= 200 ? 4.0 : (s.h <= 200 ? 2.0 : 1.0);
    const int piece = static_cast<int>(1200 / scale);
    for (int x0 = 0, n = 1; x0 < s.w; x0 += piece, ++n) {
      const int x1 = std::min(s.w, x0 + piece);
      const std::string name = s.w > piece ? stem + "_" + std::to_string(n) : stem;
      if (!WritePreview(s, x0, x1, 0, s.h, scale, dir / (name + ".png"), error)) return false;
    }
  }
  return true;
}

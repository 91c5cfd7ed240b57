// The small font "font1.bmp" (7x7 cells, crisp pale glyphs with a shadow on
// magenta), the large stencil font "font2.bmp" (15x15 cells: white interior
// where the fill shows through, a dark outline, magenta around it) and the
// four fill patterns "sfeuer2.bmp" (fire, gold, ice, plasma).
#include <algorithm>
#include <array>
#include <string>

#include "../../src/render/font_cells.h"
#include "art_common.h"
#include "art_glyphs.h"

namespace {

using Bitmap = std::vector<std::vector<bool>>;

Bitmap ShapeBitmap(const std::array<std::string, 7>& rows) {
  Bitmap b(7, std::vector<bool>(5));
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 5; ++x) b[y][x] = rows[y][x] == '#';
  }
  return b;
}

// Doubles a bitmap with Scale2x, which rounds off diagonal steps.
Bitmap Scale2x(const Bitmap& in) {
  const int h = static_cast<int>(in.size()), w = static_cast<int>(in[0].size());
  auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && in[y][x]; };
  Bitmap out(h * 2, std::vector<bool>(w * 2));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool p = at(x, y), a = at(x, y - 1), b = at(x + 1, y), c = at(x - 1, y),
                 d = at(x, y + 1);
      bool e0 = p, e1 = p, e2 = p, e3 = p;
      if (c == a && c != d && a != b) e0 = a;
      if (a == b && a != c && b != d) e1 = b;
      if (d == c && d != b && c != a) e2 = c;
      if (b == d && b != a && d != c) e3 = d;
      out[2 * y][2 * x] = e0;
      out[2 * y][2 * x + 1] = e1;
      out[2 * y + 1][2 * x] = e2;
      out[2 * y + 1][2 * x + 1] = e3;
    }
  }
  return out;
}

void BuildFont1(Sheet& s) {
  for (const GlyphPicture& g : AllGlyphPictures()) {
    const int n = ArtFont1Glyph(g.ch);
    if (n == 0) continue;
    const int x0 = (n - 1) % 10 * 7, y0 = (n - 1) / 10 * 7;
    const Bitmap b = ShapeBitmap(g.rows);
    // Shadow first (down-right), then the ink with a cool top-to-bottom tint.
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 5; ++x) {
        if (b[y][x] && x + 1 < 7 && y + 1 < 7) s.Set(x0 + x + 1, y0 + y + 1, 16, 24, 56);
      }
    }
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 5; ++x) {
        if (!b[y][x]) continue;
        const Rgb c = Mix(Hex(0xffffff), Hex(0x8ad0ff), y / 6.0);
        s.Set(x0 + x, y0 + y, static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
              static_cast<int>(c.b * 255));
      }
    }
    s.Label({x0, y0, 7, 7}, "");
  }
}

// Font 2: the doubled glyph, made one pixel bolder to the right, placed at
// (2, 1) in its cell and ringed by a dark outline.
void BuildFont2(Sheet& s) {
  const Rgb outline = Hex(0x101a3a);
  for (const GlyphPicture& g : AllGlyphPictures()) {
    const int n = ArtFont2Glyph(g.ch);
    if (n == 0) continue;
    const int x0 = (n - 1) % 10 * 15, y0 = (n - 1) / 10 * 15;
    // An accented letter doubles its base letter alone and adds the mark
    // drawn at the doubled size, so that the mark keeps its slant.
    const Bitmap big = Scale2x(ShapeBitmap(g.mark.empty() ? g.rows : g.body));  // 10 x 14
    std::array<std::array<bool, 15>, 15> ink{};
    auto put = [&](int x, int y) {
      ink[y + 1][x + 2] = true;
      ink[y + 1][x + 3] = true;
    };
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < 10; ++x) {
        if (big[y][x]) put(x, y);
      }
    }
    for (size_t r = 0; r < g.mark.size(); ++r) {
      for (int x = 0; x < 10; ++x) {
        if (g.mark[r][x] == '#') put(x, g.mark_top + static_cast<int>(r));
      }
    }
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 15; ++x) {
        if (ink[y][x]) {
          s.Set(x0 + x, y0 + y, 255, 255, 255);
          continue;
        }
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy) {
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            const int nx = x + dx, ny = y + dy;
            near = nx >= 0 && ny >= 0 && nx < 15 && ny < 15 && ink[ny][nx];
          }
        }
        if (near) {
          s.Set(x0 + x, y0 + y, static_cast<int>(outline.r * 255),
                static_cast<int>(outline.g * 255), static_cast<int>(outline.b * 255));
        } else {
          s.Set(x0 + x, y0 + y, 255, 0, 255);
        }
      }
    }
    s.Label({x0, y0, 15, 15}, "");
  }
}

// Four 15x15 fills: 1 fire, 2 gold, 3 ice, 4 plasma. Each is a vertical
// gradient (light at the top) with a little noise so letters shimmer.
void BuildFills(Sheet& s) {
  for (int k = 0; k < 4; ++k) {
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 15; ++x) {
        const double v = y / 14.0;
        const double n = Fbm(x / 4.0 + k * 10, y / 4.0, 500 + k, 3);
        Rgb c;
        switch (k) {
          case 0:  // fire: yellow top to deep red, flame tongues from noise
            c = v + n * 0.25 < 0.35
                    ? Mix(Hex(0xfff4a0), Hex(0xffb020), (v + n * 0.25) / 0.35)
                    : Mix(Hex(0xffb020), Hex(0xd82008), Clamp01((v + n * 0.25 - 0.35) / 0.65));
            break;
          case 1:  // gold: bright band across the upper third
            c = Mix(Hex(0xfff8d0), Hex(0xffc830), SmoothStep(0.0, 0.4, v));
            c = Mix(c, Hex(0xa86008), SmoothStep(0.45, 1.0, v));
            c = Mix(c, Hex(0xffffff), Clamp01(n) * 0.25);
            break;
          case 2:  // ice: white to cyan to blue
            c = Mix(Hex(0xf0fcff), Hex(0x70d8ff), SmoothStep(0.0, 0.55, v));
            c = Mix(c, Hex(0x2a70e0), SmoothStep(0.5, 1.0, v));
            c = Mix(c, Hex(0xffffff), Clamp01(n) * 0.2);
            break;
          default:  // plasma: pink and violet swirls
            c = Mix(Hex(0xffa0f0), Hex(0x8a30ff), Clamp01(0.5 + n * 1.2 + (v - 0.5) * 0.8));
            break;
        }
        s.Set(k * 15 + x, y, static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
              static_cast<int>(c.b * 255));
      }
    }
    s.Label({k * 15, 0, 15, 15}, std::to_string(k + 1));
  }
  // The fills pass through a magenta-keyed scratch cell: keep them out of its bucket.
  for (size_t i = 0; i < s.rgb.size(); i += 3) {
    if (InKeyBucket(Key::Magenta, s.rgb[i], s.rgb[i + 1], s.rgb[i + 2])) s.rgb[i + 1] = 8;
  }
}

}  // namespace

void BuildFontSheets(std::vector<Sheet>& out) {
  // Ten cells a row; the rows of the added cells lie below the original ones.
  Sheet f1("grafik/schriftz/font1.bmp", 70, (kFont1LastGlyph + 9) / 10 * 7, Key::Magenta);
  BuildFont1(f1);
  out.push_back(std::move(f1));
  Sheet f2("grafik/schriftz/font2.bmp", 150, (kFont2LastGlyph + 9) / 10 * 15, Key::White);
  // The font-2 sheet is keyed on white, but its background must be magenta
  // (see-through after the fill copy), so it starts magenta, not white.
  std::fill(f2.rgb.begin(), f2.rgb.end(), 0);
  for (size_t i = 0; i < f2.rgb.size(); i += 3) f2.rgb[i] = f2.rgb[i + 2] = 255;
  BuildFont2(f2);
  out.push_back(std::move(f2));
  Sheet fills("grafik/schriftz/sfeuer2.bmp", 60, 15, Key::None);
  BuildFills(fills);
  out.push_back(std::move(fills));
}

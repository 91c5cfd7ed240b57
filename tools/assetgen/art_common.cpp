// Shared drawing helpers of the sheet generators.
#include "art_common.h"

#include <SDL.h>

#include <algorithm>

// Turns cell drawings into colour-keyed 24-bit sheets. Art drawn on a Canvas, through Cairo or
// SetPixel, is copied by PutCell or PutCellOverBlack into a Sheet that starts out filled with its
// key colour. SeparateFromKey has to run between the last copy and SaveSheetBmp, so that an opaque
// pixel cannot turn into the key once colours are cut to 16 bits. The noise functions hash lattice
// coordinates with a seed and keep no state, while Rng carries its state from call to call, so its
// results also depend on the order of the calls.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, double k) {
  return {a.r * k, a.g * k, a.b * k};
}
Rgb Hex(uint32_t v) {
  return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}
double Clamp01(double v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// The bounds must differ, since their distance is the divisor. The curve is flat at both ends: a
// quarter of the way gives 0.0625 * 2.5, about 0.16.
double SmoothStep(double a, double b, double v) {
  const double t = Clamp01((v - a) / (b - a));
  return t * t * (3 - 2 * t);
}

// ---- Sheets -----------------------------------------------------------------

static void KeyRgb(Key key, int& r, int& g, int& b) {
  switch (key) {
    case Key::Magenta:
      r = 255, g = 0, b = 255;
      return;
    case Key::White:
      r = g = b = 255;
      return;
    // None shares black here, so an unkeyed sheet starts out black. InKeyBucket and IsKey return
    // early for None, which keeps that black opaque.
    default:
      r = g = b = 0;
      return;
  }
}

Sheet::Sheet(std::string p, int width, int height, Key k)
    : path(std::move(p)),
      w(width),
      h(height),
      key(k),
      rgb(static_cast<size_t>(width) * height * 3) {
  int r, g, b;
  KeyRgb(key, r, g, b);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = static_cast<uint8_t>(r);
    rgb[i + 1] = static_cast<uint8_t>(g);
    rgb[i + 2] = static_cast<uint8_t>(b);
  }
}

void Sheet::Set(int x, int y, int r, int g, int b) {
  // Pixels off the sheet are dropped, so a cell may overhang an edge.
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
  p[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
  p[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
  p[2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
}

bool InKeyBucket(Key key, int r, int g, int b) {
  if (key == Key::None) return false;
  int kr, kg, kb;
  KeyRgb(key, kr, kg, kb);
  // Compares in 5-6-5 bits. Magenta's bucket therefore holds red and blue from 248 to 255 and
  // green from 0 to 3.
  return (r >> 3) == (kr >> 3) && (g >> 2) == (kg >> 2) && (b >> 3) == (kb >> 3);
}
bool IsKey(Key key, int r, int g, int b) {
  if (key == Key::None) return false;
  int kr, kg, kb;
  KeyRgb(key, kr, kg, kb);
  return r == kr && g == kg && b == kb;
}

void SeparateFromKey(Sheet& s) {
  for (size_t i = 0; i < s.rgb.size(); i += 3) {
    uint8_t* p = &s.rgb[i];
    // Exact key pixels are meant to be see-through and stay; colours outside the bucket need no
    // change.
    if (IsKey(s.key, p[0], p[1], p[2]) || !InKeyBucket(s.key, p[0], p[1], p[2])) continue;
    switch (s.key) {
      case Key::Magenta:
        p[1] = 8;
        break;  // a touch of green leaves the bucket
      case Key::White:
        // 244 >> 2 is 61 against 63 for pure white, so changing green alone leaves the bucket.
        p[1] = 244;
        break;  // slightly warm white
      case Key::Black:
        p[0] = p[1] = p[2] = 0;
        break;  // too dark to show: see-through
      case Key::None:
        break;
    }
  }
}

// ---- Canvas -------------------------------------------------------------------

Canvas::Canvas(int w, int h)
    : w_(w),
      h_(h),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
      cr_(cairo_create(surface_)) {}
Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::Clear() {
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

// Replaces the pixel instead of blending, and does not check the coordinates: they must lie inside
// the canvas.
void Canvas::SetPixel(int x, int y, Rgb c, double alpha) {
  // Cairo may still hold pending drawing; it must reach memory before the bytes are touched
  // directly.
  cairo_surface_flush(surface_);
  auto* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const double a = Clamp01(alpha);
  // ARGB32 stores colour already multiplied by alpha, so white at alpha 0.5 is stored as 128 in
  // all four channels.
  auto q = [&](double v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * a * 255.0)); };
  const uint32_t px = (static_cast<uint32_t>(std::lround(a * 255.0)) << 24) | (q(c.r) << 16) |
                      (q(c.g) << 8) | q(c.b);
  *reinterpret_cast<uint32_t*>(data + y * stride + x * 4) = px;
  // Tells Cairo that the memory changed behind its back, so later drawing does not use stale
  // contents.
  cairo_surface_mark_dirty(surface_);
}

void Canvas::GetPixel(int x, int y, Rgb& premul, double& alpha) const {
  cairo_surface_flush(surface_);
  const auto* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  alpha = (px >> 24) / 255.0;
  premul = {((px >> 16) & 255) / 255.0, ((px >> 8) & 255) / 255.0, (px & 255) / 255.0};
}

void PutCell(Sheet& s, int x0, int y0, const Canvas& c, double threshold, Rgb backing) {
  for (int y = 0; y < c.h(); ++y) {
    for (int x = 0; x < c.w(); ++x) {
      Rgb p;
      double a;
      c.GetPixel(x, y, p, a);
      // A skipped pixel keeps what the sheet already holds there, which is the key on a fresh
      // sheet.
      if (a < threshold) continue;
      // The canvas colour already carries its alpha, so only the backing is weighted; scaling both
      // would darken soft edges twice.
      const Rgb o{p.r + backing.r * (1 - a), p.g + backing.g * (1 - a), p.b + backing.b * (1 - a)};
      s.Set(x0 + x, y0 + y, static_cast<int>(std::lround(Clamp01(o.r) * 255)),
            static_cast<int>(std::lround(Clamp01(o.g) * 255)),
            static_cast<int>(std::lround(Clamp01(o.b) * 255)));
    }
  }
}

// Premultiplied colour is already the result of laying the cell over black, so alpha is read but
// not needed.
void PutCellOverBlack(Sheet& s, int x0, int y0, const Canvas& c, int dark_cut) {
  for (int y = 0; y < c.h(); ++y) {
    for (int x = 0; x < c.w(); ++x) {
      Rgb p;
      double a;
      c.GetPixel(x, y, p, a);
      const int r = static_cast<int>(std::lround(Clamp01(p.r) * 255));
      const int g = static_cast<int>(std::lround(Clamp01(p.g) * 255));
      const int b = static_cast<int>(std::lround(Clamp01(p.b) * 255));
      // Drawn over whatever lies behind, a dark pixel reads as soot rather
      // than as the faint glow it is on black: leave it see-through.
      if (InKeyBucket(Key::Black, r, g, b) || std::max({r, g, b}) < dark_cut) continue;
      s.Set(x0 + x, y0 + y, r, g, b);
    }
  }
}

bool SaveSheetBmp(const Sheet& s, const std::filesystem::path& data_dir, std::string& error) {
  const auto path = data_dir / s.path;
  std::filesystem::create_directories(path.parent_path());
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 24, SDL_PIXELFORMAT_BGR24);
  if (!surf) {
    error = SDL_GetError();
    return false;
  }
  auto* base = static_cast<uint8_t*>(surf->pixels);
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      const uint8_t* p = s.At(x, y);
      const uint32_t v = SDL_MapRGB(surf->format, p[0], p[1], p[2]);
      // Rows are addressed by pitch because SDL may pad them beyond w * 3 bytes.
      uint8_t* d = base + y * surf->pitch + x * 3;
      d[0] = static_cast<uint8_t>(v);
      d[1] = static_cast<uint8_t>(v >> 8);
      d[2] = static_cast<uint8_t>(v >> 16);
    }
  }
  const bool ok = SDL_SaveBMP(surf, path.c_str()) == 0;
  SDL_FreeSurface(surf);
  if (!ok) error = "cannot write " + path.string();
  return ok;
}

// ---- Random numbers and noise ------------------------------------------------

uint64_t Rng::Next() {
  // The state only steps by an odd constant, so it runs through all 2^64 values before repeating;
  // the mixing below shapes the output and is not fed back.
  uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

static uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^
               static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Dot product of the corner's unit vector with the offset from that corner. The angle depends only
// on corner and seed, so neighbouring cells agree on shared corners and the noise has no seams.
static double Grad(int ix, int iy, uint32_t seed, double dx, double dy) {
  const double a = (Hash(ix, iy, seed) & 0xFFFF) / 65536.0 * 2 * kPi;
  return std::cos(a) * dx + std::sin(a) * dy;
}

double Noise2(double x, double y, uint32_t seed) {
  // Floor, not a plain cast, keeps negative input right: -0.3 lies in cell -1 at fraction 0.7.
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const double fx = x - ix, fy = y - iy;
  // This fade has zero first and second derivatives at 0 and 1. Slopes stay continuous across
  // cells, which matters where shading is taken from a noisy height field.
  const double ux = fx * fx * fx * (fx * (fx * 6 - 15) + 10);
  const double uy = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
  const double n00 = Grad(ix, iy, seed, fx, fy), n10 = Grad(ix + 1, iy, seed, fx - 1, fy);
  const double n01 = Grad(ix, iy + 1, seed, fx, fy - 1);
  const double n11 = Grad(ix + 1, iy + 1, seed, fx - 1, fy - 1);
  const double a = n00 + (n10 - n00) * ux, b = n01 + (n11 - n01) * ux;
  // Unit gradients reach about 0.707 at most, so this stretches the result to about -1..1.
  return (a + (b - a) * uy) * 1.41;
}

// Dividing by the summed amplitudes keeps the range independent of the octave count, which must be
// at least 1. Four octaves at gain 0.5 sum to 1.875.
double Fbm(double x, double y, uint32_t seed, int octaves, double gain) {
  double sum = 0, amp = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += Noise2(x, y, seed + i * 101u) * amp;
    norm += amp;
    amp *= gain;
    // Noise2 is 0 at lattice points; the shift and uneven factor keep those zeros from lining up
    // across octaves.
    x = x * 2.03 + 17.1;
    y = y * 2.03 - 9.7;
  }
  return sum / norm;
}

double Ridged(double x, double y, uint32_t seed, int octaves) {
  double sum = 0, amp = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Crests lie where the noise crosses zero. Squaring narrows them: noise 0 gives 1, noise 0.5
    // only 0.25.
    const double n = 1 - std::fabs(Noise2(x, y, seed + i * 131u));
    sum += n * n * amp;
    norm += amp;
    amp *= 0.5;
    x = x * 2.1 + 3.3;
    y = y * 2.1 + 7.7;
  }
  return sum / norm;
}

// ---- Cairo conveniences -------------------------------------------------------

void SetColour(cairo_t* cr, Rgb c, double a) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

void Stop(cairo_pattern_t* p, double offset, Rgb c, double a) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, a);
}

void Glow(cairo_t* cr, double x, double y, double radius, Rgb c, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, radius);
  Stop(p, 0, c, alpha);
  // A straight fade would still have 0.65 of the alpha here; 0.45 gives a tight core with a long,
  // faint skirt.
  Stop(p, 0.35, c, alpha * 0.45);
  Stop(p, 1, c, 0);
  cairo_set_source(cr, p);
  // The arc joins any path already open on the context, so callers should start with none.
  cairo_arc(cr, x, y, radius, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void DrawRotated(Canvas& c, double angle, const std::function<void(cairo_t*)>& draw) {
  cairo_t* cr = c.cr();
  cairo_save(cr);
  // Moving the origin first makes the rotation pivot on the canvas centre instead of its corner.
  cairo_translate(cr, c.w() / 2.0, c.h() / 2.0);
  cairo_rotate(cr, -angle);  // screen y points down, so counter-clockwise is negative
  draw(cr);
  cairo_restore(cr);
}

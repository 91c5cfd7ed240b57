// "asteroidenset1.bmp": eighteen asteroid kinds, 40 frames each. Three
// families of five sizes (grey rock, rusty iron, ice crystal) spin once per
// animation loop with the light kept from the upper left; kinds 16 and 17
// are glowing debris of the giant, and the giant (kind 18) pulses its lava
// veins instead of spinning. Rendered per pixel: a bumpy dome with craters,
// shaded from its height field.
#include <algorithm>
#include <string>
#include <vector>

#include "art_common.h"

namespace {

constexpr int kFrames = 40;
constexpr int kKinds = 18;
constexpr Strip kRows[kKinds] = {
    {0, 68, 0, 0, 68, 65},      {0, 44, 67, 0, 44, 43},      {1761, 28, 67, 0, 28, 28},
    {1761, 22, 97, 0, 22, 20},  {0, 13, 112, 0, 13, 11},     {0, 72, 125, 0, 72, 70},
    {0, 45, 197, 0, 45, 47},    {0, 33, 246, 0, 33, 32},     {1801, 23, 198, 0, 23, 22},
    {521, 10, 112, 0, 10, 11},  {0, 65, 280, 0, 65, 67},     {0, 40, 349, 0, 40, 43},
    {1321, 28, 246, 0, 28, 24}, {1801, 24, 221, 0, 24, 24},  {922, 13, 112, 0, 13, 11},
    {1601, 34, 349, 0, 34, 40}, {2601, 19, 256, 23, 19, 22}, {0, 139, 394, 0, 139, 140},
};
static_assert(sizeof(kRows) / sizeof(kRows[0]) == kKinds);

// Kind 17 lies in four rows of ten.
Rect CellOf(int kind, int f) {
  if (kind == 17) return {2601 + 19 * ((f - 1) % 10), 256 + 23 * ((f - 1) / 10), 19, 22};
  return kRows[kind - 1].Cell(f);
}

enum class Material { Rock, Iron, Ice, Lava };

Material MaterialOf(int kind) {
  if (kind <= 5) return Material::Rock;
  if (kind <= 10) return Material::Iron;
  if (kind <= 15) return Material::Ice;
  return Material::Lava;
}

struct Crater {
  double x, y, r, depth;
};

// The shape of one kind: its outline radius by angle and its craters, in
// object coordinates scaled so that the largest radius is 1.
struct Shape {
  uint32_t seed;
  double radius;                // pixels
  std::vector<double> outline;  // radius factor by angle step
  std::vector<Crater> craters;
  double OutlineAt(double theta) const {
    const int n = static_cast<int>(outline.size());
    double t = theta / (2 * kPi) * n;
    t -= std::floor(t / n) * n;
    const int i = static_cast<int>(t);
    const double f = t - i;
    return outline[i % n] * (1 - f) + outline[(i + 1) % n] * f;
  }
};

Shape MakeShape(int kind, const Rect& cell) {
  Shape s;
  s.seed = 1000u + kind * 77u;
  s.radius = std::min(cell.w, cell.h) / 2.0 - 0.6;
  const Material m = MaterialOf(kind);
  const double rough =
      kind == 18 ? 0.1 : (m == Material::Lava ? 0.34 : (m == Material::Ice ? 0.22 : 0.2));
  s.outline.resize(720);
  double lo = 1e9, hi = -1e9;
  for (int i = 0; i < 720; ++i) {
    const double a = i * 2 * kPi / 720;
    const double n = Fbm(std::cos(a) * 1.3 + kind, std::sin(a) * 1.3, s.seed, 4, 0.55);
    s.outline[i] = n;
    lo = std::min(lo, n);
    hi = std::max(hi, n);
  }
  for (double& v : s.outline) v = 1 - rough + rough * (v - lo) / (hi - lo);
  if (m == Material::Ice) {
    // Crystals have straight faces: snap the outline to a polygon.
    const int sides = 7 + kind % 3;
    std::vector<double> poly(720);
    for (int i = 0; i < 720; ++i) {
      const double a = i * 2 * kPi / 720;
      const int k = static_cast<int>(a / (2 * kPi) * sides);
      const double a0 = k * 2 * kPi / sides, a1 = (k + 1) * 2 * kPi / sides;
      const double r0 = s.outline[static_cast<int>(a0 / (2 * kPi) * 720) % 720];
      const double r1 = s.outline[static_cast<int>(a1 / (2 * kPi) * 720) % 720];
      // Intersection of the ray at a with the chord between the two corners.
      const double x0 = std::cos(a0) * r0, y0 = std::sin(a0) * r0;
      const double x1 = std::cos(a1) * r1, y1 = std::sin(a1) * r1;
      const double dx = x1 - x0, dy = y1 - y0;
      const double den = std::cos(a) * dy - std::sin(a) * dx;
      poly[i] = (x0 * dy - y0 * dx) / den;
    }
    s.outline = poly;
  }
  Rng rng(s.seed);
  const int count = m == Material::Ice ? 0 : (s.radius > 20 ? 9 : (s.radius > 9 ? 5 : 2));
  for (int i = 0; i < count; ++i) {
    const double a = rng.Range(0, 2 * kPi), d = std::sqrt(rng.Uniform()) * 0.75;
    s.craters.push_back(
        {std::cos(a) * d, std::sin(a) * d, rng.Range(0.08, 0.24), rng.Range(0.05, 0.1)});
  }
  return s;
}

// Height above the object's plane at object point (x, y) (units of radius).
double Height(const Shape& s, Material m, double x, double y) {
  const double rho = std::hypot(x, y);
  const double edge = s.OutlineAt(std::atan2(y, x));
  // A sphere, squeezed towards the bumpy outline near the rim.
  const double t = std::min(rho / edge, 1.0);
  double h =
      std::sqrt(std::max(0.0, 1 - t * t)) * 0.45 + std::sqrt(std::max(0.0, 1 - rho * rho)) * 0.45;
  if (m == Material::Ice) return h;  // facets are added to the normal instead
  const double scale = m == Material::Lava ? 3.5 : 2.8;
  h += Fbm(x * scale, y * scale, s.seed + 5, 4) * 0.07;
  for (const Crater& c : s.craters) {
    const double d = std::hypot(x - c.x, y - c.y) / c.r;
    if (d < 1)
      h += (d * d - 1) * c.depth;
    else if (d < 1.6)
      h += c.depth * 0.35 * std::exp(-(d - 1) * (d - 1) / 0.05);
  }
  return h;
}

// Ice facets: the tilt of the Voronoi cell a point falls in, and how close the
// point is to a facet edge (0 on an edge).
void Facet(double x, double y, uint32_t seed, double& tx, double& ty, double& edge) {
  const double sx = x * 2.6, sy = y * 2.6;
  const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
  double best = 1e9, second = 1e9;
  uint64_t best_id = 0;
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      Rng r((seed * 7919ull + static_cast<uint64_t>((ix + i) * 73856093)) ^
            static_cast<uint64_t>((iy + j) * 19349663));
      const double px = ix + i + r.Uniform(), py = iy + j + r.Uniform();
      const double d = std::hypot(sx - px, sy - py);
      if (d < best) {
        second = best;
        best = d;
        best_id = r.Next();
      } else if (d < second) {
        second = d;
      }
    }
  }
  Rng r(best_id);
  tx = r.Range(-0.55, 0.55);
  ty = r.Range(-0.55, 0.55);
  edge = second - best;
}

// Pulse strength 0..1 of the giant's frame: a triangle wave of period 32 that
// peaks at frame 17, so every step of the ping-pong animation is smooth.
double GiantPulse(int frame) {
  const int phase = (frame - 1) % 32;
  return phase <= 16 ? phase / 16.0 : (32 - phase) / 16.0;
}

void RenderAsteroid(Canvas& c, int kind, int frame, const Shape& s) {
  const Material m = MaterialOf(kind);
  const int period = kind == 16 ? 35 : 39;
  const double angle = kind == 18 ? 0.0 : 2 * kPi * frame / period * (kind % 2 ? 1 : -1);
  const double ca = std::cos(angle), sa = std::sin(angle);
  const double cx = c.w() / 2.0, cy = c.h() / 2.0, R = s.radius;
  const double lx = -0.55, ly = -0.65, lz = 0.52;  // light from the upper left, screen axes
  const double pulse = kind == 18 ? GiantPulse(frame) : 0.6;
  // Screen point -> object point (undo the spin).
  auto to_object = [&](double px, double py, double& ox, double& oy) {
    const double x = px / R, y = py / R;
    ox = x * ca - y * sa;
    oy = x * sa + y * ca;
  };
  for (int y = 0; y < c.h(); ++y) {
    for (int x = 0; x < c.w(); ++x) {
      // Coverage from a 4x4 grid of outline tests.
      int inside = 0;
      for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
          double ox, oy;
          to_object(x + (i + 0.5) / 4 - cx, y + (j + 0.5) / 4 - cy, ox, oy);
          if (std::hypot(ox, oy) < s.OutlineAt(std::atan2(oy, ox))) ++inside;
        }
      }
      if (inside == 0) continue;
      double ox, oy;
      to_object(x + 0.5 - cx, y + 0.5 - cy, ox, oy);
      const double edge = s.OutlineAt(std::atan2(oy, ox));
      const double rho = std::hypot(ox, oy);
      if (rho > edge * 0.97) {
        ox *= edge * 0.97 / rho;
        oy *= edge * 0.97 / rho;
      }
      // Gradient of the height field in object space, turned to the screen.
      const double e = 0.5 / R;
      const double hx = (Height(s, m, ox + e, oy) - Height(s, m, ox - e, oy)) / (2 * e);
      const double hy = (Height(s, m, ox, oy + e) - Height(s, m, ox, oy - e)) / (2 * e);
      double gx = hx, gy = hy, facet_edge = 1;
      if (m == Material::Ice) {
        double tx, ty;
        Facet(ox, oy, s.seed, tx, ty, facet_edge);
        gx += tx;
        gy += ty;
      }
      double sx = gx * ca + gy * sa, sy = -gx * sa + gy * ca;
      double nx = -sx, ny = -sy, nz = 1;
      const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
      nx /= nl, ny /= nl, nz /= nl;
      const double lnorm = std::sqrt(lx * lx + ly * ly + lz * lz);
      const double diffuse = std::max(0.0, (nx * lx + ny * ly + nz * lz) / lnorm);
      // Blinn specular with the viewer straight above.
      double hxv = lx / lnorm, hyv = ly / lnorm, hzv = lz / lnorm + 1;
      const double hn = std::sqrt(hxv * hxv + hyv * hyv + hzv * hzv);
      const double specular = std::max(0.0, (nx * hxv + ny * hyv + nz * hzv) / hn);
      // Surface colour in object space (so patterns turn with the rock).
      const double n1 = Fbm(ox * 3.0, oy * 3.0, s.seed + 11, 4);
      const double n2 = Fbm(ox * 7.0, oy * 7.0, s.seed + 23, 3);
      Rgb albedo, emit;
      double shine = 0, spec_pow = 16;
      switch (m) {
        case Material::Rock:
          albedo = Mix(Hex(0x5e5650), Hex(0xa89c90), Clamp01(0.5 + n1 * 0.9));
          albedo = Mix(albedo, Hex(0x3c3632), Clamp01(n2 * 1.2 - 0.2));
          shine = 0.08;
          break;
        case Material::Iron:
          albedo = Mix(Hex(0x5a5862), Hex(0x9a9aa8), Clamp01(0.5 + n2));
          albedo = Mix(albedo, Hex(0xb4582a), SmoothStep(-0.15, 0.35, n1));
          albedo = Mix(albedo, Hex(0x6a2e18), SmoothStep(0.3, 0.7, n1 + n2 * 0.3));
          shine = 0.45 * (1 - SmoothStep(-0.1, 0.3, n1));
          spec_pow = 30;
          break;
        case Material::Ice:
          albedo = Mix(Hex(0x3a78b8), Hex(0xbfeeff), Clamp01(0.55 + n1 * 0.8));
          shine = 0.9;
          spec_pow = 40;
          if (facet_edge < 0.06) albedo = Mix(albedo, Hex(0xeaffff), 0.7);
          break;
        case Material::Lava: {
          albedo = Mix(Hex(0x2a2228), Hex(0x5a4a4c), Clamp01(0.5 + n1));
          shine = 0.1;
          const double crack = Ridged(ox * 2.2 + 3, oy * 2.2, s.seed + 31, 4);
          const double glow = SmoothStep(0.74 - 0.12 * pulse, 0.93, crack);
          const double heat = 0.3 + 0.9 * pulse;
          emit = Scale(Mix(Hex(0xff3a00), Hex(0xffe070), glow * pulse), glow * heat * 1.3);
          break;
        }
      }
      const double ambient = m == Material::Ice ? 0.28 : 0.16;
      double light = ambient + (1 - ambient) * diffuse;
      // A faint cool rim light from the opposite side keeps the dark half readable.
      const double rim = std::pow(Clamp01(1 - nz), 2.0) * Clamp01(-(nx * lx + ny * ly) * 1.2);
      const double sp = shine * std::pow(specular, spec_pow);
      Rgb col = {albedo.r * light + sp + rim * 0.18 + emit.r,
                 albedo.g * light + sp + rim * 0.22 + emit.g,
                 albedo.b * light + sp + rim * 0.32 + emit.b};
      if (m == Material::Ice) col = Mix(col, Hex(0x9ae8ff), 0.12 * (1 - diffuse));
      c.SetPixel(x, y, col, inside / 16.0);
    }
  }
}

}  // namespace

void BuildAsteroidSheet(std::vector<Sheet>& out) {
  Sheet sheet("grafik/asteroidenset1.bmp", 5560, 534, Key::Magenta);
  for (int kind = 1; kind <= kKinds; ++kind) {
    const Shape shape = MakeShape(kind, CellOf(kind, 1));
    for (int f = 1; f <= kFrames; ++f) {
      const Rect r = CellOf(kind, f);
      Canvas c(r.w, r.h);
      RenderAsteroid(c, kind, f, shape);
      PutCell(sheet, r.x, r.y, c, 0.5);
      sheet.Label(r, f == 1 ? std::to_string(kind) : "");
    }
  }
  out.push_back(std::move(sheet));
}

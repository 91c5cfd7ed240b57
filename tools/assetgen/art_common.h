// Shared drawing helpers of the sheet generators: sheet buffers with a
// transparent colour, cell canvases (Cairo), keyed compositing, noise and a
// fixed-seed random generator. Everything here is deterministic.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0..1
};
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Scale(Rgb a, double k);
Rgb Hex(uint32_t rrggbb);

enum class Key { None, Magenta, White, Black };

// A rectangle of a sheet, half-open like the game's atlas.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// One atlas row: frame f lies at (l1 + dx (f-1), t1 + dy (f-1)), w by h.
struct Strip {
  int l1, dx, t1, dy, w, h;
  Rect Cell(int frame) const { return {l1 + dx * (frame - 1), t1 + dy * (frame - 1), w, h}; }
};

// A labelled cell, for the contact sheets.
struct LabelledRect {
  Rect r;
  std::string label;
};

// An 8-bit RGB sheet that starts filled with its transparent colour.
struct Sheet {
  std::string path;  // relative to the data folder
  int w = 0, h = 0;
  Key key = Key::None;
  std::vector<uint8_t> rgb;
  std::vector<LabelledRect> cells;

  Sheet(std::string path, int w, int h, Key key);
  void Set(int x, int y, int r, int g, int b);
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
  void Label(const Rect& r, std::string label) { cells.push_back({r, std::move(label)}); }
};

// A premultiplied ARGB32 Cairo canvas for drawing one cell.
class Canvas {
 public:
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int w() const { return w_; }
  int h() const { return h_; }
  // Straight (non-premultiplied) access for per-pixel renderers.
  void SetPixel(int x, int y, Rgb c, double alpha);
  // Returns premultiplied colour and alpha of a pixel.
  void GetPixel(int x, int y, Rgb& premul, double& alpha) const;
  void Clear();

 private:
  int w_, h_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Writes a cell into the sheet. Pixels with less coverage than `threshold`
// become the sheet's key; the others are laid over `backing` (a dark space
// colour, so soft edges read as a dark rim on the backgrounds) and made opaque.
void PutCell(Sheet& sheet, int x, int y, const Canvas& c, double threshold = 0.45,
             Rgb backing = {0.03, 0.03, 0.07});
// For sheets keyed on black with glowing, additive art: the cell is laid over
// black and every pixel that would read as black in 16 bits becomes the key.
// Pixels whose brightest channel is below dark_cut stay see-through.
void PutCellOverBlack(Sheet& sheet, int x, int y, const Canvas& c, int dark_cut = 0);
// Moves every non-key pixel out of the key's 16-bit bucket (or, for the black
// key, onto the key). Run on every sheet before it is saved.
void SeparateFromKey(Sheet& sheet);
bool InKeyBucket(Key key, int r, int g, int b);
bool IsKey(Key key, int r, int g, int b);

bool SaveSheetBmp(const Sheet& sheet, const std::filesystem::path& data_dir, std::string& error);

// Fixed-seed generator (SplitMix64); the same seed gives the same numbers everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t Next();
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double a, double b) { return a + (b - a) * Uniform(); }
  int Int(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t s_;
};

// Gradient noise in about -1..1, and fractal sums of it.
double Noise2(double x, double y, uint32_t seed);
double Fbm(double x, double y, uint32_t seed, int octaves, double gain = 0.5);
// Ridged variant (sharp crests), 0..1.
double Ridged(double x, double y, uint32_t seed, int octaves);

double Clamp01(double v);
double SmoothStep(double a, double b, double v);

// Cairo conveniences.
void SetColour(cairo_t* cr, Rgb c, double a = 1.0);
// A soft round glow: a radial gradient from colour at alpha to transparent.
void Glow(cairo_t* cr, double x, double y, double radius, Rgb c, double alpha);
// Adds a colour stop in Rgb.
void Stop(cairo_pattern_t* p, double offset, Rgb c, double a = 1.0);

// Renders `draw` rotated by `angle` (radians, counter-clockwise on screen)
// about the centre of the canvas; `draw` works in a frame whose origin is the
// centre and whose +x is the sprite's forward direction.
void DrawRotated(Canvas& c, double angle, const std::function<void(cairo_t*)>& draw);
// Counter-clockwise angle of rotation frame f of n steps (f = n points right).
inline double FrameAngle(int frame, int steps) {
  return 2.0 * kPi * frame / steps;
}

// Every sheet-family generator appends its finished sheets.
void BuildShipSheet(std::vector<Sheet>& out);
// The player's fighter (art_ship.cpp) pointing along +x, centred near the
// origin: nose at x 15.5, engine glow to x -19, wing tips at y +-12.5. The
// app icons draw it large.
void DrawFighter(cairo_t* cr);
void BuildShotSheets(std::vector<Sheet>& out);
void BuildAsteroidSheet(std::vector<Sheet>& out);
void BuildEnemySheet(std::vector<Sheet>& out);
void BuildEffectSheets(std::vector<Sheet>& out);
void BuildScenerySheets(std::vector<Sheet>& out);
void BuildFontSheets(std::vector<Sheet>& out);

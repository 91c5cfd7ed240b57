// Software surfaces in RGB565 and the copies the game draws with.
// The game sees only this opaque handle; SDL stays inside src/platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct Surface;
struct SurfaceDeleter {
  void operator()(Surface* s) const;
};
using SurfacePtr = std::unique_ptr<Surface, SurfaceDeleter>;

// The three transparent colours the sheets use, matched in RGB565.
enum class KeyColour { None, Magenta, White, Black };

// Half-open source rectangle: right and bottom are the first column/row outside.
struct SrcRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

constexpr uint16_t Rgb565(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
uint16_t KeyPixel(KeyColour key);

SurfacePtr CreateSurface(int width, int height);
// Loads a BMP and converts it to RGB565. On failure returns null and sets error.
SurfacePtr LoadSurfaceBmp(const std::string& path, std::string& error);
bool SaveSurfacePng(const Surface& s, const std::string& path, std::string& error);

int SurfaceWidth(const Surface& s);
int SurfaceHeight(const Surface& s);
void SetKeyColour(Surface& s, KeyColour key);
KeyColour GetKeyColour(const Surface& s);

void FillSurface(Surface& s, uint16_t pixel);
uint16_t ReadPixel(const Surface& s, int x, int y);
void WritePixel(Surface& s, int x, int y, uint16_t pixel);

// Plain copy: draws nothing unless the source rectangle lies wholly inside the
// source and the destination wholly inside the target (it never clips). With
// use_key the source's transparent colour is skipped.
void CopyPlain(Surface& dst, int x, int y, const Surface& src, const SrcRect& r, bool use_key);

// Translucent copy: clips to the target, honours the source's transparent
// colour and blends source-over with opacity alpha/255. alpha <= 0 draws nothing.
void CopyTranslucent(Surface& dst, int x, int y, const Surface& src, const SrcRect& r, int alpha);

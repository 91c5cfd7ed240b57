// RGB565 software surfaces on SDL. The copies are written out here rather than
// going through SDL_BlitSurface: the game's rules (plain copies never clip,
// translucent copies do, colour keys matched in RGB565) are simple loops over
// 16-bit rows, and doing them ourselves keeps every pixel predictable. Here
// the rectangles are checked and clipped; the loops over their pixels are in
// surface_copy.cpp.
#include "core/surface.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/surface_copy.h"
#include "platform/surface_sdl.h"

void SurfaceDeleter::operator()(Surface* s) const {
  if (!s) return;
  SDL_FreeSurface(s->sdl);
  delete s;
}

namespace {

SurfacePtr Wrap(SDL_Surface* sdl) {
  auto* s = new Surface;
  s->sdl = sdl;
  return SurfacePtr(s);
}

inline uint16_t* Row(const Surface& s, int y) {
  return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s.sdl->pixels) + y * s.sdl->pitch);
}

// Pixels from one row to the next; SDL keeps the pitch of 16-bit pixels even.
inline ptrdiff_t Stride(const Surface& s) {
  return s.sdl->pitch / 2;
}

}  // namespace

uint16_t KeyPixel(KeyColour key) {
  switch (key) {
    case KeyColour::Magenta:
      return Rgb565(255, 0, 255);
    case KeyColour::White:
      return Rgb565(255, 255, 255);
    case KeyColour::Black:
    case KeyColour::None:
      break;
  }
  return 0;
}

SurfacePtr CreateSurface(int width, int height) {
  SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
  if (!sdl) return nullptr;
  SDL_FillRect(sdl, nullptr, 0);
  return Wrap(sdl);
}

int SurfaceWidth(const Surface& s) { return s.sdl->w; }
int SurfaceHeight(const Surface& s) { return s.sdl->h; }

void SetKeyColour(Surface& s, KeyColour key) {
  s.key = key;
  s.key_pixel = KeyPixel(key);
}

KeyColour GetKeyColour(const Surface& s) { return s.key; }

void FillSurface(Surface& s, uint16_t pixel) {
  // Rows without a gap between them are filled as one; a pixel whose two
  // bytes agree (black, white) with memset, which the C library does fastest.
  const bool one_run = s.sdl->pitch == s.sdl->w * 2;
  const int runs = one_run ? 1 : s.sdl->h;
  const size_t n = static_cast<size_t>(s.sdl->w) * (one_run ? s.sdl->h : 1);
  const bool bytes_agree = (pixel & 0xFF) == (pixel >> 8);
  for (int y = 0; y < runs; ++y) {
    if (bytes_agree)
      std::memset(Row(s, y), pixel & 0xFF, n * 2);
    else
      std::fill_n(Row(s, y), n, pixel);
  }
}

uint16_t ReadPixel(const Surface& s, int x, int y) { return Row(s, y)[x]; }
void WritePixel(Surface& s, int x, int y, uint16_t pixel) { Row(s, y)[x] = pixel; }

void CopyPlain(Surface& dst, int x, int y, const Surface& src, const SrcRect& r, bool use_key) {
  const int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  if (r.left < 0 || r.top < 0 || r.right > src.sdl->w || r.bottom > src.sdl->h) return;
  if (x < 0 || y < 0 || x + w > dst.sdl->w || y + h > dst.sdl->h) return;
  const surface_copy::DstRows to{Row(dst, y) + x, Stride(dst)};
  const surface_copy::SrcRows from{Row(src, r.top) + r.left, Stride(src)};
  if (!use_key || src.key == KeyColour::None) {
    // memmove: within one surface a row may overlap its source.
    for (int row = 0; row < h; ++row)
      std::memmove(to.first + row * to.stride, from.first + row * from.stride,
                   static_cast<size_t>(w) * 2);
  } else if (&dst == &src) {
    // Within one surface the pixels are taken one by one, as they come.
    surface_copy::CopyKeyedPlain(to, from, w, h, src.key_pixel);
  } else {
    surface_copy::CopyKeyed(to, from, w, h, src.key_pixel);
  }
}

void CopyTranslucent(Surface& dst, int x, int y, const Surface& src, const SrcRect& r, int alpha) {
  if (alpha <= 0) return;
  if (alpha > 255) alpha = 255;
  if (r.left < 0 || r.top < 0 || r.right > src.sdl->w || r.bottom > src.sdl->h) return;
  // Clip the destination to the target, moving the source along with it.
  int sx = r.left, sy = r.top, w = r.Width(), h = r.Height();
  if (x < 0) { sx -= x; w += x; x = 0; }
  if (y < 0) { sy -= y; h += y; y = 0; }
  w = std::min(w, dst.sdl->w - x);
  h = std::min(h, dst.sdl->h - y);
  if (w <= 0 || h <= 0) return;
  const surface_copy::DstRows to{Row(dst, y) + x, Stride(dst)};
  const surface_copy::SrcRows from{Row(src, sy) + sx, Stride(src)};
  const bool keyed = src.key != KeyColour::None;
  const auto a = static_cast<uint32_t>(alpha);
  if (&dst == &src)
    surface_copy::BlendPlain(to, from, w, h, a, keyed, src.key_pixel);
  else
    surface_copy::Blend(to, from, w, h, a, keyed, src.key_pixel);
}

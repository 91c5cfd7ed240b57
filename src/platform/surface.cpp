// RGB565 software surfaces on SDL. The copies are written out here rather than
// going through SDL_BlitSurface: the game's rules (plain copies never clip,
// translucent copies do, colour keys matched in RGB565) are simple loops over
// 16-bit rows, and doing them ourselves keeps every pixel predictable.
#include "core/surface.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/surface_sdl.h"

// Clang's cost model for WebAssembly judges the keyed copy's 16-bit select
// not worth vectorising, yet in SIMD128 it runs several times faster; GCC
// vectorises it by itself.
#if defined(__clang__)
#define ZANDROK_VECTORISE _Pragma("clang loop vectorize(enable) interleave(enable)")
#else
#define ZANDROK_VECTORISE
#endif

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

int SurfaceWidth(const Surface& s) {
  return s.sdl->w;
}
int SurfaceHeight(const Surface& s) {
  return s.sdl->h;
}

void SetKeyColour(Surface& s, KeyColour key) {
  s.key = key;
  s.key_pixel = KeyPixel(key);
}

KeyColour GetKeyColour(const Surface& s) {
  return s.key;
}

void FillSurface(Surface& s, uint16_t pixel) {
  for (int y = 0; y < s.sdl->h; ++y) std::fill_n(Row(s, y), s.sdl->w, pixel);
}

uint16_t ReadPixel(const Surface& s, int x, int y) {
  return Row(s, y)[x];
}
void WritePixel(Surface& s, int x, int y, uint16_t pixel) {
  Row(s, y)[x] = pixel;
}

void CopyPlain(Surface& dst, int x, int y, const Surface& src, const SrcRect& r, bool use_key) {
  const int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  if (r.left < 0 || r.top < 0 || r.right > src.sdl->w || r.bottom > src.sdl->h) return;
  if (x < 0 || y < 0 || x + w > dst.sdl->w || y + h > dst.sdl->h) return;
  const bool keyed = use_key && src.key != KeyColour::None;
  for (int row = 0; row < h; ++row) {
    const uint16_t* from = Row(src, r.top + row) + r.left;
    uint16_t* to = Row(dst, y + row) + x;
    if (!keyed) {
      std::memcpy(to, from, static_cast<size_t>(w) * 2);
      continue;
    }
    // Written as a select so the compiler can vectorise it.
    const uint16_t key = src.key_pixel;
    ZANDROK_VECTORISE
    for (int i = 0; i < w; ++i) to[i] = from[i] != key ? from[i] : to[i];
  }
}

void CopyTranslucent(Surface& dst, int x, int y, const Surface& src, const SrcRect& r, int alpha) {
  if (alpha <= 0) return;
  if (alpha > 255) alpha = 255;
  if (r.left < 0 || r.top < 0 || r.right > src.sdl->w || r.bottom > src.sdl->h) return;
  // Clip the destination to the target, moving the source along with it.
  int sx = r.left, sy = r.top, w = r.Width(), h = r.Height();
  if (x < 0) {
    sx -= x;
    w += x;
    x = 0;
  }
  if (y < 0) {
    sy -= y;
    h += y;
    y = 0;
  }
  w = std::min(w, dst.sdl->w - x);
  h = std::min(h, dst.sdl->h - y);
  if (w <= 0 || h <= 0) return;
  const bool keyed = src.key != KeyColour::None;
  const uint16_t key = src.key_pixel;
  const uint32_t a = static_cast<uint32_t>(alpha), inv = 255 - a;
  for (int row = 0; row < h; ++row) {
    const uint16_t* from = Row(src, sy + row) + sx;
    uint16_t* to = Row(dst, y + row) + x;
    for (int i = 0; i < w; ++i) {
      const uint32_t s = from[i];
      if (keyed && s == key) continue;
      const uint32_t d = to[i];
      const uint32_t rr = (((s >> 11) & 31) * a + ((d >> 11) & 31) * inv + 127) / 255;
      const uint32_t gg = (((s >> 5) & 63) * a + ((d >> 5) & 63) * inv + 127) / 255;
      const uint32_t bb = ((s & 31) * a + (d & 31) * inv + 127) / 255;
      to[i] = static_cast<uint16_t>((rr << 11) | (gg << 5) | bb);
    }
  }
}

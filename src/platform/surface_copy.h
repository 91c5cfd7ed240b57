// The pixel loops of the copies, on bare RGB565 rows. surface.cpp checks and
// clips the rectangles; these only run over them. Each loop comes as plain
// code and on vectors: 16-byte ones wherever the compiler has them (SSE2 on
// x86-64, WebAssembly SIMD, NEON) and 32-byte ones on x86-64 processors with
// AVX2, chosen at run time. All give the very same pixels; the plain loops
// serve where vectors do not pay (rows under four pixels, overlapping copies
// within one surface) and as the yardstick in the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace surface_copy {

// A rectangle of pixels: its top-left pixel and the distance, in pixels, from
// one row to the next.
template <typename Pixel>
struct Rows {
  Pixel* first;
  ptrdiff_t stride;
};
using DstRows = Rows<uint16_t>;
using SrcRows = Rows<const uint16_t>;

// x / 255 rounded down without a divide, exact for 0 <= x <= 65534; the blend
// needs 0 .. 63 * 255 + 127 = 16192, where every step also fits in 16 bits.
constexpr uint32_t Div255(uint32_t x) {
  return (x + 1 + (x >> 8)) >> 8;
}

// One channel of the translucent copy: source over destination with opacity
// alpha/255, rounded to nearest with halves down. s and d are at most 63.
constexpr uint32_t BlendChannel(uint32_t s, uint32_t d, uint32_t alpha) {
  return Div255(s * alpha + d * (255 - alpha) + 127);
}

constexpr uint16_t BlendPixel(uint16_t s, uint16_t d, uint32_t alpha) {
  const uint32_t r = BlendChannel(s >> 11, d >> 11, alpha);
  const uint32_t g = BlendChannel((s >> 5) & 63, (d >> 5) & 63, alpha);
  const uint32_t b = BlendChannel(s & 31, d & 31, alpha);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// Copies w x h pixels, leaving the destination where the source holds key.
// The rectangles must not overlap.
void CopyKeyed(DstRows to, SrcRows from, int w, int h, uint16_t key);
// The same one pixel after the other, row by row from the top: rectangles
// within one surface may overlap.
void CopyKeyedPlain(DstRows to, SrcRows from, int w, int h, uint16_t key);

// Blends w x h pixels over the destination with opacity alpha/255
// (1 <= alpha <= 255); with keyed, source pixels equal to key are skipped.
// The rectangles must not overlap.
void Blend(DstRows to, SrcRows from, int w, int h, uint32_t alpha, bool keyed, uint16_t key);
// The same one pixel after the other, row by row from the top.
void BlendPlain(DstRows to, SrcRows from, int w, int h, uint32_t alpha, bool keyed, uint16_t key);

// One kind of loop, for the tests and benchmarks.
struct Loops {
  const char* name;
  void (*copy_keyed)(DstRows to, SrcRows from, int w, int h, uint16_t key);
  void (*blend)(DstRows to, SrcRows from, int w, int h, uint32_t alpha, bool keyed, uint16_t key);
};
// Every kind this build has and this processor runs, the plain loops first.
std::vector<Loops> AvailableLoops();

}  // namespace surface_copy

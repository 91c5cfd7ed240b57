// The fast copies give the very pixels of the straightforward ones: the
// division-free blend over its whole range, every kind of row loop (plain,
// 16- and 32-byte vectors) against a reference on every shape that has its
// own path through them, and the public copies against a pixel-by-pixel
// reference with clipping, every key colour and copies within one surface.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/surface.h"
#include "platform/surface_copy.h"

namespace {

using surface_copy::DstRows;
using surface_copy::SrcRows;

constexpr uint16_t kMagenta = Rgb565(255, 0, 255);

// The blend as first written: per channel (s * a + d * (255 - a) + 127) / 255.
uint16_t ReferenceBlend(uint32_t s, uint32_t d, uint32_t a) {
  const uint32_t inv = 255 - a;
  const uint32_t r = (((s >> 11) & 31) * a + ((d >> 11) & 31) * inv + 127) / 255;
  const uint32_t g = (((s >> 5) & 63) * a + ((d >> 5) & 63) * inv + 127) / 255;
  const uint32_t b = ((s & 31) * a + (d & 31) * inv + 127) / 255;
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

TEST(SurfaceCopy, DivisionFreeBlendIsExactOverItsWholeRange) {
  // Every value the blend divides: 0 .. 63 * 255 + 127.
  for (uint32_t x = 0; x <= 63 * 255 + 127; ++x)
    ASSERT_EQ(surface_copy::Div255(x), x / 255) << "x = " << x;
  // Every channel value pair at every opacity, the widest channel (green,
  // six bits) covering the five-bit ones.
  for (uint32_t a = 0; a <= 255; ++a)
    for (uint32_t s = 0; s <= 63; ++s)
      for (uint32_t d = 0; d <= 63; ++d)
        ASSERT_EQ(surface_copy::BlendChannel(s, d, a), (s * a + d * (255 - a) + 127) / 255)
            << "s " << s << " d " << d << " alpha " << a;
}

// A rectangle inside a larger buffer, so that what lies around it (before,
// after, between rows) shows any pixel written outside.
struct Buffer {
  static constexpr int kStride = 160, kRows = 12;
  std::vector<uint16_t> pixels = std::vector<uint16_t>(kStride * kRows);
};

// Random pixels, about a third of them the key; the rest also hit the
// channels' extremes now and then.
void Scatter(Buffer& b, std::mt19937& rng, uint16_t key) {
  for (uint16_t& p : b.pixels) {
    const uint32_t roll = rng() % 12;
    p = roll < 4 ? key : roll == 4 ? 0xFFFF : roll == 5 ? 0 : static_cast<uint16_t>(rng());
  }
}

struct RowCase {
  int w, h, dst_x, src_x;  // the starts in pixels: odd ones are not 4-byte aligned
};

// Every width has its own split into vectors: under four (plain), four to
// seven (four-pixel vectors), eight to fifteen (eight-pixel ones), sixteen
// and over (sixteen-pixel ones where there are), each with an overlapping
// last vector or, at exact multiples, none.
const RowCase kRowCases[] = {
    {1, 1, 0, 0},  {2, 3, 1, 0},   {3, 2, 0, 1},    {4, 2, 3, 5},   {5, 3, 1, 1},  {7, 4, 2, 7},
    {8, 2, 0, 0},  {8, 3, 1, 2},   {9, 3, 5, 0},    {15, 5, 7, 3},  {16, 2, 0, 9}, {17, 4, 3, 3},
    {23, 2, 1, 0}, {24, 3, 2, 1},  {31, 2, 0, 5},   {32, 2, 4, 4},  {33, 3, 9, 1}, {47, 2, 1, 6},
    {64, 2, 1, 3}, {100, 5, 0, 0}, {127, 3, 11, 2}, {150, 2, 3, 7},
};

TEST(SurfaceCopy, RowLoopsMatchTheReferenceOnEveryShape) {
  std::mt19937 rng(20240611);
  const uint16_t keys[] = {kMagenta, 0xFFFF, 0x0000};
  const uint32_t alphas[] = {1, 2, 127, 128, 155, 254, 255};
  // Every kind of loop this build has and this processor runs, besides the
  // one the copies choose.
  const std::vector<surface_copy::Loops> kinds = surface_copy::AvailableLoops();
  for (const RowCase& c : kRowCases) {
    for (uint16_t key : keys) {
      Buffer src, dst;
      Scatter(src, rng, key);
      Scatter(dst, rng, key);
      const SrcRows from{src.pixels.data() + Buffer::kStride + c.src_x, Buffer::kStride};
      const auto at = [&](Buffer& b) {
        return DstRows{b.pixels.data() + 2 * Buffer::kStride + c.dst_x, Buffer::kStride};
      };
      const auto reference = [&](auto pixel) {
        Buffer r = dst;
        for (int y = 0; y < c.h; ++y)
          for (int x = 0; x < c.w; ++x) {
            uint16_t& to = at(r).first[y * Buffer::kStride + x];
            to = pixel(from.first[y * Buffer::kStride + x], to);
          }
        return r.pixels;
      };
      const std::string where = "width " + std::to_string(c.w) + " height " + std::to_string(c.h) +
                                " key " + std::to_string(key);

      const auto keyed = [key](uint16_t s, uint16_t d) { return s != key ? s : d; };
      const std::vector<uint16_t> want_keyed = reference(keyed);
      Buffer chosen = dst;
      surface_copy::CopyKeyed(at(chosen), from, c.w, c.h, key);
      EXPECT_EQ(chosen.pixels, want_keyed) << "keyed copy, " << where;
      for (const surface_copy::Loops& loops : kinds) {
        Buffer out = dst;
        loops.copy_keyed(at(out), from, c.w, c.h, key);
        EXPECT_EQ(out.pixels, want_keyed) << "keyed copy on " << loops.name << ", " << where;
      }

      for (uint32_t a : alphas)
        for (bool use_key : {true, false}) {
          const std::vector<uint16_t> want = reference([&](uint16_t s, uint16_t d) {
            return use_key && s == key ? d : ReferenceBlend(s, d, a);
          });
          const std::string how =
              ", alpha " + std::to_string(a) + (use_key ? " keyed, " : " unkeyed, ") + where;
          Buffer chosen_blend = dst;
          surface_copy::Blend(at(chosen_blend), from, c.w, c.h, a, use_key, key);
          EXPECT_EQ(chosen_blend.pixels, want) << "blend" << how;
          for (const surface_copy::Loops& loops : kinds) {
            Buffer out = dst;
            loops.blend(at(out), from, c.w, c.h, a, use_key, key);
            EXPECT_EQ(out.pixels, want) << "blend on " << loops.name << how;
          }
        }
    }
  }
}

// The public copies, pixel by pixel through ReadPixel and WritePixel, as the
// rules say: the plain copy refuses what it cannot draw whole, the
// translucent copy clips to the target.
void ReferencePlain(Surface& dst, int x, int y, const Surface& src, const SrcRect& r,
                    bool use_key) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  if (r.left < 0 || r.top < 0 || r.right > SurfaceWidth(src) || r.bottom > SurfaceHeight(src))
    return;
  if (x < 0 || y < 0 || x + r.Width() > SurfaceWidth(dst) || y + r.Height() > SurfaceHeight(dst))
    return;
  const bool keyed = use_key && GetKeyColour(src) != KeyColour::None;
  for (int row = 0; row < r.Height(); ++row)
    for (int col = 0; col < r.Width(); ++col) {
      const uint16_t s = ReadPixel(src, r.left + col, r.top + row);
      if (!keyed || s != KeyPixel(GetKeyColour(src))) WritePixel(dst, x + col, y + row, s);
    }
}

void ReferenceTranslucent(Surface& dst, int x, int y, const Surface& src, const SrcRect& r,
                          int alpha) {
  if (alpha <= 0) return;
  if (alpha > 255) alpha = 255;
  if (r.left < 0 || r.top < 0 || r.right > SurfaceWidth(src) || r.bottom > SurfaceHeight(src))
    return;
  const bool keyed = GetKeyColour(src) != KeyColour::None;
  for (int row = 0; row < r.Height(); ++row)
    for (int col = 0; col < r.Width(); ++col) {
      const int tx = x + col, ty = y + row;
      if (tx < 0 || ty < 0 || tx >= SurfaceWidth(dst) || ty >= SurfaceHeight(dst)) continue;
      const uint16_t s = ReadPixel(src, r.left + col, r.top + row);
      if (keyed && s == KeyPixel(GetKeyColour(src))) continue;
      WritePixel(dst, tx, ty, ReferenceBlend(s, ReadPixel(dst, tx, ty), alpha));
    }
}

SurfacePtr RandomSurface(int w, int h, KeyColour key, std::mt19937& rng) {
  SurfacePtr s = CreateSurface(w, h);
  const uint16_t k = KeyPixel(key);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      WritePixel(*s, x, y, rng() % 3 == 0 ? k : static_cast<uint16_t>(rng()));
  SetKeyColour(*s, key);
  return s;
}

bool SamePixels(const Surface& a, const Surface& b) {
  for (int y = 0; y < SurfaceHeight(a); ++y)
    for (int x = 0; x < SurfaceWidth(a); ++x)
      if (ReadPixel(a, x, y) != ReadPixel(b, x, y)) return false;
  return true;
}

struct PlaceCase {
  int x, y;
  SrcRect r;
};

// On a 37 x 23 target (odd, so rows do not start aligned) from a 40 x 30 sheet.
const PlaceCase kPlaces[] = {
    {0, 0, {0, 0, 40, 23}},      // the whole target
    {3, 2, {5, 1, 26, 18}},      // inside, odd start
    {30, 19, {0, 0, 7, 4}},      // touching the bottom-right corner
    {-5, 4, {2, 3, 22, 13}},     // across the left edge
    {25, -3, {0, 0, 17, 9}},     // across the top and the right edge
    {-9, -9, {1, 1, 39, 29}},    // over all four edges
    {20, 20, {10, 10, 19, 19}},  // across the bottom
    {-20, 0, {0, 0, 19, 5}},     // wholly left of the target
    {0, 23, {0, 0, 8, 8}},       // wholly below it
    {4, 4, {-1, 0, 10, 10}},     // source starting left of the sheet
    {4, 4, {35, 25, 41, 30}},    // source ending right of the sheet
    {4, 4, {8, 8, 8, 12}},       // empty source
};

TEST(SurfaceCopy, PublicCopiesMatchTheReference) {
  std::mt19937 rng(7);
  const KeyColour keys[] = {KeyColour::None, KeyColour::Magenta, KeyColour::White,
                            KeyColour::Black};
  for (KeyColour key : keys) {
    SurfacePtr sheet = RandomSurface(40, 30, key, rng);
    SurfacePtr background = RandomSurface(37, 23, KeyColour::None, rng);
    for (const PlaceCase& c : kPlaces) {
      const std::string where = "at " + std::to_string(c.x) + "," + std::to_string(c.y) + " from " +
                                std::to_string(c.r.left) + "," + std::to_string(c.r.top) + " key " +
                                std::to_string(static_cast<int>(key));
      for (bool use_key : {true, false}) {
        SurfacePtr fast = CreateSurface(37, 23), want = CreateSurface(37, 23);
        CopyPlain(*fast, 0, 0, *background, {0, 0, 37, 23}, false);
        CopyPlain(*want, 0, 0, *background, {0, 0, 37, 23}, false);
        CopyPlain(*fast, c.x, c.y, *sheet, c.r, use_key);
        ReferencePlain(*want, c.x, c.y, *sheet, c.r, use_key);
        EXPECT_TRUE(SamePixels(*fast, *want)) << "plain copy " << where << " use_key " << use_key;
      }
      for (int alpha : {-3, 0, 1, 154, 254, 255, 300}) {
        SurfacePtr fast = CreateSurface(37, 23), want = CreateSurface(37, 23);
        CopyPlain(*fast, 0, 0, *background, {0, 0, 37, 23}, false);
        CopyPlain(*want, 0, 0, *background, {0, 0, 37, 23}, false);
        CopyTranslucent(*fast, c.x, c.y, *sheet, c.r, alpha);
        ReferenceTranslucent(*want, c.x, c.y, *sheet, c.r, alpha);
        EXPECT_TRUE(SamePixels(*fast, *want)) << "translucent copy " << where << " alpha " << alpha;
      }
    }
  }
}

// The fill writes whole rows at once where it can, and with memset where the
// pixel's two bytes agree: on even and odd widths (rows with a gap between
// them) every pixel gets the colour.
TEST(SurfaceCopy, FillReachesEveryPixelOfEveryRow) {
  const uint16_t pixels[] = {0x0000, 0xFFFF, 0x1212, kMagenta, 0x1234};
  for (int w : {1, 2, 37, 40, 800})
    for (uint16_t pixel : pixels) {
      SurfacePtr s = CreateSurface(w, 5);
      FillSurface(*s, static_cast<uint16_t>(~pixel));
      FillSurface(*s, pixel);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(ReadPixel(*s, x, y), pixel) << "width " << w << " at " << x << "," << y;
    }
}

// Within one surface the copies take the pixels as they come, row by row
// from the top and left to right: overlapping rectangles see what the copy
// itself has already written.
TEST(SurfaceCopy, CopiesWithinOneSurfaceTakeThePixelsInOrder) {
  std::mt19937 rng(11);
  const PlaceCase kOverlaps[] = {
      {3, 2, {0, 0, 30, 17}},  // down and right over itself
      {0, 0, {4, 3, 40, 26}},  // up and left
      {1, 0, {0, 0, 33, 20}},  // one pixel to the right
  };
  for (const PlaceCase& c : kOverlaps) {
    for (bool translucent : {false, true}) {
      SurfacePtr fast = RandomSurface(40, 30, KeyColour::Magenta, rng);
      SurfacePtr want = CreateSurface(40, 30);
      CopyPlain(*want, 0, 0, *fast, {0, 0, 40, 30}, false);
      SetKeyColour(*want, KeyColour::Magenta);
      if (translucent) {
        CopyTranslucent(*fast, c.x, c.y, *fast, c.r, 155);
        ReferenceTranslucent(*want, c.x, c.y, *want, c.r, 155);
      } else {
        CopyPlain(*fast, c.x, c.y, *fast, c.r, true);
        ReferencePlain(*want, c.x, c.y, *want, c.r, true);
      }
      EXPECT_TRUE(SamePixels(*fast, *want))
          << (translucent ? "translucent" : "plain") << " copy to " << c.x << "," << c.y;
    }
  }
}

}  // namespace

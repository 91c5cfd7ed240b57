// The plain loops of the copies, the loops on 16-byte vectors, and the choice
// among them and the 32-byte ones.
#include "platform/surface_copy.h"

#include "platform/surface_copy_kernels.h"

namespace surface_copy {

void CopyKeyedPlain(DstRows to, SrcRows from, int w, int h, uint16_t key) {
  for (int row = 0; row < h; ++row) {
    uint16_t* t = to.first + row * to.stride;
    const uint16_t* f = from.first + row * from.stride;
    for (int i = 0; i < w; ++i)
      if (f[i] != key) t[i] = f[i];
  }
}

void BlendPlain(DstRows to, SrcRows from, int w, int h, uint32_t alpha, bool keyed, uint16_t key) {
  for (int row = 0; row < h; ++row) {
    uint16_t* t = to.first + row * to.stride;
    const uint16_t* f = from.first + row * from.stride;
    for (int i = 0; i < w; ++i)
      if (!keyed || f[i] != key) t[i] = BlendPixel(f[i], t[i], alpha);
  }
}

#ifdef ZANDROK_SURFACE_VECTORS

namespace {

// Rows of sixteen pixels and more go to the 32-byte vectors where the
// processor has them: below that they would mostly be taken back.
constexpr int kWideRow = 16;

bool UseAvx2() {
  static const bool usable = Avx2Usable();
  return usable;
}

}  // namespace

void CopyKeyed(DstRows to, SrcRows from, int w, int h, uint16_t key) {
  if (w >= kWideRow && UseAvx2())
    CopyKeyedAvx2(to, from, w, h, key);
  else
    CopyKeyedNarrow(to, from, w, h, key);
}

void Blend(DstRows to, SrcRows from, int w, int h, uint32_t alpha, bool keyed, uint16_t key) {
  if (w >= kWideRow && UseAvx2())
    BlendAvx2(to, from, w, h, alpha, keyed, key);
  else
    BlendNarrow(to, from, w, h, alpha, keyed, key);
}

std::vector<Loops> AvailableLoops() {
  std::vector<Loops> loops = {{"plain", CopyKeyedPlain, BlendPlain},
                              {"16-byte vectors", CopyKeyedNarrow, BlendNarrow}};
  if (Avx2Usable()) loops.push_back({"32-byte vectors", CopyKeyedAvx2, BlendAvx2});
  return loops;
}

#else

void CopyKeyed(DstRows to, SrcRows from, int w, int h, uint16_t key) {
  CopyKeyedPlain(to, from, w, h, key);
}

void Blend(DstRows to, SrcRows from, int w, int h, uint32_t alpha, bool keyed, uint16_t key) {
  BlendPlain(to, from, w, h, alpha, keyed, key);
}

std::vector<Loops> AvailableLoops() {
  return {{"plain", CopyKeyedPlain, BlendPlain}};
}

#endif

}  // namespace surface_copy

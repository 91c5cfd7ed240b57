// The loops of the copies on 32-byte vectors, built with AVX2 (this file
// alone) and used only where the processor has it. Builds without AVX2 get
// stand-ins that are never chosen.
#include "platform/surface_copy_kernels.h"

namespace surface_copy {

#if defined(__AVX2__) && defined(ZANDROK_SURFACE_VECTORS)

namespace {
typedef uint16_t Pixels16 __attribute__((vector_size(32)));
}  // namespace

bool Avx2Usable() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

void CopyKeyedAvx2(DstRows to, SrcRows from, int w, int h, uint16_t key) {
  if (w >= 16)
    CopyKeyedVectors<Pixels16>(to, from, w, h, key);
  else
    CopyKeyedNarrow(to, from, w, h, key);
}

void BlendAvx2(DstRows to, SrcRows from, int w, int h, uint32_t alpha, bool keyed, uint16_t key) {
  if (w >= 16)
    BlendVectors<Pixels16>(to, from, w, h, alpha, keyed, key);
  else
    BlendNarrow(to, from, w, h, alpha, keyed, key);
}

#else

bool Avx2Usable() {
  return false;
}

void CopyKeyedAvx2(DstRows to, SrcRows from, int w, int h, uint16_t key) {
  CopyKeyedPlain(to, from, w, h, key);
}

void BlendAvx2(DstRows to, SrcRows from, int w, int h, uint32_t alpha, bool keyed, uint16_t key) {
  BlendPlain(to, from, w, h, alpha, keyed, key);
}

#endif

}  // namespace surface_copy

// The vectorised loops of the copies as templates over the vector type,
// written with the compiler's vector types (GCC and clang); included by each
// file that builds them for one instruction set. They have internal linkage,
// so that one instruction set's build never stands in for another's at link
// time.
//
// A row of at least one vector's width is done in whole vectors: the last,
// possibly partial, vector is taken back so that it ends with the row,
// overlapping the one before it. It is worked out before any store, from the
// destination as it was, so the overlap gets the same pixels twice.
#pragma once

#include <cstring>

#include "platform/surface_copy.h"

#if defined(__SSE2__) || defined(__wasm_simd128__) || defined(__ARM_NEON)
#define ZANDROK_SURFACE_VECTORS 1
#endif

namespace surface_copy {

// The loops on 32-byte vectors (surface_copy_avx2.cpp): usable only where
// Avx2Usable() says so.
bool Avx2Usable();
void CopyKeyedAvx2(DstRows to, SrcRows from, int w, int h, uint16_t key);
void BlendAvx2(DstRows to, SrcRows from, int w, int h, uint32_t alpha, bool keyed, uint16_t key);

#ifdef ZANDROK_SURFACE_VECTORS
namespace {

// Four and eight pixels, one per 16-bit lane.
typedef uint16_t Pixels4 __attribute__((vector_size(8)));
typedef uint16_t Pixels8 __attribute__((vector_size(16)));

template <typename V>
inline V Load(const uint16_t* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename V>
inline void Store(uint16_t* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// d where the source s holds the key, value elsewhere.
template <typename V>
inline V UnlessKey(V s, V key, V value, V d) {
  const V is_key = reinterpret_cast<V>(s == key);
  return (value & ~is_key) | (d & is_key);
}

template <typename V>
inline V BlendChannels(V sc, V dc, V alpha, V inv) {
  const V x = sc * alpha + dc * inv + 127;
  return (x + 1 + (x >> 8)) >> 8;  // Div255, lane by lane
}

template <typename V>
inline V BlendVector(V s, V d, V alpha, V inv) {
  const V r = BlendChannels<V>(s >> 11, d >> 11, alpha, inv);
  const V g = BlendChannels<V>((s >> 5) & 63, (d >> 5) & 63, alpha, inv);
  const V b = BlendChannels<V>(s & 31, d & 31, alpha, inv);
  return (r << 11) | (g << 5) | b;
}

// Runs op (destination vector, source vector -> new destination vector) over
// every row, w >= lanes of V.
template <typename V, typename Op>
inline void EachVector(DstRows to, SrcRows from, int w, int h, Op op) {
  constexpr int kLanes = sizeof(V) / sizeof(uint16_t);
  const int last = w - kLanes;
  for (int row = 0; row < h; ++row) {
    uint16_t* t = to.first + row * to.stride;
    const uint16_t* f = from.first + row * from.stride;
    const V tail = op(Load<V>(t + last), Load<V>(f + last));
    for (int i = 0; i < last; i += kLanes) Store(t + i, op(Load<V>(t + i), Load<V>(f + i)));
    Store(t + last, tail);
  }
}

template <typename V>
void CopyKeyedVectors(DstRows to, SrcRows from, int w, int h, uint16_t key) {
  const V k = V{} + key;
  EachVector<V>(to, from, w, h, [k](V d, V s) { return UnlessKey<V>(s, k, s, d); });
}

template <typename V>
void BlendVectors(DstRows to, SrcRows from, int w, int h, uint32_t alpha, bool keyed,
                  uint16_t key) {
  const V a = V{} + static_cast<uint16_t>(alpha);
  const V inv = V{} + static_cast<uint16_t>(255 - alpha);
  if (keyed) {
    const V k = V{} + key;
    EachVector<V>(to, from, w, h,
                  [=](V d, V s) { return UnlessKey<V>(s, k, BlendVector<V>(s, d, a, inv), d); });
  } else {
    EachVector<V>(to, from, w, h, [=](V d, V s) { return BlendVector<V>(s, d, a, inv); });
  }
}

// Rows under sixteen pixels: eight- and four-pixel vectors, plain below.
inline void CopyKeyedNarrow(DstRows to, SrcRows from, int w, int h, uint16_t key) {
  if (w >= 8)
    CopyKeyedVectors<Pixels8>(to, from, w, h, key);
  else if (w >= 4)
    CopyKeyedVectors<Pixels4>(to, from, w, h, key);
  else
    CopyKeyedPlain(to, from, w, h, key);
}

inline void BlendNarrow(DstRows to, SrcRows from, int w, int h, uint32_t alpha, bool keyed,
                        uint16_t key) {
  if (w >= 8)
    BlendVectors<Pixels8>(to, from, w, h, alpha, keyed, key);
  else if (w >= 4)
    BlendVectors<Pixels4>(to, from, w, h, alpha, keyed, key);
  else
    BlendPlain(to, from, w, h, alpha, keyed, key);
}

}  // namespace
#endif

}  // namespace surface_copy

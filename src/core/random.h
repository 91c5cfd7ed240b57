// The game's one random generator: PCG32 (XSH RR), the same sequence on every
// platform, so a seed plus an input script replays exactly.
#pragma once

#include <cstdint>

class RandomGenerator {
 public:
  void Seed(uint64_t seed) {
    state_ = 0;
    Next();
    state_ += seed;
    Next();
  }
  // Uniform integer 0..n-1. Random(0) (or below) is 0 and draws nothing.
  int Random(int n) {
    if (n <= 0) return 0;
    // Rejection keeps the draw unbiased; the loop almost never repeats.
    const uint32_t bound = static_cast<uint32_t>(n);
    const uint32_t threshold = (0u - bound) % bound;
    for (;;) {
      const uint32_t r = Next();
      if (r >= threshold) return static_cast<int>(r % bound);
    }
  }
  uint64_t State() const { return state_; }

 private:
  uint32_t Next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + kIncrement;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
  }
  static constexpr uint64_t kIncrement = 1442695040888963407ULL;
  uint64_t state_ = 0x853c49e6748fea9bULL;
};

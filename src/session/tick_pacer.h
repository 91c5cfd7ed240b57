// When the next tick is due: 100 ticks a second, at most a burst of them in
// one pass of the loop. A stall longer than a burst is dropped, never caught
// up: the game slows down rather than racing to make up lost time.
#pragma once

#include <cstdint>

constexpr uint64_t kTickNs = 10'000'000;  // 100 ticks per second

class TickPacer {
 public:
  // burst: the most ticks one pass of the loop runs (one without vsync, the
  // ticks of one display frame with it).
  explicit TickPacer(int burst) : burst_(burst) {}
  int Burst() const { return burst_; }
  uint64_t Next() const { return next_; }
  bool Due(uint64_t now) const { return now >= next_; }
  // From now on, as at the start and after the focus comes back.
  void Restart(uint64_t now) { next_ = now; }
  // A tick ran and ended at `after`. The next is due a tick later; a delay
  // longer than a burst starts the count afresh from `after`.
  void Ran(uint64_t after) {
    next_ += kTickNs;
    if (next_ + static_cast<uint64_t>(burst_) * kTickNs < after) next_ = after;
  }

 private:
  int burst_;
  uint64_t next_ = 0;
};

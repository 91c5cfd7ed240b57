/*
 * Refills buckets lazily from the time since their last use, so no timer runs. Take holds the
 * mutex for its whole length, and Prune, called from inside Take, relies on that lock.
 */
#include "server/rate_limit.h"

#include <algorithm>
#include <cmath>

RateLimiter::RateLimiter(double rate, double burst, size_t max_addresses)
    : rate_(rate), burst_(burst), max_addresses_(max_addresses) {}

int RateLimiter::Take(const std::string& address, std::chrono::steady_clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = buckets_.find(address);
  if (it == buckets_.end()) {
    if (buckets_.size() >= max_addresses_) Prune(now);
    it = buckets_.emplace(address, Bucket{burst_, now}).first;
  }
  Bucket& b = it->second;
  // Callers read the clock before they get the lock, so `now` can be earlier than b.at; the max
  // keeps that from taking tokens away.
  const double elapsed = std::chrono::duration<double>(now - b.at).count();
  b.tokens = std::min(burst_, b.tokens + std::max(0.0, elapsed) * rate_);
  b.at = now;
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return 0;
  }
  // With 0.5 tokens left, a rate of 0.1 gives 5 seconds; a rate of 10 gives 0.05, rounded up to 1,
  // since 0 would mean the request may go on.
  return std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / rate_)));
}

void RateLimiter::Prune(std::chrono::steady_clock::time_point now) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const double elapsed = std::chrono::duration<double>(now - it->second.at).count();
    // A full bucket equals the one Take would create anew, so dropping it changes nothing for its
    // address.
    if (it->second.tokens + elapsed * rate_ >= burst_)
      it = buckets_.erase(it);
    else
      ++it;
  }
  // Still full of busy addresses: start over rather than grow without bound.
  if (buckets_.size() >= max_addresses_) buckets_.clear();
}

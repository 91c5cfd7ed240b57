// A token bucket per client address: `burst` requests at once, refilled at
// `rate` a second. The table of addresses is bounded: past its size the
// buckets that are full again (idle addresses) are dropped.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
 public:
  RateLimiter(double rate, double burst, size_t max_addresses = 100000);
  // 0 when the request may go on; else the whole seconds to wait.
  int Take(const std::string& address, std::chrono::steady_clock::time_point now);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point at;
  };
  void Prune(std::chrono::steady_clock::time_point now);

  double rate_, burst_;
  size_t max_addresses_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

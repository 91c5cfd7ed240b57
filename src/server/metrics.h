// What /metrics shows, in Prometheus' text format: requests by route and
// status, request seconds, verifications by verdict and their seconds,
// database errors; the queue's depth is read when the page is asked for.
// Counted from every thread at once.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

class Metrics {
 public:
  // route: the route's pattern ("/api/v1/runs/{id}"), never the raw path, so
  // that the number of series stays bounded.
  void Request(std::string_view route, int status, double seconds);
  void Verification(std::string_view verdict, double seconds);  // "verified" or "rejected"
  void DatabaseError();
  std::string Text(int64_t queue_depth) const;

 private:
  struct Histogram {
    std::array<uint64_t, 12> buckets{};  // counts at or below each bound
    uint64_t count = 0;
    double sum = 0;
  };
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, uint64_t> requests_;
  std::map<std::string, Histogram> request_seconds_;  // by route
  std::map<std::string, uint64_t> verdicts_;
  Histogram verification_seconds_;
  uint64_t database_errors_ = 0;
};

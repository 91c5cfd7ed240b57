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
  struct RouteStats {
    std::map<int, uint64_t> statuses;
    Histogram seconds;
  };
  // Requests are counted in a few shards, each thread mostly in its own, so
  // that the threads answering requests do not wait for each other's count.
  struct Shard {
    std::mutex mutex;
    std::map<std::string, RouteStats, std::less<>> routes;
  };
  static constexpr size_t kShards = 8;
  mutable std::array<Shard, kShards> shards_;

  mutable std::mutex mutex_;  // the verifications' and the database's counts
  std::map<std::string, uint64_t> verdicts_;
  Histogram verification_seconds_;
  uint64_t database_errors_ = 0;
};

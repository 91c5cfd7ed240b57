// The JSON API under /api/v1/: seeds for bound sessions, runs submitted,
// looked at, deleted and hidden, the tables. Errors are {"error": "one line"}
// with a status a client can act on.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/http_types.h"
#include "server/metrics.h"
#include "server/store.h"

struct ApiConfig {
  int token_days = 30;
  int64_t queue_limit = 10000;
  std::string moderation_token;  // "" when moderation is off
  int64_t too_soon_slack = 5;    // seconds a run may come back sooner than its ticks take
};

class Api {
 public:
  // wake: tells the verifiers a run was queued; now: unix seconds.
  Api(Store& store, ApiConfig config, std::function<void()> wake, std::function<int64_t()> now);
  // `path`: what follows /api/v1/, `query`: what follows '?'. `route` is set
  // to the route's pattern before anything may throw StoreUnavailable.
  HttpResponse Handle(const HttpRequest& req, std::string_view path, std::string_view query,
                      std::string& route);

 private:
  HttpResponse Dispatch(const HttpRequest& req, const std::vector<std::string_view>& segments,
                        std::string_view query);
  HttpResponse PostSeed();
  HttpResponse PostRun(const HttpRequest& req);
  HttpResponse GetRun(int64_t id);
  HttpResponse GetRecording(int64_t id);
  HttpResponse DeleteRun(const HttpRequest& req, int64_t id);
  HttpResponse HideRun(const HttpRequest& req, int64_t id);
  HttpResponse GetScores(std::string_view query);
  HttpResponse GetAround(int64_t id, std::string_view query);
  bool QueueFull();
  void ForgetTables();

  Store& store_;
  ApiConfig config_;
  std::function<void()> wake_;
  std::function<int64_t()> now_;
  // The queue's depth, read at most once a second.
  std::atomic<int64_t> depth_{0}, depth_read_at_{-1};
  // The tables' answers by query, kept a second: the top 100 is what most
  // requests read. A deletion or hiding here forgets them at once.
  std::mutex tables_mutex_;
  struct Kept {
    int64_t at;
    std::shared_ptr<const std::string> body;
  };
  std::unordered_map<std::string, Kept> tables_;
};

// {"error": reason} with the status.
HttpResponse ApiError(int status, std::string_view reason);
// The value of `key` in a query string ("" when absent), percent-decoded.
std::string QueryValue(std::string_view query, std::string_view key);
// A run's id in a path segment: 1 to 18 digits; 0 when it is not one.
int64_t ParseId(std::string_view text);
// The recording as the public sees it: the token line's value replaced by
// "sha256:" and its hash, so that a copy never carries the secret.
std::string PublicRecording(std::string_view recording);

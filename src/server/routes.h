// Every request's way in: the path checked for tricks, the client's address,
// its rate, then the room that answers it (the API, the scores pages, the
// browser game, the health and metrics pages). A database away becomes 503
// here, counted; every answer is counted by its route's pattern.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "server/api.h"
#include "server/client_address.h"
#include "server/cors.h"
#include "server/http_types.h"
#include "server/metrics.h"
#include "server/rate_limit.h"
#include "server/static_files.h"
#include "server/store.h"

struct RoutesConfig {
  std::vector<std::string> allow_origins, trusted_proxies;
  double rate = 10, burst = 40;
  std::string web_dir;
};

class Routes {
 public:
  Routes(Store& store, Metrics& metrics, Api& api, const RoutesConfig& config,
         std::function<int64_t()> now);
  HttpResponse Handle(const HttpRequest& req);

 private:
  HttpResponse Route(const HttpRequest& req, const std::string& path, std::string_view query,
                     std::string& route);
  HttpResponse Health(const std::string& path);
  HttpResponse Page(const HttpRequest& req, const std::string& path);

  Store& store_;
  Metrics& metrics_;
  Api& api_;
  Cors cors_;
  ClientAddress address_;
  RateLimiter limiter_;
  StaticFiles play_;
  std::function<int64_t()> now_;
};

// A request and its answer as the routes see them: plain values, free of the
// HTTP library, so that the routes read as functions from one to the other.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct HttpRequest {
  std::string method;  // "GET", "POST", ...
  std::string target;  // as sent: path and query
  std::string body;
  std::string peer;  // the connection's remote address
  // Only the headers the routes read, lower-case names.
  std::string authorization, origin, forwarded_for, content_type;
  std::string preflight_method;  // Access-Control-Request-Method
};

struct HttpResponse {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  // In place of body: one kept for many answers, sent without a copy.
  std::shared_ptr<const std::string> shared_body;
  std::vector<std::pair<std::string, std::string>> headers;  // beside the type and length
  std::string route = "unknown";                             // the route's pattern, for the metrics
};

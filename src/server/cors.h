// Cross-origin calls of the API, for a browser game served from another
// site: only the origins named by --allow-origin get the headers, the
// preflight included. Any other origin gets none, so that its browser keeps
// its page from reading the answer.
#pragma once

#include <string>
#include <vector>

#include "server/http_types.h"

class Cors {
 public:
  explicit Cors(std::vector<std::string> allowed) : allowed_(std::move(allowed)) {}
  bool Allowed(const std::string& origin) const;
  // The answer to an OPTIONS preflight.
  HttpResponse Preflight(const HttpRequest& req) const;
  // Adds the headers that let an allowed origin read `res`.
  void Decorate(const HttpRequest& req, HttpResponse& res) const;

 private:
  std::vector<std::string> allowed_;
};

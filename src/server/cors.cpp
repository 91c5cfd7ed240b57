/*
 * Decides by exact, case-sensitive match of the request's Origin against the configured list; a
 * preflight gets a whole answer of its own, other answers have headers added.
 */
#include "server/cors.h"

#include <algorithm>

namespace {
constexpr const char* kMethods = "GET, POST, DELETE";
}

bool Cors::Allowed(const std::string& origin) const {
  return !origin.empty() && std::find(allowed_.begin(), allowed_.end(), origin) != allowed_.end();
}

HttpResponse Cors::Preflight(const HttpRequest& req) const {
  HttpResponse r;
  r.route = "preflight";
  r.content_type.clear();
  const std::string& m = req.preflight_method;
  if (!Allowed(req.origin) || (m != "GET" && m != "POST" && m != "DELETE")) {
    r.status = 403;
    return r;
  }
  r.status = 204;
  r.headers = {{"Access-Control-Allow-Origin", req.origin},
               {"Access-Control-Allow-Methods", kMethods},
               {"Access-Control-Allow-Headers", "Content-Type, Authorization"},
               {"Access-Control-Max-Age", "600"},
               {"Vary", "Origin"}};
  return r;
}

void Cors::Decorate(const HttpRequest& req, HttpResponse& res) const {
  // Set for refused origins too: the answer differs by origin, and a cache must not hand an
  // allowed one the copy made without its headers.
  res.headers.emplace_back("Vary", "Origin");
  if (!Allowed(req.origin)) return;
  res.headers.emplace_back("Access-Control-Allow-Origin", req.origin);
  res.headers.emplace_back("Access-Control-Expose-Headers", "Retry-After");
}

/*
 * Turns a request under /api/v1/ into a call of one handler, and holds the helpers for query
 * values, ids and error answers. Handle splits the path into segments, names the route's pattern,
 * and then has Dispatch choose by segments and method. RouteOf and Dispatch each test the segments
 * for themselves, so a new route needs an entry in both. A malformed id becomes 0, which Dispatch
 * answers with 404 before a handler or the store sees it.
 */
#include "server/api.h"

#include <nlohmann/json.hpp>

#include "server/url.h"

Api::Api(Store& store, ApiConfig config, std::function<void()> wake, std::function<int64_t()> now)
    : store_(store), config_(std::move(config)), wake_(std::move(wake)), now_(std::move(now)) {}

HttpResponse ApiError(int status, std::string_view reason) {
  HttpResponse r;
  r.status = status;
  r.body = nlohmann::json{{"error", std::string(reason)}}.dump();
  return r;
}

// The first pair with the key decides: limit=5&limit=9 gives 5. A key without '=', an empty value
// and one that does not decode all give "", so callers cannot tell them from an absent key. Keys
// are compared as sent, not decoded.
std::string QueryValue(std::string_view query, std::string_view key) {
  while (!query.empty()) {
    const auto amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const auto eq = pair.find('=');
    if (pair.substr(0, eq) != key) continue;
    std::string value;
    if (eq == std::string_view::npos || !PercentDecode(pair.substr(eq + 1), value, true)) return "";
    return value;
  }
  return "";
}

int64_t ParseId(std::string_view text) {
  // Eighteen digits stay below the int64_t maximum of about 9.2e18, so stoll cannot throw. Leading
  // zeros pass: 007 is 7.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != text.npos)
    return 0;
  return std::stoll(std::string(text));
}

namespace {

// The path split on '/': "runs/12/recording" into its three segments.
std::vector<std::string_view> Segments(std::string_view path) {
  // The segments are views into the path and must not outlive it. A slash at the end adds no
  // segment, so runs/ is the same as runs, while runs//12 has an empty one in the middle.
  std::vector<std::string_view> out;
  while (!path.empty()) {
    const auto slash = path.find('/');
    out.push_back(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return out;
}

HttpResponse WrongMethod(const char* allow) {
  HttpResponse r = ApiError(405, "this method is not allowed here");
  r.headers.emplace_back("Allow", allow);
  return r;
}

// The route's pattern, for the metrics: the same choice as Handle's below.
const char* RouteOf(const std::vector<std::string_view>& seg) {
  if (seg.size() == 1 && (seg[0] == "seeds" || seg[0] == "runs" || seg[0] == "scores"))
    return seg[0] == "seeds"  ? "/api/v1/seeds"
           : seg[0] == "runs" ? "/api/v1/runs"
                              : "/api/v1/scores";
  if (seg.size() == 2 && seg[0] == "runs") return "/api/v1/runs/{id}";
  if (seg.size() == 3 && seg[0] == "runs" && seg[2] == "recording")
    return "/api/v1/runs/{id}/recording";
  if (seg.size() == 3 && seg[0] == "runs" && seg[2] == "hide") return "/api/v1/runs/{id}/hide";
  if (seg.size() == 3 && seg[0] == "scores" && seg[1] == "around")
    return "/api/v1/scores/around/{id}";
  return "/api/v1/unknown";
}

}  // namespace

HttpResponse Api::Handle(const HttpRequest& req, std::string_view path, std::string_view query,
                         std::string& route) {
  const auto seg = Segments(path);
  route = RouteOf(seg);
  HttpResponse r = Dispatch(req, seg, query);
  r.route = route;
  return r;
}

HttpResponse Api::Dispatch(const HttpRequest& req, const std::vector<std::string_view>& seg,
                           std::string_view query) {
  const std::string& m = req.method;
  if (seg.size() == 1 && seg[0] == "seeds") return m == "POST" ? PostSeed() : WrongMethod("POST");
  if (seg.size() == 1 && seg[0] == "runs") return m == "POST" ? PostRun(req) : WrongMethod("POST");
  if (seg.size() == 1 && seg[0] == "scores")
    return m == "GET" ? GetScores(query) : WrongMethod("GET");
  if (seg.size() >= 2 && seg.size() <= 3 && (seg[0] == "runs" || seg[1] == "around")) {
    const int64_t id = ParseId(seg.back());
    const bool around = seg[0] == "scores";
    if (seg.size() == 2 && !around) {
      if (m != "GET" && m != "DELETE") return WrongMethod("GET, DELETE");
      if (id == 0) return ApiError(404, "there is no such run");
      return m == "GET" ? GetRun(id) : DeleteRun(req, id);
    }
    // Two segments get this far only as scores/around, so seg[2] is read only when there are
    // three.
    const std::string_view what = around ? "around" : seg[2];
    const int64_t run = around ? id : ParseId(seg[1]);
    const char* method = what == "hide" ? "POST" : "GET";
    if (what != "recording" && what != "hide" && what != "around")
      return ApiError(404, "there is no such API route");
    // The method is checked before the id, so a POST to runs/abc/recording is answered 405 and not
    // 404.
    if (m != method) return WrongMethod(method);
    if (run == 0) return ApiError(404, "there is no such run");
    if (what == "recording") return GetRecording(run);
    if (what == "hide") return HideRun(req, run);
    return GetAround(run, query);
  }
  return ApiError(404, "there is no such API route");
}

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
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != text.npos)
    return 0;
  return std::stoll(std::string(text));
}

namespace {

// The path split on '/': "runs/12/recording" into its three segments.
std::vector<std::string_view> Segments(std::string_view path) {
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

}  // namespace

HttpResponse Api::Handle(const HttpRequest& req, std::string_view path, std::string_view query) {
  const auto seg = Segments(path);
  const std::string& m = req.method;
  auto routed = [](HttpResponse r, const char* route) {
    r.route = route;
    return r;
  };
  if (seg.size() == 1 && seg[0] == "seeds")
    return routed(m == "POST" ? PostSeed() : WrongMethod("POST"), "/api/v1/seeds");
  if (seg.size() == 1 && seg[0] == "runs")
    return routed(m == "POST" ? PostRun(req) : WrongMethod("POST"), "/api/v1/runs");
  if (seg.size() == 1 && seg[0] == "scores")
    return routed(m == "GET" ? GetScores(query) : WrongMethod("GET"), "/api/v1/scores");
  if (seg.size() >= 2 && seg.size() <= 3 && seg[0] == "runs") {
    const int64_t id = ParseId(seg[1]);
    if (id == 0) return routed(ApiError(404, "there is no such run"), "/api/v1/runs/{id}");
    if (seg.size() == 2) {
      HttpResponse r = m == "GET"      ? GetRun(id)
                       : m == "DELETE" ? DeleteRun(req, id)
                                       : WrongMethod("GET, DELETE");
      return routed(std::move(r), "/api/v1/runs/{id}");
    }
    if (seg[2] == "recording")
      return routed(m == "GET" ? GetRecording(id) : WrongMethod("GET"),
                    "/api/v1/runs/{id}/recording");
    if (seg[2] == "hide")
      return routed(m == "POST" ? HideRun(req, id) : WrongMethod("POST"), "/api/v1/runs/{id}/hide");
  }
  if (seg.size() == 3 && seg[0] == "scores" && seg[1] == "around") {
    const int64_t id = ParseId(seg[2]);
    HttpResponse r = m != "GET" ? WrongMethod("GET")
                     : id == 0  ? ApiError(404, "there is no such run")
                                : GetAround(id, query);
    return routed(std::move(r), "/api/v1/scores/around/{id}");
  }
  return routed(ApiError(404, "there is no such API route"), "/api/v1/unknown");
}

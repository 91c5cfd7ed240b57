/*
 * Turns a request into a response and records its status, duration and route in the metrics.
 * Handle splits the target and cleans the path, then Route sends it to the health answers, the API
 * or the pages, with the rate limit between the first and the other two. Exceptions thrown on the
 * way end in Handle as 503 or 500, so the methods below it need not catch them. The route names
 * are fixed patterns rather than raw paths, which keeps the number of metric series small however
 * many paths clients ask for.
 */
#include "server/routes.h"

#include <chrono>

#include "server/log.h"
#include "server/page.h"
#include "server/url.h"

namespace {

constexpr const char* kRetrySeconds = "5";

bool StartsWith(std::string_view s, std::string_view head) {
  return s.substr(0, head.size()) == head;
}

HttpResponse Text(int status, std::string body, const char* route) {
  HttpResponse r;
  r.status = status;
  r.content_type = "text/plain; charset=utf-8";
  r.body = std::move(body);
  r.route = route;
  return r;
}

HttpResponse FromPage(PageResponse page, const char* route) {
  HttpResponse r;
  r.status = page.status;
  r.content_type = std::move(page.content_type);
  r.body = std::move(page.body);
  r.route = route;
  r.headers.emplace_back("Content-Security-Policy", kPageCsp);
  return r;
}

}  // namespace

Routes::Routes(Store& store, Metrics& metrics, Api& api, const RoutesConfig& config,
               std::function<int64_t()> now)
    : store_(store),
      metrics_(metrics),
      api_(api),
      cors_(config.allow_origins),
      address_(config.trusted_proxies),
      limiter_(config.rate, config.burst),
      play_(config.web_dir),
      now_(std::move(now)) {}

HttpResponse Routes::Handle(const HttpRequest& req) {
  const auto t0 = std::chrono::steady_clock::now();
  const std::string_view target = req.target;
  // Without a '?', q is npos, so substr(0, q) below is the whole target and the query is empty.
  const auto q = target.find('?');
  const std::string_view query = q == std::string_view::npos ? "" : target.substr(q + 1);
  HttpResponse res;
  // Route gets this string by reference and updates it as it goes, so after an exception the catch
  // blocks can still name the route that was reached; until then it reads "page".
  std::string path, route = "page";
  if (!CleanPath(target.substr(0, q), path)) {
    res = ApiError(400, "this path is not allowed");
    res.route = "refused";
  } else {
    try {
      res = Route(req, path, query, route);
    } catch (const StoreUnavailable&) {
      metrics_.DatabaseError();
      res = ApiError(503, "the database is away; try again shortly");
      res.headers.emplace_back("Retry-After", kRetrySeconds);
      res.route = route;
    } catch (const std::exception& e) {
      // The exception's text goes to the log only; the client gets a general sentence, since the
      // text may describe the server's insides.
      LogLine(std::string("error answering a request: ") + e.what());
      res = ApiError(500, "the server failed to answer");
      res.route = route;
    }
  }
  metrics_.Request(res.route, res.status,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  return res;
}

HttpResponse Routes::Route(const HttpRequest& req, const std::string& path, std::string_view query,
                           std::string& route) {
  // Answered before the limiter, so frequent probes and metric scrapes use up no tokens and are
  // never told to wait.
  if (path == "/livez" || path == "/readyz" || path == "/metrics") return Health(path);

  // The game's own files and the pages' pictures are fixed files that one
  // visit fetches by the dozen (the service worker keeps the whole release):
  // the limit is for what costs the server work, the API and the pages.
  const bool fixed_file = StartsWith(path, "/play/") || StartsWith(path, "/static/");
  const std::string client = address_.Of(req.peer, req.forwarded_for);
  // A wait of 0 is false and falls through. Fixed files skip Take altogether, so they neither
  // spend a token nor create a bucket.
  if (const int wait = fixed_file ? 0 : limiter_.Take(client, std::chrono::steady_clock::now())) {
    HttpResponse r = ApiError(429, "too many requests from this address; slow down");
    r.headers.emplace_back("Retry-After", std::to_string(wait));
    r.route = "limited";
    // The refusal needs the CORS headers too: without them a browser hides the 429 and its
    // Retry-After from a page of another origin.
    cors_.Decorate(req, r);
    return r;
  }

  if (StartsWith(path, "/api/v1/")) {
    // A preflight is answered here and never reaches the API, but it has already spent a token
    // above.
    if (req.method == "OPTIONS") return cors_.Preflight(req);
    // The 8 is the length of "/api/v1/": "/api/v1/runs" reaches the API as "runs".
    HttpResponse r = api_.Handle(req, std::string_view(path).substr(8), query, route);
    cors_.Decorate(req, r);
    return r;
  }
  if (StartsWith(path, "/api/")) return ApiError(404, "there is no such API route");
  // Set before Page runs, so that an exception while "/runs/42" is built is counted under
  // "/runs/{id}" and not under the default.
  route = path == "/" ? "/" : StartsWith(path, "/runs/") ? "/runs/{id}" : "page";
  return Page(req, path);
}

HttpResponse Routes::Health(const std::string& path) {
  if (path == "/livez") return Text(200, "ok\n", "/livez");
  if (path == "/metrics") {
    HttpResponse r = Text(200, metrics_.Text(store_.QueueDepth()), "/metrics");
    // Replaces the plain type set by Text with the one that names the Prometheus text format's
    // version.
    r.content_type = "text/plain; version=0.0.4; charset=utf-8";
    return r;
  }
  // Ping answers only when the database does and its migrations are this
  // server's; why not stays in the server (it may name the database).
  std::string error;
  if (!store_.Ping(error)) return Text(503, "the database is not ready\n", "/readyz");
  return Text(200, "ready\n", "/readyz");
}

HttpResponse Routes::Page(const HttpRequest& req, const std::string& path) {
  // Applies to the fixed files as well, since they are also served from here.
  if (req.method != "GET") {
    HttpResponse r = ApiError(405, "this method is not allowed here");
    r.headers.emplace_back("Allow", "GET");
    r.route = "page";
    return r;
  }
  if (path == "/") return FromPage(ScoresPage(store_, now_()), "/");
  if (StartsWith(path, "/runs/")) {
    // "/runs/42" gives ParseId "42". A result of 0 is handed to RunPage as -1, so RunPage never
    // sees 0 itself.
    const int64_t id = ParseId(std::string_view(path).substr(6));
    if (id == 0) return FromPage(RunPage(store_, -1, now_()), "/runs/{id}");
    return FromPage(RunPage(store_, id, now_()), "/runs/{id}");
  }
  if (StartsWith(path, "/static/")) {
    if (auto asset = PageAsset(std::string_view(path).substr(8)))
      return FromPage(std::move(*asset), "/static/{name}");
    return FromPage({404, "text/plain; charset=utf-8", "no such file\n"}, "/static/{name}");
  }
  // The redirect adds the closing slash because a browser resolves relative links against the last
  // one: from "/play", "game.js" would be asked for as "/game.js". This path does not start with
  // "/play/", so it counts against the limit.
  if (path == "/play") {
    HttpResponse r = Text(301, "", "/play/");
    r.headers.emplace_back("Location", "/play/");
    return r;
  }
  if (StartsWith(path, "/play/")) {
    // For "/play/" itself the rest is empty, which Serve resolves to the folder's index.html.
    HttpResponse r = play_.Serve(std::string_view(path).substr(6));
    // Added to whatever Serve returned, its 404 answers included.
    r.headers.emplace_back("Content-Security-Policy", kPlayCsp);
    r.route = "/play/";
    return r;
  }
  HttpResponse r = ApiError(404, "there is no such page");
  r.route = "page";
  return r;
}

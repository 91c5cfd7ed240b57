// HTTP requests to the scores server, in the background on every system:
// libcurl on Linux, WinHTTP on Windows, the browser's fetch in the page. The
// rest of the game sees only this interface, and Send never waits for the
// network: the answer comes back through Poll, on the caller's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct HttpRequest {
  std::string method = "GET";
  std::string url;  // http:// or https://; nothing else is fetched
  std::string body;
  std::string content_type = "application/json";
  int timeout_ms = 15000;  // the whole call, connecting included
};

struct HttpResponse {
  int status = 0;  // 0: no answer (no network, refused, timed out, TLS, too large)
  std::string body;
  int retry_after_seconds = -1;  // the server's Retry-After, when it named one
  std::string error;             // one line, when status is 0
};

// The most of an answer's body that is kept; a longer one is no answer.
constexpr size_t kHttpMaxAnswerBytes = 1 << 20;

class HttpClient {
 public:
  // The system's client.
  static std::unique_ptr<HttpClient> Make();
  virtual ~HttpClient() = default;
  // Starts the request and returns at once.
  virtual void Send(HttpRequest request, std::function<void(HttpResponse)> done) = 0;
  // Calls `done` of every request that has finished since the last call, in
  // the order they finished. The window session calls it once per frame.
  virtual void Poll() = 0;
};

// A Retry-After header's value in seconds from `now_unix`: a number of
// seconds or an HTTP date (IMF-fixdate). -1 when it is neither.
int ParseRetryAfter(std::string_view value, int64_t now_unix);

// Seconds since 1970 of an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT") or an
// ISO 8601 time in UTC ("1994-11-06T08:49:37Z"); -1 when it is neither.
int64_t ParseUtcTime(std::string_view text);

// The browser: the page's fetch. Each request's answer waits in the page
// (ZandrokHttp below) until Poll takes it into the game; nothing here ever
// waits for the network. The browser checks HTTPS certificates and follows
// redirects by its own rules.
#include <emscripten.h>

#include <ctime>
#include <map>

#include "platform/http_client.h"

// clang-format off
EM_JS(void, zandrok_http_send, (int id, const char* method, const char* url, const char* type,
                                const char* body, int body_size, int timeout_ms, int limit), {
  if (typeof globalThis.ZandrokHttp != 'object') globalThis.ZandrokHttp = {done: new Map()};
  const done = globalThis.ZandrokHttp.done;
  const fail = function(error) { done.set(id, {status: 0, body: new TextEncoder().encode(String(error)), retry: ""}); };
  if (typeof fetch != 'function') return fail('no fetch in this browser');
  const abort = new AbortController();
  const timer = setTimeout(function() { abort.abort(); }, timeout_ms);
  const options = {method: UTF8ToString(method), signal: abort.signal, headers: {'Accept': 'application/json'}};
  if (body_size > 0) {
    options.body = HEAPU8.slice(body, body + body_size);
    options.headers['Content-Type'] = UTF8ToString(type);
  }
  fetch(UTF8ToString(url), options).then(function(answer) {
    const length = Number(answer.headers.get('Content-Length') || 0);
    if (length > limit) throw new Error('the answer is larger than ' + limit + ' bytes');
    return answer.arrayBuffer().then(function(bytes) {
      if (bytes.byteLength > limit) throw new Error('the answer is larger than ' + limit + ' bytes');
      done.set(id, {status: answer.status, body: new Uint8Array(bytes),
                    retry: answer.headers.get('Retry-After') || ""});
    });
  }).catch(function(e) {
    fail(abort.signal.aborted ? 'timed out after ' + timeout_ms + ' ms' : (e && e.message) || e);
  }).finally(function() { clearTimeout(timer); });
});

// The size of a finished request's body, -1 while it is under way.
EM_JS(int, zandrok_http_body_size, (int id), {
  const done = globalThis.ZandrokHttp && globalThis.ZandrokHttp.done.get(id);
  return done ? done.body.length : -1;
});

// Copies the finished request's body and Retry-After into the game's memory
// and forgets it; answers its status.
EM_JS(int, zandrok_http_take, (int id, char* body, char* retry, int retry_size), {
  const done = globalThis.ZandrokHttp.done.get(id);
  globalThis.ZandrokHttp.done.delete(id);
  HEAPU8.set(done.body, body);
  stringToUTF8(done.retry, retry, retry_size);
  return done.status;
});
// clang-format on

namespace {

class FetchClient : public HttpClient {
 public:
  void Send(HttpRequest request, std::function<void(HttpResponse)> done) override {
    const int id = next_id_++;
    waiting_.emplace(id, std::move(done));
    zandrok_http_send(id, request.method.c_str(), request.url.c_str(), request.content_type.c_str(),
                      request.body.data(), static_cast<int>(request.body.size()),
                      request.timeout_ms > 0 ? request.timeout_ms : 15000,
                      static_cast<int>(kHttpMaxAnswerBytes));
  }

  void Poll() override {
    // A `done` may send the next request: the finished ones are found first.
    std::map<int, HttpResponse> finished;
    for (const auto& entry : waiting_) {
      const int size = zandrok_http_body_size(entry.first);
      if (size < 0) continue;
      HttpResponse response;
      std::string body(static_cast<size_t>(size), '\0');
      char retry[128] = "";
      response.status = zandrok_http_take(entry.first, body.data(), retry, sizeof retry);
      if (response.status == 0) {
        response.error = body;
      } else {
        response.body = std::move(body);
        if (retry[0]) response.retry_after_seconds = ParseRetryAfter(retry, std::time(nullptr));
      }
      finished.emplace(entry.first, std::move(response));
    }
    for (auto& [id, response] : finished) {
      auto done = std::move(waiting_[id]);
      waiting_.erase(id);
      if (done) done(std::move(response));
    }
  }

 private:
  std::map<int, std::function<void(HttpResponse)>> waiting_;
  int next_id_ = 1;
};

}  // namespace

std::unique_ptr<HttpClient> HttpClient::Make() {
  return std::make_unique<FetchClient>();
}

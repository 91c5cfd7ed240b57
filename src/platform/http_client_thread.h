// The desktop systems' client: one thread of its own makes the requests one
// after another with the system's blocking calls, and Poll hands the answers
// back on the caller's thread. (The browser's fetch needs no thread.)
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/http_client.h"

// Makes one request and waits for its answer. `stop` turns true when the
// client is going away: a request under way then ends as soon as it can.
using HttpPerform = std::function<HttpResponse(const HttpRequest&, const std::atomic<bool>& stop)>;

class ThreadedHttpClient : public HttpClient {
 public:
  explicit ThreadedHttpClient(HttpPerform perform);
  ~ThreadedHttpClient() override;  // ends the request under way and drops the others
  void Send(HttpRequest request, std::function<void(HttpResponse)> done) override;
  void Poll() override;

 private:
  void Work();

  HttpPerform perform_;
  // The `done` of every request, touched only on the caller's thread.
  std::map<uint64_t, std::function<void(HttpResponse)>> waiting_;
  uint64_t next_id_ = 1;
  std::mutex mutex_;  // guards todo_ and done_
  std::condition_variable wake_;
  std::deque<std::pair<uint64_t, HttpRequest>> todo_;
  std::deque<std::pair<uint64_t, HttpResponse>> done_;
  std::atomic<bool> stop_{false};
  std::thread thread_;  // last: starts when everything above is ready
};

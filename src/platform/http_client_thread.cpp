/*
 * Carries requests from the caller's thread to a worker and the answers back. Send files the
 * callback under a new id and queues the request; Work performs the requests in order and queues
 * the answers; Poll finds each answer's callback by its id. The mutex covers the queues alone,
 * since the callbacks stay on the caller's thread.
 */
#include "platform/http_client_thread.h"

#include <utility>
#include <vector>

ThreadedHttpClient::ThreadedHttpClient(HttpPerform perform)
    : perform_(std::move(perform)), thread_([this] { Work(); }) {}

ThreadedHttpClient::~ThreadedHttpClient() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so that the worker cannot test its condition, miss the change and then
    // sleep through the notification.
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ThreadedHttpClient::Send(HttpRequest request, std::function<void(HttpResponse)> done) {
  const uint64_t id = next_id_++;
  waiting_.emplace(id, std::move(done));
  {
    std::lock_guard lock(mutex_);
    todo_.emplace_back(id, std::move(request));
  }
  wake_.notify_one();
}

void ThreadedHttpClient::Poll() {
  std::deque<std::pair<uint64_t, HttpResponse>> finished;
  {
    std::lock_guard lock(mutex_);
    finished.swap(done_);
  }
  // A `done` may send the next request: each is taken out before it runs.
  for (auto& [id, response] : finished) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) continue;
    auto done = std::move(it->second);
    waiting_.erase(it);
    if (done) done(std::move(response));
  }
}

void ThreadedHttpClient::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stop_ || !todo_.empty(); });
    if (stop_) return;
    auto [id, request] = std::move(todo_.front());
    todo_.pop_front();
    // Released during the call, so that Send and Poll do not wait for the network.
    lock.unlock();
    HttpResponse response = perform_(request, stop_);
    lock.lock();
    done_.emplace_back(id, std::move(response));
  }
}

// Work on a thread of its own while the caller goes on. The thread is made
// by SDL, so that what SDL keeps per thread (its error text) is freed when the
// work ends.
#pragma once

#include <functional>

class BackgroundTask {
 public:
  // Starts `work`; when no thread can be made, runs it here and now.
  explicit BackgroundTask(std::function<void()> work);
  ~BackgroundTask();  // waits for the work
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;
  // Waits until the work is done (at once when it already is).
  void Wait();

 private:
  static int Run(void* self);
  std::function<void()> work_;
  void* thread_ = nullptr;
};

/*
 * Hands one function to an SDL thread and joins that thread at most once.
 */
#include "platform/background_task.h"

#include <SDL.h>

BackgroundTask::BackgroundTask(std::function<void()> work) : work_(std::move(work)) {
  thread_ = SDL_CreateThread(Run, "zandrok-background", this);
  if (!thread_) work_();
}

BackgroundTask::~BackgroundTask() {
  Wait();
}

void BackgroundTask::Wait() {
  if (!thread_) return;
  SDL_WaitThread(static_cast<SDL_Thread*>(thread_), nullptr);
  // Null marks the thread as joined, so the destructor's Wait returns at once after an explicit
  // one.
  thread_ = nullptr;
}

int BackgroundTask::Run(void* self) {
  static_cast<BackgroundTask*>(self)->work_();
  return 0;
}

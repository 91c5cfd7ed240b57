#include "server/log.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr size_t kMaxPath = 200;
constexpr size_t kFlushBytes = 16 * 1024;
constexpr auto kFlushEvery = std::chrono::milliseconds(50);

void WriteAll(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(2, text.data() + done, text.size() - done);
    if (n <= 0) return;  // stderr gone: nothing else to tell
    done += static_cast<size_t>(n);
  }
}

// Request lines are gathered per thread and written a few times a second
// (or once a buffer fills): one write per request would cost as much as the
// request itself, and a shared lock around stderr would make the threads wait
// for each other. Each line is whole in its buffer, so lines never mix.
struct Buffer {
  std::mutex mutex;
  std::string text;
};

class Gatherer {
 public:
  Gatherer() : flusher_([this] { Run(); }) {}
  ~Gatherer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    flusher_.join();
    FlushAll();
  }
  std::shared_ptr<Buffer> Add() {
    auto b = std::make_shared<Buffer>();
    std::lock_guard lock(mutex_);
    buffers_.push_back(b);
    return b;
  }
  void FlushAll() {
    std::vector<std::shared_ptr<Buffer>> all;
    {
      std::lock_guard lock(mutex_);
      all = buffers_;
    }
    for (auto& b : all) {
      std::string out;
      {
        std::lock_guard lock(b->mutex);
        out.swap(b->text);
      }
      WriteAll(out);
    }
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      wake_.wait_for(lock, kFlushEvery);
      lock.unlock();
      FlushAll();
      lock.lock();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::vector<std::shared_ptr<Buffer>> buffers_;
  std::thread flusher_;
};

Gatherer& TheGatherer() {
  static Gatherer g;
  return g;
}

Buffer& Mine() {
  thread_local std::shared_ptr<Buffer> mine = TheGatherer().Add();
  return *mine;
}

}  // namespace

std::string LoggablePath(std::string_view target) {
  target = target.substr(0, target.find('?'));
  std::string out;
  for (char c : target.substr(0, kMaxPath)) {
    const auto b = static_cast<unsigned char>(c);
    out += (b < 0x21 || b >= 0x7f) ? '?' : c;
  }
  if (target.size() > kMaxPath) out += "...";
  return out;
}

void LogRequest(std::string_view method, std::string_view target, int status, double ms) {
  // Tenths of a millisecond by hand: printf's floating point costs more than
  // the rest of the line.
  const long tenths = std::lround(std::max(0.0, ms) * 10);
  std::string line = LoggablePath(method.substr(0, 16));
  line += ' ';
  line += LoggablePath(target);
  line += ' ';
  line += std::to_string(status);
  line += ' ';
  line += std::to_string(tenths / 10);
  line += '.';
  line += static_cast<char>('0' + tenths % 10);
  line += "ms\n";
  Buffer& b = Mine();
  std::string full;
  {
    std::lock_guard lock(b.mutex);
    b.text += line;
    if (b.text.size() >= kFlushBytes) full.swap(b.text);
  }
  WriteAll(full);
}

void LogLine(const std::string& text) {
  // The request lines before it first, so that the log reads in order.
  TheGatherer().FlushAll();
  WriteAll("zandrok-server: " + text + "\n");
}

void LogFlush() {
  TheGatherer().FlushAll();
}

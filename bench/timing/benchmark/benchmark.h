// A stand-in for the few parts of Google Benchmark that bench_render.cpp
// uses, so that the same benchmarks build where Google Benchmark does not
// exist (Emscripten) and, for a fair comparison, natively the same way: each
// benchmark runs in batches for a while and its time per iteration is the
// best batch's wall-clock mean (bench/timing/main.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchmark {

class State {
 public:
  explicit State(int64_t iterations) : left_(iterations) {}

  struct [[maybe_unused]] Value {};
  struct Iterator {
    State* state;
    Value operator*() const { return {}; }
    Iterator& operator++() {
      --state->left_;
      return *this;
    }
    bool operator!=(const Iterator&) const { return state->left_ > 0; }
  };
  // The clock starts with the first iteration: what comes before is setup.
  Iterator begin();
  Iterator end() { return {this}; }

  int64_t started_ns() const { return started_ns_; }

  // A benchmark that cannot run says why and returns before its loop.
  void SkipWithError(const char* message) {
    error_ = message;
    left_ = 0;
  }
  const std::string& error() const { return error_; }
  // Figures the benchmark reports beside its time.
  std::map<std::string, double> counters;

 private:
  int64_t left_;
  int64_t started_ns_ = 0;
  std::string error_;
};

// Keeps the compiler from dropping writes to memory as unused.
inline void ClobberMemory() {
  asm volatile("" : : : "memory");
}

int Register(const char* name, void (*run)(State&));

}  // namespace benchmark

#define BENCHMARK(fn) \
  [[maybe_unused]] static const int benchmark_registered_##fn = ::benchmark::Register(#fn, fn)

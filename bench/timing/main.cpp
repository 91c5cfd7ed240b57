// The runner of the stand-in for Google Benchmark (benchmark/benchmark.h):
//
//   zandrok_bench_timing [FILTER] [--seconds S]
//
// runs every registered benchmark whose name holds FILTER for about S
// seconds (default 2) in batches of about a tenth of a second, and prints the
// best batch's time per iteration and the median of the batches. The best
// batch is the least disturbed by other work on the machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "benchmark/benchmark.h"

namespace benchmark {
namespace {

struct Entry {
  const char* name;
  void (*run)(State&);
};

std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Nanoseconds per iteration of one batch of n iterations; a benchmark that
// skipped itself leaves its reason in `error`, its counters in `counters`.
double Batch(const Entry& e, int64_t n, std::string* error = nullptr,
             std::map<std::string, double>* counters = nullptr) {
  State state(n);
  e.run(state);
  if (error) *error = state.error();
  if (counters) *counters = state.counters;
  if (!state.error().empty()) return 0;
  return static_cast<double>(NowNs() - state.started_ns()) / static_cast<double>(n);
}

}  // namespace

State::Iterator State::begin() {
  started_ns_ = NowNs();
  return {this};
}

int Register(const char* name, void (*run)(State&)) {
  Registry().push_back({name, run});
  return 0;
}

}  // namespace benchmark

int main(int argc, char** argv) {
  std::string filter;
  double seconds = 2;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else
      filter = argv[i];
  }
  for (const auto& e : benchmark::Registry()) {
    if (!filter.empty() && std::string(e.name).find(filter) == std::string::npos) continue;
    // A batch of about 0.1 s, judged from a first short one.
    std::string error;
    std::map<std::string, double> counters;
    const double first = benchmark::Batch(e, 3, &error, &counters);
    if (!error.empty()) {
      std::printf("%-20s skipped: %s\n", e.name, error.c_str());
      continue;
    }
    const int64_t n = std::max<int64_t>(1, static_cast<int64_t>(1e8 / std::max(first, 1.0)));
    std::vector<double> batches;
    const int64_t end = benchmark::NowNs() + static_cast<int64_t>(seconds * 1e9);
    while (batches.size() < 3 || benchmark::NowNs() < end)
      batches.push_back(benchmark::Batch(e, n));
    std::sort(batches.begin(), batches.end());
    std::printf("%-20s best %10.1f us   median %10.1f us   (%zu batches of %lld)\n", e.name,
                batches.front() / 1e3, batches[batches.size() / 2] / 1e3, batches.size(),
                static_cast<long long>(n));
    for (const auto& [name, value] : counters)
      std::printf("%-20s %s = %g\n", "", name.c_str(), value);
  }
  return 0;
}

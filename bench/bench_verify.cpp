// The cost of a verdict against the cost of replaying the same recording as
// `--headless --script` does: the scores server wants a verdict to cost at
// most 1.2 times the plain replay. Both read the recording from its text.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "replay/script.h"
#include "runner/runner.h"
#include "runner/verify_run.h"

namespace {

std::string LongSession() {
  std::ifstream in(std::string(ZANDROK_BENCH_DIR) + "/long-session.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void BM_ReplayHeadless(benchmark::State& state) {
  const std::string text = LongSession();
  for (auto _ : state) {
    std::istringstream in(text);
    RunnerOptions run;
    std::string error;
    if (!ParseScript(in, run.script, error)) state.SkipWithError(error.c_str());
    run.ticks = ScriptEnd(run.script).value_or(0);
    run.seed = run.script.seed.value_or(1);
    run.time_of_day = run.script.time.value_or(0.5);
    run.data_dir = ZANDROK_TEST_DATA_DIR;
    run.highscore_file = "";
    benchmark::DoNotOptimize(RunHeadless(run));
  }
  state.SetLabel("60000 ticks");
}
BENCHMARK(BM_ReplayHeadless)->Unit(benchmark::kMillisecond);

void BM_VerifyRun(benchmark::State& state) {
  const std::string text = LongSession();
  for (auto _ : state) {
    const RunVerdict v = VerifyRun(text, 60000, "RUN", ZANDROK_TEST_DATA_DIR);
    benchmark::DoNotOptimize(v.verified);
  }
  state.SetLabel("60000 ticks");
}
BENCHMARK(BM_VerifyRun)->Unit(benchmark::kMillisecond);

}  // namespace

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

// The scores server checks every submitted recording before it stores it:
// this is most of a submission's cost. The recording is the one
// bench/server/submit.lua sends, 1,400 key lines (about 20 KB).
void BM_CheckRecording(benchmark::State& state) {
  std::string text = "rules 1\nseed 100000001\n";
  for (int i = 1; i <= 700; ++i)
    text += std::to_string(i * 4) + " down LEFT\n" + std::to_string(i * 4 + 2) + " up LEFT\n";
  text += "5000 end\n";
  for (auto _ : state) {
    RecordingFacts facts;
    std::string reason;
    if (!CheckRecording(text, facts, reason)) state.SkipWithError(reason.c_str());
    benchmark::DoNotOptimize(facts.last_tick);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_CheckRecording)->Unit(benchmark::kMicrosecond);

}  // namespace

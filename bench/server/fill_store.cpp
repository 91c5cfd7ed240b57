// Fills a scores database with verified runs for the server's benchmarks:
//   zandrok_server_fill DB RUNS
// Each run is stored, claimed and judged as the verifiers would, with
// scores spread so that every table has a long tail.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "server/store.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DB RUNS\n", argv[0]);
    return 2;
  }
  std::string error;
  auto store = Store::Open(argv[1], error);
  if (!store) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const long runs = std::atol(argv[2]);
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  for (long i = 0; i < runs; ++i) {
    NewRun run;
    run.recording = "seed " + std::to_string(i + 1) + "\nrules 1\n100 down LEFT\n5000 end\n";
    run.recording_hash = "fill" + std::to_string(i) + "-" + std::to_string(now);
    run.end_tick = 5000;
    run.name_sent = "PILOT";
    run.client_version = "1.0.0";
    run.client_system = i % 2 ? "linux" : "web";
    run.token_hash = "fill-token-" + std::to_string(i) + "-" + std::to_string(now);
    run.seed = i + 1;
    run.delete_token_hash = "x";
    run.submitted_at = now;
    store->AddRun(run);
    auto claim = store->ClaimRun("fill", 600, now);
    if (!claim) break;
    Verdict v;
    v.verified = true;
    v.score = (i * 7919) % 1000003;
    v.level = 1 + static_cast<int>(i % 25);
    v.name = "PILOT";
    v.game_number = 1;
    store->FinishRun(claim->run_id, "fill", v, now);
  }
  std::printf("%ld runs\n", runs);
  return 0;
}

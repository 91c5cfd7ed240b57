// The verifiers over a queue held in memory, with a stand-in replay (a
// shell script whose verdict the run's name decides): every run judged
// exactly once whatever its replay does, runs given back on a stop, the
// store away and back, a run taken over by another verifier.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "server/verifier_pool.h"
#include "tests/server/store_fixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The queue's part of the store as its interface says: the oldest queued run
// (or one whose lease ran out) is claimed, a verdict counts only from the
// claim's holder. Everything else of the store is never called here.
class QueueStore : public Store {
 public:
  struct Run {
    Claim claim;
    RunStatus status = RunStatus::Queued;
    std::string verifier;
    int64_t lease_until = 0;
    int finished = 0;  // verdicts accepted
    Verdict verdict;
    bool taken_over = false;  // its FinishRun answers false, as if another had it
  };
  std::mutex mutex;
  std::map<int64_t, Run> runs;
  int claims_away = 0, finishes_away = 0;  // calls that throw StoreUnavailable first

  void Add(int64_t id, std::string name, int attempts = 0) {
    std::lock_guard lock(mutex);
    Run& r = runs[id];
    // 1000 + id gives each run an end tick of its own, and the script returns that as the score:
    // run 8 must come back with 1008, so a verdict filed under the wrong run would show.
    r.claim = {id, "seed 1\n", 1000 + id, std::move(name), "", attempts};
  }
  // f runs with the mutex held, so it must not call another method of the store that locks it: one
  // thread can't lock a std::mutex twice.
  template <typename F>
  auto With(F f) {
    std::lock_guard lock(mutex);
    return f(runs);
  }
  // A taken-over run counts as done, because FinishRun refuses it and its status would never
  // become a verdict; without that the wait would run out.
  bool AllJudged() {
    return With([](auto& rs) {
      for (auto& [id, r] : rs)
        if (r.status != RunStatus::Verified && r.status != RunStatus::Rejected && !r.taken_over)
          return false;
      return true;
    });
  }

  std::optional<Claim> ClaimRun(const std::string& verifier, int lease_seconds,
                                int64_t now) override {
    std::lock_guard lock(mutex);
    // The test for more than zero comes first, so the counter stops at 0 and each throw uses up
    // one. It throws before a run is touched, so nothing is left half claimed.
    if (claims_away > 0 && claims_away--) throw StoreUnavailable("the test took it away");
    // The map is ordered by id, so the lowest id that fits is taken as the oldest. A run under
    // Verifying comes up again only once its lease has run out: claimed at 100 for 60 seconds, it
    // is free from 160 on.
    for (auto& [id, r] : runs) {
      if (r.status == RunStatus::Queued ||
          (r.status == RunStatus::Verifying && r.lease_until <= now)) {
        r.status = RunStatus::Verifying;
        r.verifier = verifier;
        r.lease_until = now + lease_seconds;
        // Counted before the copy is handed out, so the claimant sees its own attempt: 1 on a
        // first claim, 4 for a run added with 3.
        ++r.claim.attempts;
        return r.claim;
      }
    }
    return std::nullopt;
  }
  bool FinishRun(int64_t id, const std::string& verifier, const Verdict& verdict,
                 int64_t) override {
    std::lock_guard lock(mutex);
    if (finishes_away > 0 && finishes_away--) throw StoreUnavailable("the test took it away");
    Run& r = runs.at(id);
    // The status test also stops a second verdict: after the first the run is no longer Verifying,
    // so finished can reach 1 but not 2.
    if (r.taken_over || r.status != RunStatus::Verifying || r.verifier != verifier) return false;
    r.status = verdict.verified ? RunStatus::Verified : RunStatus::Rejected;
    r.verdict = verdict;
    ++r.finished;
    return true;
  }
  void ReleaseRun(int64_t id, const std::string& verifier) override {
    std::lock_guard lock(mutex);
    Run& r = runs.at(id);
    // A late release by a former holder changes nothing. attempts keeps its count, and back in
    // Queued the run can be claimed without waiting for the lease.
    if (r.status == RunStatus::Verifying && r.verifier == verifier) {
      r.status = RunStatus::Queued;
      r.verifier.clear();
    }
  }
  int64_t QueueDepth() override { return 0; }

  // Being noreturn, it lets the overrides below do without a return value. The throw keeps an
  // unexpected call from being answered with made-up data.
  [[noreturn]] static void NotHere() { throw std::logic_error("not a queue call"); }
  int SchemaVersion() override { NotHere(); }
  bool Ping(std::string&) override { NotHere(); }
  void AddSeed(const SeedRecord&) override { NotHere(); }
  std::optional<SeedRecord> FindSeed(const std::string&) override { NotHere(); }
  Added AddRun(const NewRun&) override { NotHere(); }
  std::optional<RunRecord> FindRun(int64_t) override { NotHere(); }
  std::optional<std::string> Recording(int64_t) override { NotHere(); }
  std::vector<RunRecord> RunsOfToken(const std::string&) override { NotHere(); }
  bool DeleteRun(int64_t, const std::string&) override { NotHere(); }
  bool HideRun(int64_t) override { NotHere(); }
  std::vector<ScoreEntry> Scores(const TableKey&, int, const std::optional<Cursor>&,
                                 int64_t) override {
    NotHere();
  }
  std::optional<int64_t> RankOf(int64_t, Period, int64_t) override { NotHere(); }
  int64_t TableSize(const TableKey&, int64_t) override { NotHere(); }
  std::vector<ScoreEntry> Around(int64_t, int, Period, int64_t) override { NotHere(); }
};

// A stand-in for `zandrok-server --verify-child`: reads the request, dies or
// waits as the name asks, and otherwise verifies the run with its end tick
// as the score.
constexpr const char* kChildScript = R"(#!/bin/sh
input=$(cat)
case "$input" in
  *'"name_sent":"CRASH"'*) kill -SEGV $$ ;;
  *'"name_sent":"SLOW"'*) sleep 30 ;;
  *'"name_sent":"MUTE"'*) exit 0 ;;
esac
tick=$(printf '%s' "$input" | sed 's/.*"end_tick":\([0-9]*\).*/\1/')
echo "{\"verified\":true,\"reason\":\"\",\"score\":$tick,\"level\":3,\"start_level\":1,\"name\":\"ACE\",\"game_number\":1}"
)";

class VerifierPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "zandrok-pool-test-XXXXXX").string();
    folder_ = mkdtemp(t.data());
    options_.self_exe = (folder_ / "child.sh").string();
    // The unnamed stream closes at the end of the statement. The script must be closed before a
    // worker runs it, as Linux refuses to execute a file still open for writing.
    std::ofstream(options_.self_exe) << kChildScript;
    fs::permissions(options_.self_exe, fs::perms::owner_all);
    options_.count = 4;
    options_.poll_ms = 10;
    options_.cpu_seconds = 20;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Looks before it sleeps, so a condition already met costs no wait; false means the bound passed
  // first.
  bool WaitFor(const std::function<bool()>& done, std::chrono::seconds bound = 30s) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  fs::path folder_;
  VerifierOptions options_;
  QueueStore store_;
  Metrics metrics_;
};

}  // namespace

TEST_F(VerifierPoolTest, JudgesEveryRunOnceWhateverItsReplayDoes) {
  for (int64_t id = 1; id <= 30; ++id) store_.Add(id, id % 7 == 0 ? "CRASH" : "PILOT");
  store_.Add(31, "MUTE");
  store_.Add(32, "PILOT", 3);  // its verifiers died three times already
  store_.Add(33, "PILOT");
  store_.With([](auto& rs) { return rs[33].taken_over = true; });
  VerifierPool pool(store_, metrics_, options_);
  pool.Start();
  ASSERT_TRUE(WaitFor([&] { return store_.AllJudged(); }));
  pool.Stop(1s);

  store_.With([](auto& rs) {
    for (auto& [id, r] : rs) {
      SCOPED_TRACE(id);
      if (id == 33) {
        EXPECT_EQ(r.finished, 0);
        continue;
      }
      EXPECT_EQ(r.finished, 1);
      if (id == 31)
        EXPECT_EQ(r.verdict.reason, "the replay gave no verdict");
      else if (id == 32)
        EXPECT_EQ(r.verdict.reason, "could not be verified: the replay was stopped 3 times");
      else if (id % 7 == 0)
        EXPECT_EQ(r.verdict.reason, "the replay crashed");
      else
        EXPECT_TRUE(r.verdict.verified && r.verdict.score == r.claim.end_tick);
    }
    return 0;
  });
  // 33 runs went in: 32 verdicts were accepted, and the one for run 33 was refused and counts as
  // dropped.
  EXPECT_EQ(pool.Done().judged, 32u);
  EXPECT_EQ(pool.Done().dropped, 1u);
  const std::string text = metrics_.Text(0);
  // Rejected are the four crashes (7, 14, 21 and 28), the mute run 31 and the worn-out run 32, six
  // in all.
  EXPECT_NE(text.find("zandrok_verifications_total{verdict=\"rejected\"} 6\n"), std::string::npos)
      << text;
}

TEST_F(VerifierPoolTest, StopKillsReplaysUnderWayAndGivesTheirRunsBack) {
  store_.Add(1, "SLOW");
  store_.Add(2, "SLOW");
  options_.count = 2;
  VerifierPool pool(store_, metrics_, options_);
  pool.Start();
  // Stop must come only when both runs are claimed; earlier, one could still be waiting and
  // released would fall short of 2.
  ASSERT_TRUE(WaitFor([&] {
    return store_.With([](auto& rs) {
      return rs[1].status == RunStatus::Verifying && rs[2].status == RunStatus::Verifying;
    });
  }));
  const auto start = std::chrono::steady_clock::now();
  pool.Stop(200ms);
  // Well under the script's 30 second sleep, so Stop can't have waited for the replays to end by
  // themselves.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  store_.With([](auto& rs) {
    for (auto& [id, r] : rs) {
      EXPECT_EQ(r.status, RunStatus::Queued) << id;
      EXPECT_EQ(r.finished, 0) << id;
    }
    return 0;
  });
  EXPECT_EQ(pool.Done().released, 2u);
}

TEST_F(VerifierPoolTest, RidesOutTheStoreGoingAwayAndComingBack) {
  for (int64_t id = 1; id <= 6; ++id) store_.Add(id, "PILOT");
  // No lock is needed yet, as no worker has started. Five claims and three verdicts will throw,
  // which makes the eight database errors counted at the end.
  store_.claims_away = 5;
  store_.finishes_away = 3;
  VerifierPool pool(store_, metrics_, options_);
  pool.Start();
  ASSERT_TRUE(WaitFor([&] { return store_.AllJudged(); }));
  pool.Stop(1s);
  store_.With([](auto& rs) {
    for (auto& [id, r] : rs) EXPECT_EQ(r.finished, 1) << id;
    return 0;
  });
  EXPECT_NE(metrics_.Text(0).find("zandrok_database_errors_total 8\n"), std::string::npos);
}

TEST_F(VerifierPoolTest, WakeSendsAnIdleWorkerToTheQueueAtOnce) {
  options_.count = 1;
  // A minute between polls against the 10 second wait below: an idle worker that only polled would
  // come too late.
  options_.poll_ms = 60000;
  VerifierPool pool(store_, metrics_, options_);
  pool.Start();
  std::this_thread::sleep_for(50ms);  // the worker found the queue empty
  store_.Add(1, "PILOT");
  // After Add, not before: a worker woken to an empty queue could go back to waiting for the
  // minute.
  pool.Wake();
  EXPECT_TRUE(WaitFor([&] { return store_.AllJudged(); }, 10s));
  pool.Stop(1s);
}

// The same over the real store on both engines, with the real child: a run
// that crashes its replay costs only itself, and a stop gives back what it
// had not judged.
class VerifierPoolOnStore : public StoreTest {
 protected:
  VerifierOptions Options() {
    VerifierOptions o;
    o.count = 4;
    o.self_exe = ZANDROK_SERVER_EXE;
    o.data_dir = ZANDROK_TEST_DATA_DIR;
    o.poll_ms = 10;
    o.cpu_seconds = 20;
    o.test_faults = true;
    return o;
  }
  bool Drained(std::chrono::seconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (store_->QueueDepth() > 0) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }
  Metrics metrics_;
};

TEST_P(VerifierPoolOnStore, JudgesABatchEachOnce) {
  std::ifstream file(std::string(ZANDROK_SOURCE_DIR) + "/tests/runs/genuine.txt");
  std::stringstream genuine;
  genuine << file.rdbuf();
  std::vector<int64_t> ids;
  for (int n = 1; n <= 40; ++n) {
    NewRun run = Run(n);
    if (n % 10 == 0) run.name_sent = "CRASH-TEST";
    // The comma keeps both assignments under the if. They belong together: 3051 is the end tick
    // that goes with the genuine recording.
    if (n % 10 == 5) run.recording = genuine.str(), run.end_tick = 3051;
    ids.push_back(store_->AddRun(run).id);
  }
  VerifierPool pool(*store_, metrics_, Options());
  pool.Start();
  ASSERT_TRUE(Drained(60s));
  pool.Stop(1s);
  EXPECT_EQ(pool.Done().judged, ids.size());
  EXPECT_EQ(pool.Done().dropped, 0u);
  for (size_t i = 0; i < ids.size(); ++i) {
    auto run = store_->FindRun(ids[i]);
    ASSERT_TRUE(run);
    SCOPED_TRACE(run->reason);
    EXPECT_TRUE(run->status == RunStatus::Verified || run->status == RunStatus::Rejected);
    EXPECT_NE(run->judged_at, 0);
    // ids[i] belongs to n = i + 1, so ids[9] is the run made with n = 10. Comparing the two truths
    // checks both ways: the crash runs have this reason and the others don't.
    EXPECT_EQ(run->reason == "the replay crashed", (i + 1) % 10 == 0);
    if ((i + 1) % 10 == 5) {
      EXPECT_EQ(run->status, RunStatus::Verified);
      EXPECT_EQ(run->score, 157);
      EXPECT_EQ(run->name, "PILOT");
    }
  }
}

TEST_P(VerifierPoolOnStore, StopGivesUnjudgedRunsBack) {
  std::vector<int64_t> ids;
  for (int n = 1; n <= 3; ++n) {
    NewRun run = Run(n);
    run.name_sent = "HANG-TEST";
    ids.push_back(store_->AddRun(run).id);
  }
  VerifierOptions o = Options();
  // Two workers for three runs leave one unclaimed. That one needs no release, so the count below
  // is 2 though all three must be Queued at the end.
  o.count = 2;
  {
    VerifierPool pool(*store_, metrics_, o);
    pool.Start();
    // Far short of the 20 second processor limit, so a hanging replay can't be judged before Stop.
    std::this_thread::sleep_for(300ms);  // two of them are replaying
    pool.Stop(100ms);
    EXPECT_EQ(pool.Done().judged, 0u);
    EXPECT_EQ(pool.Done().released, 2u);
  }
  for (int64_t id : ids) EXPECT_EQ(store_->FindRun(id)->status, RunStatus::Queued) << id;
  // Another verifier claims them at once, lease or not.
  EXPECT_TRUE(store_->ClaimRun("next", 60, std::time(nullptr)));
}

INSTANTIATE_TEST_SUITE_P(Engines, VerifierPoolOnStore,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

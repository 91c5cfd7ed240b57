// The verification queue on SQLite and PostgreSQL: claims in order, verdicts
// written once by the claim's holder, leases that run out, many claimers; and
// the store's answer when the database goes away.
#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <mutex>
#include <set>
#include <thread>

#include "tests/server/store_fixture.h"

namespace {

// Follows runs through the queue: AddRun puts one in, ClaimRun lends it to a named claimer for a
// number of seconds, and FinishRun or ReleaseRun ends the claim. The current time is an argument
// of these calls, so leases run out without any sleeping. The later tests take the database away
// or lock it and expect StoreUnavailable, then check that work goes on once it is back. StoreQueue
// and StoreFaults are the same fixture under two names, which lets each be given its own engines.
Verdict Verified(int64_t score, const std::string& name) {
  Verdict v;
  v.verified = true;
  v.score = score;
  v.level = 4;
  v.start_level = 1;
  v.name = name;
  v.game_number = 2;
  return v;
}

using StoreQueue = StoreTest;

TEST_P(StoreQueue, ClaimsTheOldestAndTakesOneVerdict) {
  int64_t first = store_->AddRun(Run(1)).id;
  int64_t second = store_->AddRun(Run(2)).id;
  EXPECT_EQ(store_->QueueDepth(), 2);

  auto claim = store_->ClaimRun("a", 60, 100);
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->run_id, first);
  EXPECT_EQ(claim->recording, Run(1).recording);
  EXPECT_EQ(claim->end_tick, 1001);
  EXPECT_EQ(claim->name_sent, "SENT1");
  EXPECT_EQ(claim->token_hash, "tok");
  EXPECT_EQ(claim->attempts, 1);
  EXPECT_EQ(store_->FindRun(first)->status, RunStatus::Verifying);
  EXPECT_EQ(store_->ClaimRun("b", 60, 100)->run_id, second);
  // Both runs are held until 160, so at 100 nothing is left to claim.
  EXPECT_FALSE(store_->ClaimRun("c", 60, 100));

  EXPECT_FALSE(store_->FinishRun(first, "b", Verified(1, "B"), 120));  // not b's
  EXPECT_TRUE(store_->FinishRun(first, "a", Verified(4321, "ACE"), 120));
  // The first verdict ended the claim, so even its former holder cannot write another.
  EXPECT_FALSE(store_->FinishRun(first, "a", Verified(1, "AGAIN"), 130));
  auto run = store_->FindRun(first);
  EXPECT_EQ(run->status, RunStatus::Verified);
  EXPECT_EQ(run->score, 4321);
  EXPECT_EQ(run->level, 4);
  EXPECT_EQ(run->name, "ACE");
  EXPECT_EQ(run->game_number, 2);
  EXPECT_EQ(run->judged_at, 120);

  // A fresh Verdict is not verified, so finishing with it rejects the run.
  Verdict rejected;
  rejected.reason = "no game ends at tick 1002";
  EXPECT_TRUE(store_->FinishRun(second, "b", rejected, 125));
  run = store_->FindRun(second);
  EXPECT_EQ(run->status, RunStatus::Rejected);
  EXPECT_EQ(run->reason, "no game ends at tick 1002");
  // A rejected run keeps the name it was sent with; only a verified one took the verdict's name.
  EXPECT_EQ(run->name, "SENT2");
  EXPECT_EQ(store_->QueueDepth(), 0);
  EXPECT_EQ(store_->TableSize({}, 200), 1);
}

TEST_P(StoreQueue, ARunWhoseLeaseRanOutGoesToAnother) {
  int64_t id = store_->AddRun(Run(1)).id;
  ASSERT_TRUE(store_->ClaimRun("a", 10, 100));
  // Claimed at 100 for 10 seconds: 109 falls within the lease, 111 past it.
  EXPECT_FALSE(store_->ClaimRun("b", 10, 109));  // still a's
  auto again = store_->ClaimRun("b", 10, 111);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->run_id, id);
  EXPECT_EQ(again->attempts, 2);
  // The claim is b's by now, so a's late verdict must not overwrite anything.
  EXPECT_FALSE(store_->FinishRun(id, "a", Verified(5, "LATE"), 112));
  EXPECT_TRUE(store_->FinishRun(id, "b", Verified(6, "ON TIME"), 113));
  EXPECT_EQ(store_->FindRun(id)->name, "ON TIME");
}

TEST_P(StoreQueue, AReleasedRunIsQueuedAgain) {
  int64_t id = store_->AddRun(Run(1)).id;
  ASSERT_TRUE(store_->ClaimRun("a", 60, 100));
  store_->ReleaseRun(id, "b");  // not b's to give back
  // Shows that b's release did nothing: had it requeued the run, this claim would succeed.
  EXPECT_FALSE(store_->ClaimRun("b", 60, 101));
  store_->ReleaseRun(id, "a");
  EXPECT_EQ(store_->FindRun(id)->status, RunStatus::Queued);
  EXPECT_EQ(store_->QueueDepth(), 1);
  auto claim = store_->ClaimRun("b", 60, 102);
  ASSERT_TRUE(claim);
  // Attempts count claims, and giving a run back does not reset them.
  EXPECT_EQ(claim->attempts, 2);
}

TEST_P(StoreQueue, ClaimersAtOnceNeverShareARun) {
  constexpr int kRuns = 120, kClaimers = 6;
  for (int i = 0; i < kRuns; ++i) store_->AddRun(Run(i));
  std::mutex mutex;
  // A multiset keeps duplicates, so a run claimed twice shows up as a size above that of the set
  // built from it below.
  std::multiset<int64_t> claimed;
  std::vector<std::thread> threads;
  for (int t = 0; t < kClaimers; ++t)
    threads.emplace_back([&, t] {
      std::string me = "v" + std::to_string(t);
      // Each claimer works until the queue is empty. The time stays at 100, so no lease can run
      // out and hand a run over a second time.
      while (auto claim = store_->ClaimRun(me, 60, 100)) {
        EXPECT_TRUE(store_->FinishRun(claim->run_id, me, Verified(claim->run_id, "X"), 101));
        std::lock_guard lock(mutex);
        claimed.insert(claim->run_id);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(claimed.size(), static_cast<std::size_t>(kRuns));
  EXPECT_EQ(std::set<int64_t>(claimed.begin(), claimed.end()).size(), claimed.size());
  EXPECT_EQ(store_->QueueDepth(), 0);
  EXPECT_EQ(store_->TableSize({}, 200), kRuns);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreQueue, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

using StoreFaults = StoreTest;  // PostgreSQL only

// Calls fn until it stops answering StoreUnavailable (a stale session fails
// once before it is made anew); any other fault fails the test.
template <typename Fn>
auto Eventually(Fn fn) {
  for (int attempt = 0;; ++attempt) {
    try {
      return fn();
    } catch (const StoreUnavailable&) {
      // Gives up on the 34th failed call, so a database that stays away fails the test instead of
      // looping forever.
      if (attempt > 32) throw;
    }
  }
}

TEST_P(StoreFaults, AwayAndBackLosesNothingConfirmed) {
  int64_t listed = Listed(Run(50), 700, 1000);
  std::vector<int64_t> confirmed;
  for (int i = 0; i < 5; ++i) confirmed.push_back(store_->AddRun(Run(i)).id);

  PgTest::Stop();
  EXPECT_THROW(store_->AddRun(Run(99)), StoreUnavailable);
  EXPECT_THROW(store_->FindRun(confirmed[0]), StoreUnavailable);
  EXPECT_THROW(store_->ClaimRun("v", 60, 1000), StoreUnavailable);
  EXPECT_THROW(store_->Scores({}, 10, std::nullopt, 1000), StoreUnavailable);
  std::string error;
  // Ping reports the outage by its answer and does not throw, unlike the calls above.
  EXPECT_FALSE(store_->Ping(error));
  PgTest::Resume();

  for (int64_t id : confirmed) EXPECT_TRUE(Eventually([&] { return store_->FindRun(id); }));
  EXPECT_EQ(Eventually([&] { return store_->RankOf(listed, Period::All, 1000); }), 1);
  // The five confirmed runs only: the listed one is already judged, and Run(99) was refused while
  // the database was away.
  EXPECT_EQ(Eventually([&] { return store_->QueueDepth(); }), 5);

  // Restarted under the store's feet: its sessions fail once each, then work.
  PgTest::Restart();
  // Created must be true even after retries, so a failed try may not have left the run behind.
  EXPECT_TRUE(Eventually([&] { return store_->AddRun(Run(60)).created; }));
  EXPECT_EQ(Eventually([&] { return store_->QueueDepth(); }), 6);
  EXPECT_TRUE(store_->Ping(error)) << error;
}

// PostgreSQL alone, since these tests stop and restart its server.
INSTANTIATE_TEST_SUITE_P(Engines, StoreFaults, ::testing::Values(Engine::Postgres), EngineName);

// The database file locked by another writer past the busy timeout.
TEST(StoreBusy, SqliteLockedPastItsTimeoutIsUnavailable) {
  char dir[] = "/tmp/zandrok-busy-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string db = std::string(dir) + "/scores.db", error;
  auto store = Store::Open(db, error);
  ASSERT_NE(store, nullptr) << error;
  int64_t id = store->AddRun(StoreTest::Run(1)).id;
  soci::session other(soci::sqlite3, "db=" + db);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and leave
  // the store free to add its run.
  other << "BEGIN IMMEDIATE";
  EXPECT_THROW(store->AddRun(StoreTest::Run(2)), StoreUnavailable);
  EXPECT_TRUE(store->FindRun(id));  // readers go on beside the writer
  other << "ROLLBACK";
  // The same run counts as new, so the refused attempt stored nothing.
  EXPECT_TRUE(store->AddRun(StoreTest::Run(2)).created);
  std::filesystem::remove_all(dir);
}

}  // namespace

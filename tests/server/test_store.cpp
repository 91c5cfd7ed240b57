// The store's schema, runs and seeds, on SQLite and on PostgreSQL.
#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>
#include <sys/stat.h>

#include <thread>

#include "server/store_db.h"
#include "tests/server/store_fixture.h"

// Runs a Store through its public calls and checks what it keeps: schema version, runs, seeds,
// deletions and hidden runs. The StoreTest cases run once per engine through the instantiation
// below them, while the StoreOpen case stands apart and tries addresses that must fail to open.
// The fixture holds the store and the address of its database. RawSession opens a connection of
// its own to that database, so a test can write rows past the store; it stays outside the unnamed
// namespace because the tables test calls it too.
std::unique_ptr<soci::session> RawSession(const std::string& db) {
  store::Target target;
  std::string error;
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which this return type does
  // not allow.
  EXPECT_TRUE(store::ParseTarget(db, target, error)) << error;
  if (target.dialect == &store::kSqlite)
    return std::make_unique<soci::session>(soci::sqlite3, target.connect);
  return std::make_unique<soci::session>(soci::postgresql, target.connect);
}

namespace {

TEST_P(StoreTest, MigratesOnceAndRefusesANewerSchema) {
  EXPECT_EQ(store_->SchemaVersion(), 1);
  std::string error;
  EXPECT_TRUE(store_->Ping(error)) << error;
  // The first store is closed before the next one opens, so the version checked below is read from
  // the database and not from memory.
  store_.reset();
  store_ = Reopen();  // the migrations already applied are not applied again
  ASSERT_NE(store_, nullptr);
  EXPECT_EQ(store_->SchemaVersion(), 1);

  *RawSession(db_) << "INSERT INTO schema_migrations (version, applied_at) VALUES (5, 0)";
  // The row planted above makes the recorded version 5 against a known 1, so Open must give null
  // and fill error instead of working on tables it does not know.
  EXPECT_EQ(Store::Open(db_, error), nullptr);
  EXPECT_EQ(error,
            "the database's schema is version 5; this server knows up to 1: upgrade the server");
}

TEST_P(StoreTest, KeepsARunAsSent) {
  NewRun sent = Run(7);
  auto added = store_->AddRun(sent);
  EXPECT_TRUE(added.created);
  auto run = store_->FindRun(added.id);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->status, RunStatus::Queued);
  // The fixture derives these values from the run's number: 7 gives SENT7, hash7, seed 7 and end
  // tick 1000 + 7.
  EXPECT_EQ(run->name, "SENT7");
  EXPECT_TRUE(run->bound);
  EXPECT_EQ(run->token_hash, "tok");
  EXPECT_EQ(run->seed, 7);
  EXPECT_EQ(run->end_tick, 1007);
  EXPECT_EQ(run->client_version, "1.2.3");
  EXPECT_EQ(run->client_system, "linux");
  EXPECT_EQ(run->recording_hash, "hash7");
  EXPECT_EQ(run->submitted_at, 1000);
  // Zero stands for "no verdict yet".
  EXPECT_EQ(run->judged_at, 0);
  EXPECT_FALSE(run->hidden);
  EXPECT_EQ(store_->Recording(added.id), sent.recording);
  EXPECT_FALSE(store_->FindRun(added.id + 1));
  EXPECT_FALSE(store_->Recording(added.id + 1));
  // An empty token makes an unbound run. The number 8 matters: Run(7)'s recording is already
  // stored.
  EXPECT_FALSE(store_->FindRun(store_->AddRun(Run(8, "")).id)->bound);
}

TEST_P(StoreTest, TheSameRecordingTwiceIsOneRun) {
  auto first = store_->AddRun(Run(1));
  auto again = store_->AddRun(Run(1));
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.id, first.id);
  EXPECT_EQ(store_->QueueDepth(), 1);

  // Many identical submissions at once, beside other runs: one of them is new.
  constexpr int kThreads = 8;
  // Sized before the threads start, so each writes only its own two slots (thread 3 has 6 and 7)
  // and no lock is needed.
  std::vector<Store::Added> answers(kThreads * 2);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      answers[2 * t] = store_->AddRun(Run(2));
      answers[2 * t + 1] = store_->AddRun(Run(100 + t));
    });
  for (auto& t : threads) t.join();
  int created = 0;
  for (int t = 0; t < kThreads; ++t) {
    // Adds a bool as 0 or 1. Which thread wins is open, so only the sum is checked, and all must
    // get the same id.
    created += answers[2 * t].created;
    EXPECT_EQ(answers[2 * t].id, answers[0].id);
    EXPECT_TRUE(answers[2 * t + 1].created);
  }
  EXPECT_EQ(created, 1);
  // Run(1), Run(2) and the eight runs 100 to 107 make ten.
  EXPECT_EQ(store_->QueueDepth(), 2 + kThreads);
}

TEST_P(StoreTest, KeepsSeedsByTheirTokensHash) {
  store_->AddSeed({"abc", 42, 100, 200});
  auto seed = store_->FindSeed("abc");
  ASSERT_TRUE(seed);
  EXPECT_EQ(seed->seed, 42);
  EXPECT_EQ(seed->issued_at, 100);
  EXPECT_EQ(seed->expires_at, 200);
  EXPECT_FALSE(store_->FindSeed("abd"));
  // Taken as plain text this matches no hash; pasted into the query it would match the stored row.
  EXPECT_FALSE(store_->FindSeed("' OR 1=1 --"));
}

TEST_P(StoreTest, DeletesOnlyWithItsToken) {
  int64_t kept = Listed(Run(1), 500, 5000);
  int64_t gone = Listed(Run(2), 900, 5000);
  // A wrong token, an empty one and an unknown id must all be refused and change nothing, as the
  // rank of 2 below confirms: 500 still stands behind 900.
  EXPECT_FALSE(store_->DeleteRun(gone, "del1"));
  EXPECT_FALSE(store_->DeleteRun(gone, ""));
  EXPECT_FALSE(store_->DeleteRun(gone + 100, "del2"));
  EXPECT_TRUE(store_->FindRun(gone));
  EXPECT_EQ(store_->RankOf(kept, Period::All, 5000), 2);

  EXPECT_TRUE(store_->DeleteRun(gone, "del2"));
  EXPECT_FALSE(store_->FindRun(gone));
  EXPECT_FALSE(store_->Recording(gone));
  // A deleted run cannot be deleted twice, even with the right token.
  EXPECT_FALSE(store_->DeleteRun(gone, "del2"));
  EXPECT_EQ(store_->RankOf(kept, Period::All, 5000), 1);
  EXPECT_EQ(store_->TableSize({}, 5000), 1);
  // Its token still knows the game was sent.
  auto of_token = store_->RunsOfToken("tok");
  ASSERT_EQ(of_token.size(), 2u);
  EXPECT_TRUE(of_token[1].deleted);
  EXPECT_EQ(of_token[1].game_number, 1);

  // A queued run leaves the queue with it.
  int64_t queued = store_->AddRun(Run(3)).id;
  EXPECT_TRUE(store_->DeleteRun(queued, "del3"));
  EXPECT_EQ(store_->QueueDepth(), 0);
  EXPECT_FALSE(store_->ClaimRun("v", 60, 6000));
}

TEST_P(StoreTest, AHiddenRunLeavesTheTables) {
  int64_t top = Listed(Run(1), 900, 5000);
  int64_t second = Listed(Run(2), 500, 5000);
  EXPECT_TRUE(store_->HideRun(top));
  EXPECT_FALSE(store_->HideRun(top + 100));
  EXPECT_TRUE(store_->FindRun(top)->hidden);
  EXPECT_FALSE(store_->RankOf(top, Period::All, 5000));
  EXPECT_EQ(store_->RankOf(second, Period::All, 5000), 1);
  auto table = store_->Scores({}, 10, std::nullopt, 5000);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].id, second);
  // A hidden run has no neighbours, although another run is still listed and FindRun still returns
  // this one.
  EXPECT_TRUE(store_->Around(top, 2, Period::All, 5000).empty());
  // A second store on the same database (another server) sees the same.
  auto other = Reopen();
  EXPECT_EQ(other->RankOf(second, Period::All, 5000), 1);
  EXPECT_EQ(other->TableSize({}, 5000), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

TEST(StoreOpen, RefusesWhatItCannotOpenInOneLine) {
  // A writable array, because mkdtemp replaces the X's in place.
  char dir[] = "/tmp/zandrok-open-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string base = dir;
  struct Case {
    std::string db, error_has;
  } cases[] = {
      {"mysql://localhost/scores", "--db"},
      {"", "--db"},
      {"postgresql://postgres@127.0.0.1:1/none", "127.0.0.1"},
      {base, "unable to open"},  // a folder, not a file
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Store::Open(c.db, error), nullptr) << c.db;
    EXPECT_NE(error.find(c.error_has), std::string::npos) << c.db << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  // Missing folders are made, for the server alone.
  std::string error;
  EXPECT_NE(Store::Open("sqlite:" + base + "/a/b/scores.db", error), nullptr) << error;
  // The word struct is required: the function of the same name hides the type.
  struct stat st {};
  ASSERT_EQ(stat((base + "/a").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: all for the owner, none for
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::filesystem::remove_all(base);
}

}  // namespace

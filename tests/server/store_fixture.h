// A store of its own for each test, on SQLite (a file in a fresh folder) or
// on the test binary's PostgreSQL (a fresh database), and runs to fill it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "server/store.h"
#include "tests/server/pg_fixture.h"

namespace soci {
class session;
}

enum class Engine { Sqlite, Postgres };

// A session beside the store's, to change the database behind its back
// (defined in test_store.cpp).
std::unique_ptr<soci::session> RawSession(const std::string& db);

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

class StoreTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Sqlite) {
      char dir[] = "/tmp/zandrok-store-XXXXXX";
      ASSERT_NE(mkdtemp(dir), nullptr);
      dir_ = dir;
      db_ = dir_ + "/scores.db";
    } else {
      db_ = PgTest::FreshDatabase();
      ASSERT_FALSE(db_.empty());
    }
    store_ = Reopen();
    ASSERT_NE(store_, nullptr);
  }
  void TearDown() override {
    store_.reset();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

 public:
  std::unique_ptr<Store> Reopen() {
    std::string error;
    auto store = Store::Open(db_, error);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }

  // A run told apart by n; bound to `token` unless it is "".
  static NewRun Run(int n, const std::string& token = "tok") {
    NewRun run;
    run.recording = "rules 1\nseed " + std::to_string(n) + "\n10 down fire\n" +
                    std::to_string(1000 + n) + " end\n";
    run.recording_hash = "hash" + std::to_string(n);
    run.end_tick = 1000 + n;
    run.name_sent = "SENT" + std::to_string(n);
    run.client_version = "1.2.3";
    run.client_system = "linux";
    run.token_hash = token;
    run.seed = n;
    run.delete_token_hash = "del" + std::to_string(n);
    run.submitted_at = 1000;
    return run;
  }

  // Stores the run and judges it verified with the score at `judged_at`.
  int64_t Listed(const NewRun& run, int64_t score, int64_t judged_at, int start_level = 1) {
    int64_t id = store_->AddRun(run).id;
    auto claim = store_->ClaimRun("judge", 60, judged_at);
    EXPECT_TRUE(claim && claim->run_id == id);
    Verdict v;
    v.verified = true;
    v.score = score;
    v.level = 3;
    v.start_level = start_level;
    v.name = "NAME" + std::to_string(id);
    v.game_number = 1;
    EXPECT_TRUE(store_->FinishRun(id, "judge", v, judged_at));
    return id;
  }

  std::string dir_, db_;
  std::unique_ptr<Store> store_;
};

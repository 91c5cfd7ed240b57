// The store's benchmarks, run by hand (bench/store-growth.sh runs them on
// SQLite and on a throwaway PostgreSQL):
//   zandrok_bench_store growth DB_SMALL DB_LARGE   the tables at 1,000 and
//       1,000,000 verified runs: the top 100, a run's page (its run and rank)
//       and its neighbours, for a run mid-table and one at the bottom
//   zandrok_bench_store adds DB [THREADS] [RUNS]   AddRun with 20 KB recordings
// DB is a SQLite file or a postgresql:// URL to an empty database.
#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "server/store.h"
#include "server/store_db.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int64_t kNow = 1799236800;  // the runs are judged over the year before

std::unique_ptr<Store> OpenOrDie(const std::string& db) {
  std::string error;
  auto store = Store::Open(db, error);
  if (!store) {
    std::fprintf(stderr, "%s: %s\n", db.c_str(), error.c_str());
    std::exit(2);
  }
  return store;
}

// Fills the runs table with n verified runs straight in SQL (random scores
// with many ties, judged over a year): far quicker than through the queue.
void Fill(const std::string& db, int64_t n) {
  OpenOrDie(db);  // the schema
  store::Target target;
  std::string error;
  store::ParseTarget(db, target, error);
  bool pg = target.dialect == &store::kPostgres;
  soci::session sql;
  if (pg)
    sql.open(soci::postgresql, target.connect);
  else
    sql.open(soci::sqlite3, target.connect);
  const char* columns =
      "INSERT INTO runs (status, name, name_sent, bound, token_hash, seed, end_tick,"
      " client_version, client_system, recording_hash, delete_token_hash, submitted_at,"
      " recording, score, level, start_level, judged_at, game_number, judged_day) ";
  long long count = n, year = 365 * 86400, start = kNow - 365 * 86400;
  sql << "BEGIN";
  if (pg) {
    sql << std::string(columns) +
               "SELECT 2, 'RUN', 'RUN', 1, 't' || g, g, 1000, '1', 'linux', 'h' || g, 'd', 0, 'x',"
               " floor(random() * 200000)::bigint * 5, 7, 1,"
               " j, 1, j / 86400 FROM (SELECT g, :start + floor(random() * :year)::bigint AS j"
               " FROM generate_series(1, :n) g) s",
        soci::use(start), soci::use(year), soci::use(count);
  } else {
    sql << std::string(
               "WITH RECURSIVE g(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM g"
               " WHERE x < :n) ") +
               columns +
               "SELECT 2, 'RUN', 'RUN', 1, 't' || x, x, 1000, '1', 'linux', 'h' || x, 'd', 0, 'x',"
               " (abs(random()) % 200000) * 5, 7, 1, j, 1, j / 86400 FROM (SELECT x,"
               " :start + abs(random()) % :year AS j FROM g)",
        soci::use(count), soci::use(start), soci::use(year);
  }
  sql << "COMMIT";
  sql << "ANALYZE";
}

// Microseconds per call: the median of several rounds.
double Time(const std::function<void()>& fn, int calls = 200) {
  fn();  // warm
  std::vector<double> rounds;
  for (int r = 0; r < 7; ++r) {
    auto t0 = Clock::now();
    for (int i = 0; i < calls; ++i) fn();
    rounds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / calls);
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[rounds.size() / 2];
}

struct Figures {
  std::vector<std::pair<std::string, double>> rows;
};

Figures Measure(const std::string& db) {
  auto t0 = Clock::now();
  auto store = OpenOrDie(db);  // a fresh store: its rank cache loads here
  double load = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  int64_t size = store->TableSize({}, kNow);
  // The runs at the middle and the bottom of the table.
  std::optional<Cursor> mid_cursor;
  int64_t mid = 0, bottom = 0;
  {
    // Walk there by cursor once (not timed).
    std::optional<Cursor> c;
    int64_t seen = 0;
    while (true) {
      auto p = store->Scores({}, 500, c, kNow);
      if (p.empty()) break;
      for (const ScoreEntry& e : p) {
        ++seen;
        if (seen == size / 2) mid = e.id, mid_cursor = Cursor{e.score, e.judged_at, e.id};
        bottom = e.id;
      }
      c = Cursor{p.back().score, p.back().judged_at, p.back().id};
    }
  }
  Figures f;
  f.rows.push_back({"runs in the table", static_cast<double>(size)});
  f.rows.push_back({"open (the ranks read), ms", load});
  f.rows.push_back({"top 100, us", Time([&] { store->Scores({}, 100, std::nullopt, kNow); })});
  f.rows.push_back(
      {"page of 100 after mid, us", Time([&] { store->Scores({}, 100, mid_cursor, kNow); })});
  f.rows.push_back({"run page (find+rank) mid, us", Time([&] {
                      store->FindRun(mid);
                      store->RankOf(mid, Period::All, kNow);
                    })});
  f.rows.push_back({"run page (find+rank) bottom, us", Time([&] {
                      store->FindRun(bottom);
                      store->RankOf(bottom, Period::All, kNow);
                    })});
  f.rows.push_back({"around mid (5), us", Time([&] { store->Around(mid, 5, Period::All, kNow); })});
  f.rows.push_back(
      {"around bottom (5), us", Time([&] { store->Around(bottom, 5, Period::All, kNow); })});
  f.rows.push_back({"day top 100, us", Time([&] {
                      store->Scores({Period::Day, 1, true}, 100, std::nullopt, kNow);
                    })});
  f.rows.push_back({"week top 100, us", Time([&] {
                      store->Scores({Period::Week, 1, true}, 100, std::nullopt, kNow);
                    })});
  return f;
}

int Growth(const std::string& small, const std::string& large) {
  Fill(small, 1000);
  Fill(large, 1000000);
  Figures a = Measure(small), b = Measure(large);
  std::printf("%-34s %12s %12s %7s\n", "", "1,000", "1,000,000", "ratio");
  for (std::size_t i = 0; i < a.rows.size(); ++i)
    std::printf("%-34s %12.1f %12.1f %7.2f\n", a.rows[i].first.c_str(), a.rows[i].second,
                b.rows[i].second, b.rows[i].second / a.rows[i].second);
  return 0;
}

int Adds(const std::string& db, int threads, int runs) {
  auto store = OpenOrDie(db);
  std::string recording = "rules 1\nseed 1\n";
  for (int tick = 1; recording.size() < 20000; tick += 7)
    recording += std::to_string(tick) + (tick % 2 ? " down fire\n" : " up fire\n");
  std::atomic<int> next{0};
  auto t0 = Clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (int i; (i = next++) < runs;) {
        NewRun run;
        run.recording = recording;
        run.recording_hash = "bench" + std::to_string(i);
        run.end_tick = 5000;
        run.name_sent = "BENCH";
        run.client_version = "1";
        run.client_system = "linux";
        run.token_hash = "tok" + std::to_string(i);
        run.delete_token_hash = "d";
        run.submitted_at = kNow;
        store->AddRun(run);
      }
    });
  for (auto& t : pool) t.join();
  double s = std::chrono::duration<double>(Clock::now() - t0).count();
  std::printf("%s: %d runs of %zu bytes by %d threads: %.0f per second\n",
              db.find("://") == std::string::npos ? "sqlite" : "postgresql", runs, recording.size(),
              threads, runs / s);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "";
  if (what == "growth" && argc == 4) return Growth(argv[2], argv[3]);
  if (what == "adds" && argc >= 3)
    return Adds(argv[2], argc > 3 ? std::atoi(argv[3]) : 16, argc > 4 ? std::atoi(argv[4]) : 20000);
  std::fprintf(stderr, "usage: %s growth DB_SMALL DB_LARGE | adds DB [THREADS] [RUNS]\n", argv[0]);
  return 2;
}

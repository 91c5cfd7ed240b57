// The store's tables: periods, start levels, bound or not, ranks with equal
// scores, pages by cursor and a run's neighbours, on SQLite and PostgreSQL.
#include <soci/soci.h>

#include "tests/server/store_fixture.h"

namespace {

constexpr int64_t kNow = 1799236800;     // Wednesday 6 January 2027, 12:00 UTC
constexpr int64_t kToday = 1799193600;   // 00:00 that day
constexpr int64_t kMonday = 1799020800;  // 00:00 on its Monday
constexpr int64_t kHour = 3600;

std::vector<int64_t> Ids(const std::vector<ScoreEntry>& entries) {
  std::vector<int64_t> ids;
  for (const ScoreEntry& e : entries) ids.push_back(e.id);
  return ids;
}
std::vector<int64_t> Ranks(const std::vector<ScoreEntry>& entries) {
  std::vector<int64_t> ranks;
  for (const ScoreEntry& e : entries) ranks.push_back(e.rank);
  return ranks;
}

using StoreTables = StoreTest;

TEST_P(StoreTables, ListsEachPeriodAndTableApart) {
  int64_t last_week = Listed(Run(1), 900, kMonday - kHour);
  int64_t monday = Listed(Run(2), 500, kMonday + kHour);
  int64_t today = Listed(Run(3), 500, kToday + kHour);
  int64_t today_later_id = Listed(Run(4), 500, kToday + kHour);  // ties with the one before
  int64_t level5 = Listed(Run(5), 700, kToday, 5);
  int64_t unbound = Listed(Run(6, ""), 800, kToday);
  store_->AddRun(Run(7));  // queued: in no table

  struct Case {
    TableKey key;
    std::vector<int64_t> ids;
  } cases[] = {
      {{Period::All, 1, true}, {last_week, monday, today, today_later_id}},
      {{Period::Week, 1, true}, {monday, today, today_later_id}},
      {{Period::Day, 1, true}, {today, today_later_id}},
      {{Period::All, 5, true}, {level5}},
      {{Period::Day, 5, true}, {level5}},
      {{Period::All, 1, false}, {unbound}},
      {{Period::All, 2, true}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "period " << int(c.key.period) << " level "
                                    << c.key.start_level << " bound " << c.key.bound);
    auto entries = store_->Scores(c.key, 100, std::nullopt, kNow);
    EXPECT_EQ(Ids(entries), c.ids);
    EXPECT_EQ(store_->TableSize(c.key, kNow), static_cast<int64_t>(c.ids.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].rank, static_cast<int64_t>(i + 1));
      EXPECT_EQ(store_->RankOf(entries[i].id, c.key.period, kNow), entries[i].rank);
      EXPECT_EQ(entries[i].start_level, c.key.start_level);
      EXPECT_EQ(entries[i].bound, c.key.bound);
    }
  }
  auto top = store_->Scores({}, 1, std::nullopt, kNow);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].name, "NAME" + std::to_string(last_week));
  EXPECT_EQ(top[0].score, 900);
  EXPECT_EQ(top[0].level, 3);
  EXPECT_EQ(top[0].judged_at, kMonday - kHour);
  EXPECT_EQ(top[0].client_system, "linux");
  EXPECT_FALSE(store_->RankOf(last_week, Period::Week, kNow));
  EXPECT_FALSE(store_->RankOf(monday, Period::Day, kNow));
  EXPECT_EQ(store_->RankOf(unbound, Period::Day, kNow), 1);
}

// Runs in groups of equal scores, some judged at the same second, over the
// three days of this week up to today.
std::vector<int64_t> FillTies(StoreTest& t, int count) {
  std::vector<int64_t> ids;
  for (int i = 0; i < count; ++i)
    ids.push_back(
        t.Listed(StoreTest::Run(i), 100 * (3 - i % 3), kMonday + (i % 7 % 3) * 86400 + i / 4));
  return ids;
}

TEST_P(StoreTables, PagesByCursorWithEqualScores) {
  FillTies(*this, 23);
  auto all = store_->Scores({}, 100, std::nullopt, kNow);
  ASSERT_EQ(all.size(), 23u);
  for (std::size_t i = 1; i < all.size(); ++i) {
    const ScoreEntry &a = all[i - 1], &b = all[i];
    EXPECT_TRUE(a.score > b.score ||
                (a.score == b.score &&
                 (a.judged_at < b.judged_at || (a.judged_at == b.judged_at && a.id < b.id))))
        << i;
  }
  EXPECT_EQ(store_->TableSize({Period::Week, 1, true}, kNow), 23);
  EXPECT_EQ(store_->TableSize({Period::Day, 1, true}, kNow), 6);
  for (Period period : {Period::All, Period::Week, Period::Day}) {
    SCOPED_TRACE(static_cast<int>(period));
    auto whole = store_->Scores({period, 1, true}, 100, std::nullopt, kNow);
    for (const ScoreEntry& e : whole) EXPECT_EQ(store_->RankOf(e.id, period, kNow), e.rank);
    std::vector<ScoreEntry> paged;
    std::optional<Cursor> cursor;
    for (;;) {
      auto page = store_->Scores({period, 1, true}, 4, cursor, kNow);
      if (page.empty()) break;
      paged.insert(paged.end(), page.begin(), page.end());
      cursor = Cursor{page.back().score, page.back().judged_at, page.back().id};
    }
    EXPECT_EQ(Ids(paged), Ids(whole));
    EXPECT_EQ(Ranks(paged), Ranks(whole));
    if (period == Period::Week) {
      EXPECT_EQ(Ids(whole), Ids(all));
    }
  }
  EXPECT_TRUE(store_->Scores({}, 0, std::nullopt, kNow).empty());
}

TEST_P(StoreTables, ShowsARunsNeighbours) {
  FillTies(*this, 9);
  auto all = store_->Scores({}, 100, std::nullopt, kNow);
  ASSERT_EQ(all.size(), 9u);
  const std::vector<int64_t> ids = Ids(all);
  auto slice = [&](std::size_t from, std::size_t to) {
    return std::vector<int64_t>(ids.begin() + from, ids.begin() + to);
  };
  struct Case {
    std::size_t at;
    int radius;
    std::size_t from, to;
  } cases[] = {{0, 2, 0, 3}, {4, 2, 2, 7}, {8, 3, 5, 9}, {4, 0, 4, 5}, {4, 50, 0, 9}};
  for (const Case& c : cases) {
    auto around = store_->Around(all[c.at].id, c.radius, Period::All, kNow);
    EXPECT_EQ(Ids(around), slice(c.from, c.to)) << c.at << " radius " << c.radius;
    for (const ScoreEntry& e : around) EXPECT_EQ(e.rank, store_->RankOf(e.id, Period::All, kNow));
  }
  EXPECT_EQ(store_->Around(all[4].id, 1, Period::All, kNow)[1].name, all[4].name);
  // The week holds them all, over three days: the same neighbours.
  EXPECT_EQ(Ids(store_->Around(all[4].id, 2, Period::Week, kNow)), slice(2, 7));
  EXPECT_TRUE(store_->Around(all[4].id, 1, Period::Day, kNow + 86400).empty());
  EXPECT_TRUE(store_->Around(9999, 1, Period::All, kNow).empty());
}

TEST_P(StoreTables, AnotherServersVerdictsMoveTheRanks) {
  auto other = Reopen();
  int64_t first = Listed(Run(1), 300, kToday);
  EXPECT_EQ(other->RankOf(first, Period::All, kNow), 1);
  int64_t better = Listed(Run(2), 400, kToday);
  EXPECT_EQ(other->RankOf(first, Period::All, kNow), 2);
  EXPECT_EQ(other->RankOf(better, Period::All, kNow), 1);
  EXPECT_EQ(other->TableSize({}, kNow), 2);
  EXPECT_TRUE(store_->HideRun(better));
  EXPECT_EQ(other->RankOf(first, Period::All, kNow), 1);
}

// More runs than the rank cache reads at a time, both when it loads and
// when it follows the log: written behind the store's back in bulk.
TEST_P(StoreTables, RanksReadInSeveralFetches) {
  constexpr int kRuns = 9000, kLogged = 4500;
  std::vector<long long> ids, scores;
  std::vector<std::string> hashes;
  for (int i = 1; i <= kRuns; ++i) {
    ids.push_back(i);
    scores.push_back(i % 100);
    hashes.push_back("bulk" + std::to_string(i));
  }
  {
    auto sql = RawSession(db_);
    *sql << "BEGIN";
    *sql << "INSERT INTO runs (id, status, name, name_sent, bound, token_hash, seed, end_tick,"
            " client_version, client_system, recording_hash, delete_token_hash, submitted_at,"
            " recording, score, level, start_level, judged_at, judged_day)"
            " VALUES (:id, 2, 'N', 'N', 1, '', 0, 1, '1', 'linux', :h, 'd', 0, 'x', :s, 1, 1,"
            " 100, 0)",
        soci::use(ids), soci::use(hashes), soci::use(scores);
    // The log holds the last half: a store that had read the tables before
    // the first half was written sees only these.
    std::vector<long long> logged(ids.end() - kLogged, ids.end());
    std::vector<long long> logged_scores(scores.end() - kLogged, scores.end());
    *sql << "INSERT INTO rank_log (run_id, op, start_level, bound, score, judged_at)"
            " VALUES (:id, 1, 1, 1, :s, 100)",
        soci::use(logged), soci::use(logged_scores);
    *sql << "COMMIT";
  }
  EXPECT_EQ(store_->TableSize({}, kNow), kLogged);  // followed from the log
  auto fresh = Reopen();                            // loaded from the runs
  EXPECT_EQ(fresh->TableSize({}, kNow), kRuns);
  // Run 99 has the top score 99 and the lowest id among those: first.
  EXPECT_EQ(fresh->RankOf(99, Period::All, kNow), 1);
  // Score 0 is runs 100, 200, ... 9000: the last 90 places, by id.
  EXPECT_EQ(fresh->RankOf(100, Period::All, kNow), kRuns - 89);
  EXPECT_EQ(fresh->RankOf(kRuns, Period::All, kNow), kRuns);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, StoreTables, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

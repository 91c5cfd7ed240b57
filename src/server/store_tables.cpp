// The tables: verified, not hidden runs of one start level, bound or not, in
// their order (score, then judged earlier, then lower id). Pages and
// neighbours are seeks in the table's index; ranks in the all-time tables
// come from the rank cache, ranks in a day's or a week's table from a count
// over that period's stretch of time.
#include <algorithm>
#include <array>

#include "server/store_impl.h"

namespace store {

namespace {

constexpr int kMaxPage = 500;    // entries in one page of a table
constexpr int kMaxRadius = 100;  // neighbours on either side

// The queries, each one literal of the program with its values bound,
// joined at compile time from the pieces below. N is "" or, in a week's
// union of its seven days, the day's digit: SQLite takes placeholders of one
// name for one value, so each day's are named apart (":b" becomes ":b3").
//
// The entries a table is made of.
#define ZANDROK_LISTED(N) \
  " FROM runs WHERE status = 2 AND hidden = 0 AND start_level = :sl" #N " AND bound = :b" #N
#define ZANDROK_ENTRY "SELECT id, name, score, level, start_level, judged_at, client_system"
// A day's runs are one stretch of the day index, in the table's order; a
// week's are seven of them.
#define ZANDROK_ON_DAY(N) " AND judged_day = :day" #N
#define ZANDROK_FROM_DAY " AND judged_day >= :day"
// Relative to a key (score, judged_at, id): the first term is a range the
// index seeks to, the rest sorts out the equal scores.
#define ZANDROK_ANY(N) ""
#define ZANDROK_WORSE(N)                                                                           \
  " AND score <= :s1" #N " AND (score < :s2" #N " OR judged_at > :j1" #N " OR (judged_at = :j2" #N \
  " AND id > :i" #N "))"
#define ZANDROK_BETTER(N)                                                                          \
  " AND score >= :s1" #N " AND (score > :s2" #N " OR judged_at < :j1" #N " OR (judged_at = :j2" #N \
  " AND id < :i" #N "))"
#define ZANDROK_DOWN(N) " ORDER BY score DESC, judged_at, id LIMIT :n" #N
#define ZANDROK_UP(N) " ORDER BY score, judged_at DESC, id DESC LIMIT :n" #N
// A week is read as its seven days, each a short walk in the day index,
// merged: a single walk over the week would visit every run of it.
#define ZANDROK_WEEK_DAY(N, RELATION, ORDER)                                      \
  "SELECT * FROM (" ZANDROK_ENTRY ZANDROK_LISTED(N) ZANDROK_ON_DAY(N) RELATION(N) \
      ORDER(N) ") AS d" #N
#define ZANDROK_WEEK(RELATION, ORDER) \
  ZANDROK_ENTRY " FROM (" ZANDROK_WEEK_DAY(0, RELATION, ORDER)                            \
  " UNION ALL " ZANDROK_WEEK_DAY(1, RELATION, ORDER)                                      \
  " UNION ALL " ZANDROK_WEEK_DAY(2, RELATION, ORDER)                                      \
  " UNION ALL " ZANDROK_WEEK_DAY(3, RELATION, ORDER)                                      \
  " UNION ALL " ZANDROK_WEEK_DAY(4, RELATION, ORDER)                                      \
  " UNION ALL " ZANDROK_WEEK_DAY(5, RELATION, ORDER)                                      \
  " UNION ALL " ZANDROK_WEEK_DAY(6, RELATION, ORDER) ") AS week" ORDER()

// Which entries Entries reads: from the top, those after a key (downwards),
// or those before it (upwards, nearest first).
enum class Walk { Top, Below, Above };

// A period's queries. The all-time tables' counts come from the rank cache.
struct PeriodQueries {
  Period period;
  const char* entries[3];  // by Walk
  const char* size;        // entries in the table
  const char* better;      // entries before a key
};
constexpr std::array<PeriodQueries, 3> kQueries{{
    {Period::All,
     {ZANDROK_ENTRY ZANDROK_LISTED() ZANDROK_DOWN(),
      ZANDROK_ENTRY ZANDROK_LISTED() ZANDROK_WORSE() ZANDROK_DOWN(),
      ZANDROK_ENTRY ZANDROK_LISTED() ZANDROK_BETTER() ZANDROK_UP()},
     nullptr,
     nullptr},
    {Period::Day,
     {ZANDROK_ENTRY ZANDROK_LISTED() ZANDROK_ON_DAY() ZANDROK_DOWN(),
      ZANDROK_ENTRY ZANDROK_LISTED() ZANDROK_ON_DAY() ZANDROK_WORSE() ZANDROK_DOWN(),
      ZANDROK_ENTRY ZANDROK_LISTED() ZANDROK_ON_DAY() ZANDROK_BETTER() ZANDROK_UP()},
     "SELECT COUNT(*)" ZANDROK_LISTED() ZANDROK_ON_DAY(),
     "SELECT COUNT(*)" ZANDROK_LISTED() ZANDROK_ON_DAY() ZANDROK_BETTER()},
    {Period::Week,
     {ZANDROK_WEEK(ZANDROK_ANY, ZANDROK_DOWN), ZANDROK_WEEK(ZANDROK_WORSE, ZANDROK_DOWN),
      ZANDROK_WEEK(ZANDROK_BETTER, ZANDROK_UP)},
     "SELECT COUNT(*)" ZANDROK_LISTED() ZANDROK_FROM_DAY,
     "SELECT COUNT(*)" ZANDROK_LISTED() ZANDROK_FROM_DAY ZANDROK_BETTER()},
}};
static_assert(kQueries.size() == 3);
constexpr bool QueriesInPeriodOrder() {
  for (std::size_t i = 0; i < kQueries.size(); ++i)
    if (kQueries[i].period != static_cast<Period>(i)) return false;
  return true;
}
static_assert(QueriesInPeriodOrder(), "kQueries is indexed by the period");
const PeriodQueries& QueriesOf(Period period) {
  return kQueries[static_cast<std::size_t>(period)];
}

int64_t FirstDay(Period period, int64_t now) {
  return PeriodStart(period, now) / 86400;
}

struct Query {
  const TableKey& key;
  int64_t day;  // the period's first day (unix days)
  Walk walk = Walk::Top;
  RankKey at;  // for Below and Above
  int limit = 0;
};

std::vector<ScoreEntry> Entries(soci::session& sql, const Query& q) {
  std::vector<ScoreEntry> entries;
  if (q.limit <= 0) return entries;
  const int days = q.key.period == Period::Week ? 7 : 1;  // walks, one a day
  // One spare row: SOCI's SQLite backend fetches nothing into vectors of one.
  std::size_t n = static_cast<std::size_t>(q.limit) + 1;
  std::vector<long long> ids(n), scores(n), judged(n);
  std::vector<int> levels(n), starts(n);
  std::vector<std::string> names(n), systems(n);
  int start_level = q.key.start_level, bound = q.key.bound ? 1 : 0;
  soci::statement st(sql);
  st.exchange(soci::into(ids));
  st.exchange(soci::into(names));
  st.exchange(soci::into(scores));
  st.exchange(soci::into(levels));
  st.exchange(soci::into(starts));
  st.exchange(soci::into(judged));
  st.exchange(soci::into(systems));
  int64_t day[7];
  for (int d = 0; d < days; ++d) {
    day[d] = q.day + d;
    st.exchange(soci::use(start_level));
    st.exchange(soci::use(bound));
    if (q.key.period != Period::All) st.exchange(soci::use(day[d]));
    if (q.walk != Walk::Top) {
      st.exchange(soci::use(q.at.score));
      st.exchange(soci::use(q.at.score));
      st.exchange(soci::use(q.at.judged_at));
      st.exchange(soci::use(q.at.judged_at));
      st.exchange(soci::use(q.at.id));
    }
    st.exchange(soci::use(q.limit));
  }
  if (days == 7) st.exchange(soci::use(q.limit));
  st.alloc();
  st.prepare(QueriesOf(q.key.period).entries[static_cast<int>(q.walk)]);
  st.define_and_bind();
  if (!st.execute(true)) return entries;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    ScoreEntry e;
    e.id = ids[i];
    e.name = names[i];
    e.score = scores[i];
    e.level = levels[i];
    e.start_level = starts[i];
    e.bound = q.key.bound;
    e.judged_at = judged[i];
    e.client_system = systems[i];
    entries.push_back(std::move(e));
  }
  return entries;
}

// A run's entry, table and place when it is listed in the period.
struct Listed {
  TableKey key;
  RankKey at;
  ScoreEntry entry;
};
std::optional<Listed> FindListed(soci::session& sql, int64_t id, Period period, int64_t now) {
  Listed l;
  int bound = 0;
  long long score = 0, judged = 0;
  sql << "SELECT name, score, level, start_level, bound, judged_at, client_system FROM runs"
         " WHERE id = :id AND status = 2 AND hidden = 0",
      soci::use(id), soci::into(l.entry.name), soci::into(score), soci::into(l.entry.level),
      soci::into(l.key.start_level), soci::into(bound), soci::into(judged),
      soci::into(l.entry.client_system);
  if (!sql.got_data() || judged < PeriodStart(period, now)) return std::nullopt;
  l.key.period = period;
  l.key.bound = bound != 0;
  l.at = {score, judged, id};
  l.entry.id = id;
  l.entry.score = score;
  l.entry.start_level = l.key.start_level;
  l.entry.bound = l.key.bound;
  l.entry.judged_at = judged;
  return l;
}

}  // namespace

int64_t PeriodStart(Period period, int64_t now) {
  constexpr int64_t kDay = 86400;
  int64_t day = now / kDay;
  switch (period) {
    case Period::All:
      return 0;
    case Period::Day:
      return day * kDay;
    case Period::Week:
      // 1 January 1970 was a Thursday: three days after a Monday.
      return (day - (day + 3) % 7) * kDay;
  }
  return 0;
}

int64_t SqlStore::CountBetter(soci::session& sql, const TableKey& key, const RankKey& at,
                              int64_t now) {
  if (key.period == Period::All) return ranks_.CountBetter(sql, key.start_level, key.bound, at);
  long long count = 0;
  int bound = key.bound ? 1 : 0;
  int64_t day = FirstDay(key.period, now);
  sql << QueriesOf(key.period).better, soci::use(key.start_level), soci::use(bound), soci::use(day),
      soci::use(at.score), soci::use(at.score), soci::use(at.judged_at), soci::use(at.judged_at),
      soci::use(at.id), soci::into(count);
  return count;
}

std::vector<ScoreEntry> SqlStore::Scores(const TableKey& key, int limit,
                                         const std::optional<Cursor>& after, int64_t now) {
  return pool_.With([&](soci::session& sql) {
    Query q{key, FirstDay(key.period, now), Walk::Top, {}, 0};
    q.limit = std::clamp(limit, 0, kMaxPage);
    if (after) {
      q.walk = Walk::Below;
      q.at = {after->score, after->judged_at, after->id};
    }
    std::vector<ScoreEntry> entries = Entries(sql, q);
    if (entries.empty()) return entries;
    const ScoreEntry& first = entries.front();
    int64_t rank =
        after ? CountBetter(sql, key, {first.score, first.judged_at, first.id}, now) + 1 : 1;
    for (ScoreEntry& e : entries) e.rank = rank++;
    return entries;
  });
}

std::optional<int64_t> SqlStore::RankOf(int64_t id, Period period, int64_t now) {
  return pool_.With([&](soci::session& sql) -> std::optional<int64_t> {
    auto listed = FindListed(sql, id, period, now);
    if (!listed) return std::nullopt;
    return CountBetter(sql, listed->key, listed->at, now) + 1;
  });
}

int64_t SqlStore::TableSize(const TableKey& key, int64_t now) {
  return pool_.With([&](soci::session& sql) -> int64_t {
    if (key.period == Period::All) return ranks_.Size(sql, key.start_level, key.bound);
    long long count = 0;
    int bound = key.bound ? 1 : 0;
    int64_t day = FirstDay(key.period, now);
    sql << QueriesOf(key.period).size, soci::use(key.start_level), soci::use(bound), soci::use(day),
        soci::into(count);
    return count;
  });
}

std::vector<ScoreEntry> SqlStore::Around(int64_t id, int radius, Period period, int64_t now) {
  return pool_.With([&](soci::session& sql) {
    std::vector<ScoreEntry> entries;
    auto listed = FindListed(sql, id, period, now);
    if (!listed) return entries;
    int64_t rank = CountBetter(sql, listed->key, listed->at, now) + 1;
    radius = std::clamp(radius, 0, kMaxRadius);
    // Those above, read upwards from the run and turned round, the run,
    // then those below.
    Query q{listed->key, FirstDay(period, now), Walk::Above, listed->at, radius};
    entries = Entries(sql, q);
    std::reverse(entries.begin(), entries.end());
    int64_t first = rank - static_cast<int64_t>(entries.size());
    entries.push_back(listed->entry);
    q.walk = Walk::Below;
    std::vector<ScoreEntry> below = Entries(sql, q);
    entries.insert(entries.end(), below.begin(), below.end());
    for (ScoreEntry& e : entries) e.rank = first++;
    return entries;
  });
}

}  // namespace store

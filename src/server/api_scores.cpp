// The API's tables: a page of a table (by period, start level, bound or
// not), and a run's neighbours in its own table.
#include <ctime>
#include <nlohmann/json.hpp>

#include "server/api.h"

using nlohmann::json;

namespace {

constexpr int kMaxLimit = 100;
constexpr int kAroundRadius = 5;
constexpr int kMaxStartLevel = 25;

std::optional<Period> ParsePeriod(const std::string& text) {
  if (text.empty() || text == "all") return Period::All;
  if (text == "day") return Period::Day;
  if (text == "week") return Period::Week;
  return std::nullopt;
}

// A whole number within [lo, hi], or `fallback` when absent; nullopt when malformed.
std::optional<int64_t> Number(const std::string& text, int64_t fallback, int64_t lo, int64_t hi) {
  // Absent and empty are the same here, so "limit=" gives the fallback. It is returned without a
  // range check, which ParseCursor relies on.
  if (text.empty()) return fallback;
  if (text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int64_t v = std::stoll(text);
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

// The cursor is the last entry's place ("SCORE.JUDGED.ID"): opaque to the
// client, read back strictly.
std::string CursorText(const ScoreEntry& e) {
  return std::to_string(e.score) + "." + std::to_string(e.judged_at) + "." + std::to_string(e.id);
}

std::optional<Cursor> ParseCursor(const std::string& text) {
  Cursor c;
  int64_t* parts[3] = {&c.score, &c.judged_at, &c.id};
  size_t pos = 0;
  // "5200.1700000000.42" is cut at its two dots. The third part takes all the rest, so a further
  // dot makes it fail as a number. An empty part comes back as the fallback -1 and is refused.
  for (int i = 0; i < 3; ++i) {
    const auto dot = i < 2 ? text.find('.', pos) : text.size();
    if (dot == std::string::npos) return std::nullopt;
    const auto v = Number(text.substr(pos, dot - pos), -1, 0, INT64_MAX / 2);
    if (!v || *v < 0) return std::nullopt;
    *parts[i] = *v;
    pos = dot + 1;
  }
  return c;
}

std::string Date(int64_t unix_seconds) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  // The date is in UTC and does not depend on the server's time zone. gmtime_r fills the caller's
  // own tm, where gmtime would share one between threads.
  gmtime_r(&t, &tm);
  char out[16];
  std::strftime(out, sizeof out, "%Y-%m-%d", &tm);
  return out;
}

json Entries(const std::vector<ScoreEntry>& entries) {
  json out = json::array();
  for (const auto& e : entries)
    out.push_back({{"rank", e.rank},
                   {"id", e.id},
                   {"name", e.name},
                   {"score", e.score},
                   {"level", e.level},
                   {"start_level", e.start_level},
                   {"date", Date(e.judged_at)},
                   {"system", e.client_system}});
  return out;
}

}  // namespace

void Api::ForgetTables() {
  // Callers must not hold tables_mutex_, which one thread cannot lock twice.
  std::lock_guard lock(tables_mutex_);
  tables_.clear();
}

// Answers from a table kept in this same second, else asks the store and keeps the result. The
// query as sent is the key, so the same parameters in another order make a separate entry. Refused
// queries return before anything is kept.
HttpResponse Api::GetScores(std::string_view query) {
  const int64_t now = now_();
  const std::string key(query);
  std::shared_ptr<const std::string> kept;
  {
    // Copying the shared_ptr under the lock keeps the body alive if another thread clears the map
    // while the answer is in use. The store is asked without the lock.
    std::lock_guard lock(tables_mutex_);
    const auto it = tables_.find(key);
    if (it != tables_.end() && it->second.at == now) kept = it->second.body;
  }
  if (kept) {
    HttpResponse r;
    r.shared_body = std::move(kept);
    return r;
  }
  const auto period = ParsePeriod(QueryValue(query, "period"));
  const auto limit = Number(QueryValue(query, "limit"), kMaxLimit, 1, kMaxLimit);
  const auto start_level = Number(QueryValue(query, "start_level"), 1, 1, kMaxStartLevel);
  const std::string bound = QueryValue(query, "bound"), cursor_text = QueryValue(query, "cursor");
  if (!period) return ApiError(400, "period must be all, day or week");
  if (!limit) return ApiError(400, "limit must be 1 to 100");
  if (!start_level) return ApiError(400, "start_level must be 1 to 25");
  if (!bound.empty() && bound != "true" && bound != "false")
    return ApiError(400, "bound must be true or false");
  std::optional<Cursor> after;
  if (!cursor_text.empty() && !(after = ParseCursor(cursor_text)))
    return ApiError(400, "this cursor is not one this server gave");

  // With no bound in the query the table is that of the bound runs; only "false" selects the
  // other.
  const TableKey table{*period, static_cast<int>(*start_level), bound != "false"};
  const auto entries = store_.Scores(table, static_cast<int>(*limit), after, now);
  json next = nullptr;
  // A full page may be the last: with 100 entries and a limit of 50 the second page still gives a
  // cursor, and the third is empty with a null next. The limit is at least 1, so back() has an
  // entry.
  if (static_cast<int64_t>(entries.size()) == *limit) next = CursorText(entries.back());
  HttpResponse r;
  r.body = json{{"entries", Entries(entries)}, {"next", next}}.dump();
  std::lock_guard lock(tables_mutex_);
  if (tables_.size() > 1000) tables_.clear();  // any query is a key: keep the map bounded
  tables_[key] = {now, std::make_shared<const std::string>(r.body)};
  return r;
}

HttpResponse Api::GetAround(int64_t id, std::string_view query) {
  const auto period = ParsePeriod(QueryValue(query, "period"));
  if (!period) return ApiError(400, "period must be all, day or week");
  const auto run = store_.FindRun(id);
  // A run still queued is refused like an unknown one, before the store is asked for neighbours.
  if (!run || run->hidden || run->status != RunStatus::Verified)
    return ApiError(404, "there is no such run in the tables");
  const auto entries = store_.Around(id, kAroundRadius, *period, now_());
  HttpResponse r;
  r.body = json{{"entries", Entries(entries)}, {"next", nullptr}}.dump();
  return r;
}

// The store over SOCI: one class for both engines, its methods in three files
// by job (store.cpp: opening, seeds and runs; store_queue.cpp: the
// verification queue; store_tables.cpp: the tables and ranks).
#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

#include "server/store.h"
#include "server/store_db.h"
#include "server/store_ranks.h"

namespace store {

// Run status as stored (the numbers are the schema's; never reorder).
inline int StatusCode(RunStatus s) {
  return static_cast<int>(s);
}

// Reads a whole-number column whatever type the engine reports for it.
long long Int(const soci::row& row, std::size_t i);
std::string Text(const soci::row& row, std::size_t i);

// A run from a row of the columns FindRun and RunsOfToken read (store.cpp).
RunRecord RunFromRow(const soci::row& row);

// Unix seconds at which the period began (UTC).
int64_t PeriodStart(Period period, int64_t now);

// The numbered migrations; Open applies those the database has not had.
int KnownSchemaVersion();
bool Migrate(soci::session& sql, const Dialect& dialect, std::string& error);

class SqlStore final : public Store {
 public:
  SqlStore(Target target, int sessions) : pool_(std::move(target), sessions) {}
  Pool& pool() { return pool_; }
  void WarmRanks();

  int SchemaVersion() override;
  bool Ping(std::string& error) override;
  void AddSeed(const SeedRecord& seed) override;
  std::optional<SeedRecord> FindSeed(const std::string& token_hash) override;
  Added AddRun(const NewRun& run) override;
  std::optional<RunRecord> FindRun(int64_t id) override;
  std::optional<std::string> Recording(int64_t id) override;
  std::vector<RunRecord> RunsOfToken(const std::string& token_hash) override;
  bool DeleteRun(int64_t id, const std::string& delete_token_hash) override;
  bool HideRun(int64_t id) override;

  std::vector<ScoreEntry> Scores(const TableKey& key, int limit, const std::optional<Cursor>& after,
                                 int64_t now) override;
  std::optional<int64_t> RankOf(int64_t id, Period period, int64_t now) override;
  int64_t TableSize(const TableKey& key, int64_t now) override;
  std::vector<ScoreEntry> Around(int64_t id, int radius, Period period, int64_t now) override;

  std::optional<Claim> ClaimRun(const std::string& verifier, int lease_seconds,
                                int64_t now) override;
  bool FinishRun(int64_t run_id, const std::string& verifier, const Verdict& verdict,
                 int64_t now) override;
  void ReleaseRun(int64_t run_id, const std::string& verifier) override;
  int64_t QueueDepth() override;

 private:
  // AddRun's group commit: callers that arrive while batches are being
  // written (as many at once as the engine takes) wait and go into the next
  // one, written in one transaction by whichever of them comes first; each
  // is answered after that commit.
  struct PendingAdd {
    const NewRun* run;
    Added added;
    std::exception_ptr error;
    bool done = false;
  };
  void WriteBatch(const std::vector<PendingAdd*>& batch);
  void WriteRuns(soci::session& sql, const std::vector<PendingAdd*>& batch);
  // Takes a verified run off its table (hidden or deleted), in tx.
  void LogRemoval(soci::session& sql, int64_t id);
  // How many entries of the table rank above the key (for the period).
  int64_t CountBetter(soci::session& sql, const TableKey& key, const RankKey& at, int64_t now);

  Pool pool_;
  RankCache ranks_;
  std::mutex add_mutex_;
  std::condition_variable add_done_;
  std::vector<PendingAdd*> add_waiting_;
  int add_writers_ = 0;
};

}  // namespace store

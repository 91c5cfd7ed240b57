// The scores server's storage: runs, their verdicts and recordings, the seeds
// handed out for bound sessions, the verification queue. One code path over
// SOCI for SQLite (a file, WAL) and PostgreSQL; what differs between the two
// engines (table definitions, the queue's claim) is in a small dialect table.
//
// Every method that writes has committed its transaction when it returns, so
// whatever the API confirms survives a killed process. A method that cannot
// reach the database throws StoreUnavailable; the API answers 503 then, and
// the store makes its connection anew on a later call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The database is away (connection lost, locked past the busy timeout, ...).
struct StoreUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class RunStatus { Queued, Verifying, Verified, Rejected };
const char* RunStatusName(RunStatus s);  // "queued", "verifying", "verified", "rejected"

// A run as the API stores it when it is submitted.
struct NewRun {
  std::string recording;       // the script text, as checked and stored
  std::string recording_hash;  // hex SHA-256 of recording: the same run sent again
  int64_t end_tick = 0;
  std::string name_sent;       // already checked against the name entry's rule
  std::string client_version, client_system;
  std::string token_hash;      // hex SHA-256 of the token line's value; "" when unbound
  int64_t seed = 0;
  std::string delete_token_hash;  // hex SHA-256 of the deletion token handed back
  int64_t submitted_at = 0;       // unix seconds
};

struct RunRecord {
  int64_t id = 0;
  RunStatus status = RunStatus::Queued;
  std::string reason;  // rejected: one line a player understands
  int64_t score = 0;
  int level = 0;
  int start_level = 1;
  std::string name;  // the verified name; until then the name sent
  bool bound = false;
  std::string token_hash;
  int64_t seed = 0;
  int64_t end_tick = 0;
  int game_number = 0;  // which game of its session it is (1, 2, ...), once verified
  std::string client_version, client_system;
  std::string recording_hash;
  int64_t submitted_at = 0, judged_at = 0;  // unix seconds; judged_at 0 until judged
  bool hidden = false;                      // hidden by a moderator
};

struct SeedRecord {
  std::string token_hash;
  int64_t seed = 0;
  int64_t issued_at = 0, expires_at = 0;  // unix seconds
};

// One verifier's hold on a queued run until it reports the verdict or the
// lease runs out (then the run goes back to the queue for another verifier).
struct Claim {
  int64_t run_id = 0;
  std::string recording;
  int64_t end_tick = 0;
  std::string name_sent;
  std::string token_hash;
  int attempts = 0;  // claims of this run so far, this one included
};

struct Verdict {
  bool verified = false;
  std::string reason;  // rejected: one line
  int64_t score = 0;
  int level = 0, start_level = 1;
  std::string name;
  int game_number = 0;
};

enum class Period { All, Day, Week };  // UTC: since 00:00 today, since Monday 00:00

// Which table: the main one is bound runs started at level 1.
struct TableKey {
  Period period = Period::All;
  int start_level = 1;
  bool bound = true;
};

struct ScoreEntry {
  int64_t rank = 0;  // 1-based; equal scores share no rank: earlier judged first, then lower id
  int64_t id = 0;
  std::string name;
  int64_t score = 0;
  int level = 0, start_level = 1;
  bool bound = true;
  int64_t judged_at = 0;
  std::string client_system;
};

// Where a page of a table starts: after this entry (its score and id).
struct Cursor {
  int64_t score = 0;
  int64_t judged_at = 0;
  int64_t id = 0;
};

// Every method may be called from any thread at once.
class Store {
 public:
  virtual ~Store() = default;

  // A SQLite file path (or "sqlite:PATH") or a "postgresql://..." URL.
  // Applies the numbered migrations; refuses a database whose schema is newer
  // than this server knows. nullptr and a one-line error when it cannot.
  static std::unique_ptr<Store> Open(const std::string& db, std::string& error);

  virtual int SchemaVersion() = 0;   // the newest migration applied
  virtual bool Ping(std::string& error) = 0;  // the database answers

  // ---- seeds ----
  virtual void AddSeed(const SeedRecord& seed) = 0;
  virtual std::optional<SeedRecord> FindSeed(const std::string& token_hash) = 0;

  // ---- runs ----
  struct Added {
    int64_t id = 0;
    bool created = false;  // false: the same recording was stored before, id is that run's
  };
  // Stores the run and queues it for verification in one transaction.
  virtual Added AddRun(const NewRun& run) = 0;
  virtual std::optional<RunRecord> FindRun(int64_t id) = 0;
  virtual std::optional<std::string> Recording(int64_t id) = 0;
  // Every run of a session's token, oldest first (hidden and deleted ones too).
  virtual std::vector<RunRecord> RunsOfToken(const std::string& token_hash) = 0;
  // Deletes the run, its recording and its place in the queue when the hash
  // matches; false when there is no such run or the hash does not match.
  virtual bool DeleteRun(int64_t id, const std::string& delete_token_hash) = 0;
  virtual bool HideRun(int64_t id) = 0;  // false: no such run

  // ---- tables (verified, not hidden runs only) ----
  virtual std::vector<ScoreEntry> Scores(const TableKey& key, int limit,
                                         const std::optional<Cursor>& after, int64_t now) = 0;
  // The run's place in its own table (its start level, bound or not) for the period.
  virtual std::optional<int64_t> RankOf(int64_t id, Period period, int64_t now) = 0;
  virtual int64_t TableSize(const TableKey& key, int64_t now) = 0;
  // The run and up to `radius` entries above and below it in its own table.
  virtual std::vector<ScoreEntry> Around(int64_t id, int radius, Period period, int64_t now) = 0;

  // ---- the verification queue ----
  // Claims the oldest queued run (or one whose lease has run out) for
  // `verifier`, until now + lease_seconds. Marks it verifying.
  virtual std::optional<Claim> ClaimRun(const std::string& verifier, int lease_seconds,
                                        int64_t now) = 0;
  // Records the verdict and takes the run off the queue, only while the
  // claim is still this verifier's; false otherwise (another took it over).
  virtual bool FinishRun(int64_t run_id, const std::string& verifier, const Verdict& verdict,
                         int64_t now) = 0;
  // Gives a claimed run back to the queue unjudged (a verifier shutting down).
  virtual void ReleaseRun(int64_t run_id, const std::string& verifier) = 0;
  virtual int64_t QueueDepth() = 0;  // queued or verifying
};

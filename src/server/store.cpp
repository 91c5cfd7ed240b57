// The store: opening it, seeds and runs. The queue and the tables are in
// store_queue.cpp and store_tables.cpp.
#include "server/store.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <thread>

#include "server/store_impl.h"

// Opens the SQL store and carries out its seed and run calls, the database work running as lambdas
// inside pool_.With, which leases a session for the call. Store::Open parses the target, starts
// the pool, migrates and warms the ranks before anyone gets the store. A submission passes from
// AddRun through WriteBatch to WriteRuns, and callers meet through add_mutex_, add_waiting_ and
// add_writers_. Reading a run relies on RunFromRow and the column macro agreeing on order.
// DeleteRun and HideRun must log a removal before they change the row, because the log entry is
// copied from it.
const char* RunStatusName(RunStatus s) {
  switch (s) {
    case RunStatus::Queued:
      return "queued";
    case RunStatus::Verifying:
      return "verifying";
    case RunStatus::Verified:
      return "verified";
    case RunStatus::Rejected:
      return "rejected";
  }
  return "queued";
}

std::unique_ptr<Store> Store::Open(const std::string& db, std::string& error) {
  store::Target target;
  if (!store::ParseTarget(db, target, error)) return nullptr;
  // hardware_concurrency may answer 0 when it cannot tell, which becomes 4 sessions; 32 threads
  // become 16.
  int sessions = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 4, 16);
  auto opened = std::make_unique<store::SqlStore>(std::move(target), sessions);
  if (!opened->pool().Start(error)) return nullptr;
  try {
    bool ok = opened->pool().With(
        [&](soci::session& sql) { return store::Migrate(sql, opened->pool().dialect(), error); });
    if (!ok) return nullptr;
    opened->WarmRanks();
  } catch (const std::exception& e) {
    error = store::OneLine(std::string("cannot prepare the database: ") + e.what());
    return nullptr;
  }
  return opened;
}

namespace store {

// Runs are read by their columns, in this order. A macro, so that every query
// naming them is one literal of the program, with its values bound.
#define ZANDROK_RUN_COLUMNS                                                                 \
  "id, status, reason, score, level, start_level, name, bound, token_hash, seed, end_tick," \
  " game_number, client_version, client_system, recording_hash, submitted_at, judged_at,"   \
  " hidden, deleted"

// SOCI's row.get throws when the type asked for is not the one reported, hence the switch. NULL
// reads as 0, a double loses its fraction, and text goes through stoll, which throws if it holds
// no number.
long long Int(const soci::row& row, std::size_t i) {
  if (row.get_indicator(i) == soci::i_null) return 0;
  switch (row.get_properties(i).get_data_type()) {
    case soci::dt_integer:
      return row.get<int>(i);
    case soci::dt_long_long:
      return row.get<long long>(i);
    case soci::dt_unsigned_long_long:
      return static_cast<long long>(row.get<unsigned long long>(i));
    case soci::dt_double:
      return static_cast<long long>(row.get<double>(i));
    default:
      return std::stoll(row.get<std::string>(i));
  }
}

// NULL must be caught first, since row.get throws on it; it reads as "".
std::string Text(const soci::row& row, std::size_t i) {
  return row.get_indicator(i) == soci::i_null ? std::string() : row.get<std::string>(i);
}

// Columns are read by position, so this and ZANDROK_RUN_COLUMNS change together: index 9 is seed,
// and a column put in before it would shift every later index.
RunRecord RunFromRow(const soci::row& r) {
  RunRecord run;
  run.id = Int(r, 0);
  // The clamp keeps the cast on an enumerator: a stored 7 reads as Rejected (3), a -1 as Queued
  // (0).
  run.status = static_cast<RunStatus>(std::clamp<long long>(Int(r, 1), 0, 3));
  run.reason = Text(r, 2);
  run.score = Int(r, 3);
  run.level = static_cast<int>(Int(r, 4));
  run.start_level = static_cast<int>(Int(r, 5));
  run.name = Text(r, 6);
  run.bound = Int(r, 7) != 0;
  run.token_hash = Text(r, 8);
  run.seed = Int(r, 9);
  run.end_tick = Int(r, 10);
  run.game_number = static_cast<int>(Int(r, 11));
  run.client_version = Text(r, 12);
  run.client_system = Text(r, 13);
  run.recording_hash = Text(r, 14);
  run.submitted_at = Int(r, 15);
  run.judged_at = Int(r, 16);
  run.hidden = Int(r, 17) != 0;
  run.deleted = Int(r, 18) != 0;
  return run;
}

void SqlStore::WarmRanks() {
  // The tables' order is read once now (about half a second at a million
  // runs) rather than by the first request that asks for a rank.
  pool_.With([&](soci::session& sql) { ranks_.Size(sql, 1, true); });
}

int SqlStore::SchemaVersion() {
  return pool_.With([](soci::session& sql) {
    // MAX over an empty table is NULL; COALESCE turns that into version 0.
    int version = 0;
    sql << "SELECT COALESCE(MAX(version), 0) FROM schema_migrations", soci::into(version);
    return version;
  });
}

bool SqlStore::Ping(std::string& error) {
  try {
    // A schema older or newer than the known one fails alike: the comma expression sets the error
    // and yields false.
    return SchemaVersion() == KnownSchemaVersion() ||
           (error = "the database's schema is not this server's", false);
  } catch (const std::exception& e) {
    error = OneLine(e.what());
    return false;
  }
}

// A single INSERT outside a Tx commits by itself, so the seed is stored on return.
void SqlStore::AddSeed(const SeedRecord& seed) {
  pool_.With([&](soci::session& sql) {
    sql << "INSERT INTO seeds (token_hash, seed, issued_at, expires_at)"
           " VALUES (:t, :s, :i, :e)",
        soci::use(seed.token_hash), soci::use(seed.seed), soci::use(seed.issued_at),
        soci::use(seed.expires_at);
  });
}

// Expired seeds are found too; comparing expires_at with the time is left to the caller.
std::optional<SeedRecord> SqlStore::FindSeed(const std::string& token_hash) {
  return pool_.With([&](soci::session& sql) -> std::optional<SeedRecord> {
    SeedRecord seed;
    sql << "SELECT token_hash, seed, issued_at, expires_at FROM seeds WHERE token_hash = :t",
        soci::use(token_hash), soci::into(seed.token_hash), soci::into(seed.seed),
        soci::into(seed.issued_at), soci::into(seed.expires_at);
    if (!sql.got_data()) return std::nullopt;
    return seed;
  });
}

// `me` lives on this caller's stack while other threads hold its address, so the function may not
// leave before done is set. With one writer allowed: A writes alone, B, C and D arrive and wait,
// then whichever wakes first writes all three in one transaction.
Store::Added SqlStore::AddRun(const NewRun& run) {
  PendingAdd me{&run, {}, nullptr, false};
  std::unique_lock lock(add_mutex_);
  add_waiting_.push_back(&me);
  while (!me.done) {
    // An empty list means another writer has already taken this caller's entry, so there is
    // nothing to write, only a result to wait for.
    if (add_writers_ >= pool_.dialect().batch_writers || add_waiting_.empty()) {
      add_done_.wait(lock);
      continue;
    }
    // A writer is free: this caller writes everyone waiting (itself among
    // them, unless another writer took it already).
    ++add_writers_;
    std::vector<PendingAdd*> batch;
    // Swapped under the lock, so each entry lands in exactly one batch; callers arriving during
    // the write below form the next one.
    batch.swap(add_waiting_);
    lock.unlock();
    // Batches written side by side take the recordings' hashes in one order,
    // so that two holding the same ones never wait for each other in a ring.
    std::sort(batch.begin(), batch.end(), [](const PendingAdd* a, const PendingAdd* b) {
      return a->run->recording_hash < b->run->recording_hash;
    });
    WriteBatch(batch);
    lock.lock();
    // Set under the lock, with results already filled in. Once the lock is released a waiter may
    // return and its entry is gone, so no entry is touched after that.
    for (PendingAdd* p : batch) p->done = true;
    --add_writers_;
    add_done_.notify_all();
  }
  if (me.error) std::rethrow_exception(me.error);
  return me.added;
}

// Nothing may escape from here: AddRun still has to mark the batch done and give back its writer's
// place, or the waiters would sleep on.
void SqlStore::WriteBatch(const std::vector<PendingAdd*>& batch) {
  try {
    pool_.With([&](soci::session& sql) {
      Tx tx(sql, pool_.dialect(), true);
      WriteRuns(sql, batch);  // its statements are done before the commit
      tx.Commit();
    });
  } catch (...) {
    // The transaction is shared, so one failing run fails the whole batch. Ids already put in
    // `added` were rolled back; AddRun rethrows before it would return them.
    for (PendingAdd* p : batch) p->error = std::current_exception();
  }
}

// The statements are bound to the addresses of r, bound and id, so these must outlive them, and a
// new value is passed by assigning to the same variable.
void SqlStore::WriteRuns(soci::session& sql, const std::vector<PendingAdd*>& batch) {
  // Prepared once for the batch; each run is copied into `r` in turn.
  NewRun r;
  int bound = 0, queued = StatusCode(RunStatus::Queued);
  long long id = 0;
  // The same recording twice is one run: the second insert does nothing,
  // and the run already there is answered.
  soci::statement insert =
      (sql.prepare << "INSERT INTO runs (status, name, name_sent, bound, token_hash, seed,"
                      " end_tick, client_version, client_system, recording_hash,"
                      " delete_token_hash, submitted_at, recording) VALUES (:st, :n, :n2,"
                      " :b, :t, :s, :e, :cv, :cs, :h, :d, :at, :rec)"
                      " ON CONFLICT (recording_hash) DO NOTHING RETURNING id",
       soci::use(queued), soci::use(r.name_sent), soci::use(r.name_sent), soci::use(bound),
       soci::use(r.token_hash), soci::use(r.seed), soci::use(r.end_tick),
       soci::use(r.client_version), soci::use(r.client_system), soci::use(r.recording_hash),
       soci::use(r.delete_token_hash), soci::use(r.submitted_at), soci::use(r.recording),
       soci::into(id));
  // Reads the id that the insert's RETURNING has just written, so it must run straight after a
  // successful insert.
  soci::statement enqueue =
      (sql.prepare << "INSERT INTO queue (run_id) VALUES (:id)", soci::use(id));
  soci::statement existing = (sql.prepare << "SELECT id FROM runs WHERE recording_hash = :h",
                              soci::use(r.recording_hash), soci::into(id));
  for (PendingAdd* p : batch) {
    r = *p->run;
    bound = r.token_hash.empty() ? 0 : 1;
    // True only when a row came back, meaning the run is new. For hashes a, b, b in one batch, the
    // third insert returns nothing and the lookup finds the second's id, visible within the same
    // transaction.
    if (insert.execute(true)) {
      enqueue.execute(true);
      p->added = {id, true};
    } else {
      existing.execute(true);
      p->added = {id, false};
    }
  }
}

std::optional<RunRecord> SqlStore::FindRun(int64_t id) {
  return pool_.With([&](soci::session& sql) -> std::optional<RunRecord> {
    soci::row row;
    // Hidden runs are still found here; only deleted ones count as missing.
    sql << "SELECT " ZANDROK_RUN_COLUMNS " FROM runs WHERE id = :id AND deleted = 0", soci::use(id),
        soci::into(row);
    if (!sql.got_data()) return std::nullopt;
    return RunFromRow(row);
  });
}

std::optional<std::string> SqlStore::Recording(int64_t id) {
  return pool_.With([&](soci::session& sql) -> std::optional<std::string> {
    std::string recording;
    // Deletion blanks the recording but keeps the row, so without the deleted test this would
    // answer "" instead of nothing.
    sql << "SELECT recording FROM runs WHERE id = :id AND deleted = 0", soci::use(id),
        soci::into(recording);
    if (!sql.got_data()) return std::nullopt;
    return recording;
  });
}

std::vector<RunRecord> SqlStore::RunsOfToken(const std::string& token_hash) {
  return pool_.With([&](soci::session& sql) {
    std::vector<RunRecord> runs;
    if (token_hash.empty()) return runs;  // unbound runs share no session
    soci::rowset<soci::row> rows = (sql.prepare << "SELECT " ZANDROK_RUN_COLUMNS
                                                   " FROM runs WHERE token_hash = :t ORDER BY id",
                                    soci::use(token_hash));
    // Rows are fetched as the loop goes, so they are copied out while the session is still leased.
    for (const soci::row& row : rows) runs.push_back(RunFromRow(row));
    return runs;
  });
}

// Status 2 is Verified. A run that is unjudged, rejected, already hidden or deleted matches no row
// and logs nothing, so hiding and then deleting a run logs one removal.
void SqlStore::LogRemoval(soci::session& sql, int64_t id) {
  sql << "INSERT INTO rank_log (run_id, op, start_level, bound, score, judged_at)"
         " SELECT id, :op, start_level, bound, score, judged_at FROM runs"
         " WHERE id = :id AND status = 2 AND hidden = 0 AND deleted = 0",
      soci::use(static_cast<int>(kLogRemove)), soci::use(id);
}

bool SqlStore::DeleteRun(int64_t id, const std::string& delete_token_hash) {
  return pool_.With([&](soci::session& sql) {
    Tx tx(sql, pool_.dialect(), true);
    // Tests for an empty string: SQLite has no such lock and sends nothing. PostgreSQL holds it
    // until the transaction ends.
    if (*pool_.dialect().log_lock) sql << pool_.dialect().log_lock;
    std::string stored;
    sql << "SELECT delete_token_hash FROM runs WHERE id = :id AND deleted = 0", soci::use(id),
        soci::into(stored);
    // Lengths are compared first because CRYPTO_memcmp reads the same count from both sides; its
    // time does not depend on where they differ. Returning here lets Tx roll back.
    if (!sql.got_data() || stored.size() != delete_token_hash.size() ||
        CRYPTO_memcmp(stored.data(), delete_token_hash.data(), stored.size()) != 0)
      return false;
    LogRemoval(sql, id);
    // The row stays, without its recording or name, so that its token still
    // knows the game was sent; its hash is freed, so the recording can be
    // sent again (as a run of an already-used token).
    std::string freed = "deleted:" + std::to_string(id);
    // Both CASEs see the status from before the update. Queued (0) or verifying (1) becomes
    // rejected (3) with the new reason; a judged run keeps its status and reason.
    sql << "UPDATE runs SET deleted = 1, recording = '', name = '', name_sent = '',"
           " recording_hash = :h, status = CASE WHEN status < 2 THEN 3 ELSE status END,"
           " reason = CASE WHEN status < 2 THEN 'deleted by its sender' ELSE reason END"
           " WHERE id = :id",
        soci::use(freed), soci::use(id);
    // Claims are picked from this table, so no verifier can claim the run after the commit.
    sql << "DELETE FROM queue WHERE run_id = :id", soci::use(id);
    tx.Commit();
    return true;
  });
}

bool SqlStore::HideRun(int64_t id) {
  return pool_.With([&](soci::session& sql) {
    Tx tx(sql, pool_.dialect(), true);
    if (*pool_.dialect().log_lock) sql << pool_.dialect().log_lock;
    LogRemoval(sql, id);
    soci::statement st =
        (sql.prepare << "UPDATE runs SET hidden = 1 WHERE id = :id AND deleted = 0", soci::use(id));
    st.execute(true);
    // Counts rows matched, not values changed, so hiding a hidden run again still answers true.
    bool found = st.get_affected_rows() > 0;
    tx.Commit();
    return found;
  });
}

}  // namespace store

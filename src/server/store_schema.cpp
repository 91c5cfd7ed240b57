// The schema as numbered migrations. A migration once released is never
// changed: a change of the schema is a new one at the end.
#include <ctime>
#include <string>
#include <vector>

#include "server/store_impl.h"

namespace store {

namespace {

// The first migration's two tables whose keys each engine numbers its own
// way; the rest of their text is one for both.
#define ZANDROK_RUNS_COLUMNS                                                    \
  ", status INTEGER NOT NULL, reason TEXT NOT NULL DEFAULT '',"                 \
  " score BIGINT NOT NULL DEFAULT 0, level INTEGER NOT NULL DEFAULT 0,"         \
  " start_level INTEGER NOT NULL DEFAULT 1, name TEXT NOT NULL,"                \
  " name_sent TEXT NOT NULL, bound INTEGER NOT NULL, token_hash TEXT NOT NULL," \
  " seed BIGINT NOT NULL, end_tick BIGINT NOT NULL,"                            \
  " game_number INTEGER NOT NULL DEFAULT 0, client_version TEXT NOT NULL,"      \
  " client_system TEXT NOT NULL, recording_hash TEXT NOT NULL UNIQUE,"          \
  " delete_token_hash TEXT NOT NULL, submitted_at BIGINT NOT NULL,"             \
  " judged_at BIGINT NOT NULL DEFAULT 0, judged_day BIGINT NOT NULL DEFAULT 0," \
  " hidden INTEGER NOT NULL DEFAULT 0,"                                         \
  " deleted INTEGER NOT NULL DEFAULT 0,"                                        \
  " recording TEXT NOT NULL)"
#define ZANDROK_RANK_LOG_COLUMNS                                                 \
  ", run_id BIGINT NOT NULL, op INTEGER NOT NULL, start_level INTEGER NOT NULL," \
  " bound INTEGER NOT NULL, score BIGINT NOT NULL, judged_at BIGINT NOT NULL)"

// 1: runs with their recordings, seeds, the queue and the rank log; RUNS and
// RANK_LOG are the engine's statements for those two tables.
#define ZANDROK_MIGRATION_1(RUNS, RANK_LOG)                                               \
  {                                                                                       \
    RUNS,                                                                               \
        /* The tables in their order: a page, a cursor and a neighbour are a */         \
        /* seek and a short walk, whatever the table's size. */                         \
        "CREATE INDEX runs_table ON runs (start_level, bound, score DESC, judged_at, id)" \
        " WHERE status = 2 AND hidden = 0",                                             \
        /* A day's table is one stretch of this index, already in order; a */          \
        /* week's is seven. */                                                          \
        "CREATE INDEX runs_day ON runs (start_level, bound, judged_day, score DESC,"    \
        " judged_at, id) WHERE status = 2 AND hidden = 0",                              \
        "CREATE INDEX runs_token ON runs (token_hash, id)",                             \
        "CREATE TABLE seeds (token_hash TEXT PRIMARY KEY, seed BIGINT NOT NULL,"        \
        " issued_at BIGINT NOT NULL, expires_at BIGINT NOT NULL)",                      \
        "CREATE TABLE queue (run_id BIGINT PRIMARY KEY REFERENCES runs (id) ON DELETE"  \
        " CASCADE, claimed_by TEXT NOT NULL DEFAULT '', lease_until BIGINT NOT NULL"    \
        " DEFAULT 0, attempts INTEGER NOT NULL DEFAULT 0)",                             \
        RANK_LOG, \
  }

using Migration = std::vector<const char*>;

// Each engine's migrations, every statement a literal of the program.
const std::vector<Migration> kSqliteMigrations = {
    ZANDROK_MIGRATION_1(
        "CREATE TABLE runs (id INTEGER PRIMARY KEY AUTOINCREMENT" ZANDROK_RUNS_COLUMNS,
        "CREATE TABLE rank_log (seq INTEGER PRIMARY KEY AUTOINCREMENT" ZANDROK_RANK_LOG_COLUMNS),
};
const std::vector<Migration> kPostgresMigrations = {
    ZANDROK_MIGRATION_1(
        "CREATE TABLE runs (id BIGSERIAL PRIMARY KEY" ZANDROK_RUNS_COLUMNS,
        "CREATE TABLE rank_log (seq BIGSERIAL PRIMARY KEY" ZANDROK_RANK_LOG_COLUMNS),
};

const std::vector<Migration>& Migrations(const Dialect& d) {
  return &d == &kPostgres ? kPostgresMigrations : kSqliteMigrations;
}

}  // namespace

int KnownSchemaVersion() {
  return static_cast<int>(Migrations(kSqlite).size());
}

bool Migrate(soci::session& sql, const Dialect& dialect, std::string& error) {
  // One transaction: a migration is applied whole or not at all, and two
  // servers starting on one PostgreSQL wait for each other.
  Tx tx(sql, dialect, true);
  if (*dialect.migrate_lock) sql << dialect.migrate_lock;
  sql << "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY,"
         " applied_at BIGINT NOT NULL)";
  int have = 0;
  sql << "SELECT COALESCE(MAX(version), 0) FROM schema_migrations", soci::into(have);
  const std::vector<Migration>& migrations = Migrations(dialect);
  int known = static_cast<int>(migrations.size());
  if (have > known) {
    error = "the database's schema is version " + std::to_string(have) +
            "; this server knows up to " + std::to_string(known) + ": upgrade the server";
    return false;
  }
  for (int version = have + 1; version <= known; ++version) {
    for (const char* statement : migrations[version - 1]) sql << statement;
    long long now = static_cast<long long>(time(nullptr));
    sql << "INSERT INTO schema_migrations (version, applied_at) VALUES (:v, :t)",
        soci::use(version), soci::use(now);
  }
  tx.Commit();
  return true;
}

}  // namespace store

// The store's plumbing: the engines' rows, the session pool, transactions and
// the sorting of database errors.
#include "server/store_db.h"

#include <soci/postgresql/soci-postgresql.h>
#include <soci/sqlite3/soci-sqlite3.h>
#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace store {

// A run is claimed when it is queued (lease 0) or its lease has run out.
#define ZANDROK_CLAIM "SELECT run_id FROM queue WHERE lease_until < :now ORDER BY run_id LIMIT 1"

const Dialect kSqlite = {
    "sqlite", "BEGIN IMMEDIATE", ZANDROK_CLAIM, "", "",
    1,  // one writer at a time in SQLite anyway
};
const Dialect kPostgres = {
    "postgresql",
    "BEGIN",
    ZANDROK_CLAIM " FOR UPDATE SKIP LOCKED",
    "SELECT pg_advisory_xact_lock(7261)",
    "SELECT pg_advisory_xact_lock(7262)",
    4,
};

namespace {

bool StartsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// Makes the folders missing above a SQLite file, readable by the server alone.
bool MakeParents(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) return true;
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path p = parent; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!fs::create_directory(*it, ec) && ec) {
      error = "cannot make the folder " + it->string() + ": " + ec.message();
      return false;
    }
    fs::permissions(*it, fs::perms::owner_all, ec);
  }
  return true;
}

}  // namespace

bool ParseTarget(const std::string& db, Target& target, std::string& error) {
  if (StartsWith(db, "postgresql://") || StartsWith(db, "postgres://")) {
    target.dialect = &kPostgres;
    // libpq reads the URL itself; a database that does not answer must not
    // hold a caller for long.
    target.connect = db;
    if (db.find("connect_timeout=") == std::string::npos)
      target.connect +=
          (db.find('?') == std::string::npos ? "?" : "&") + std::string("connect_timeout=5");
    return true;
  }
  std::string path = StartsWith(db, "sqlite:") ? db.substr(7) : db;
  if (path.empty() || db.find("://") != std::string::npos) {
    // Not echoed: a URL may carry a password.
    error = "--db: expected a SQLite file or a postgresql:// URL";
    return false;
  }
  // SOCI's connection string quotes the file with double quotes.
  if (path.find('"') != std::string::npos) {
    error = "--db: the SQLite file's name may not contain a double quote";
    return false;
  }
  target.dialect = &kSqlite;
  target.path = path;
  target.connect = "db=\"" + path + "\" timeout=5";
  return true;
}

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool IsUnavailable(const soci::soci_error& e, soci::session& session) {
  if (auto* lite = dynamic_cast<const soci::sqlite3_soci_error*>(&e)) {
    switch (lite->result() & 0xff) {
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
      case SQLITE_IOERR:
      case SQLITE_FULL:
      case SQLITE_CANTOPEN:
      case SQLITE_NOMEM:
      case SQLITE_READONLY:
      case SQLITE_PROTOCOL:
        return true;
      default:
        return false;
    }
  }
  if (auto* pg = dynamic_cast<const soci::postgresql_soci_error*>(&e)) {
    // Connection (08), transaction rolled back by the server (40), resources
    // (53), operator shutting down (57), system (58).
    std::string state = pg->sqlstate();
    for (const char* cls : {"08", "40", "53", "57", "58"})
      if (StartsWith(state, cls)) return true;
  }
  return e.get_error_category() == soci::soci_error::connection_error ||
         e.get_error_category() == soci::soci_error::system_error || !session.is_connected();
}

Pool::Pool(Target target, int size) : target_(std::move(target)) {
  for (int i = 0; i < size; ++i) {
    slots_.push_back(std::make_unique<Slot>());
    slots_.back()->session = std::make_unique<soci::session>();
    slots_.back()->broken = true;  // connected on first lease
    idle_.push_back(slots_.back().get());
  }
}

void Pool::Connect(soci::session& session) {
  // A session whose connection broke still holds it: close it either way.
  session.close();
  if (target_.dialect == &kSqlite) {
    session.open(soci::sqlite3, target_.connect);
    // WAL lets readers go on beside the writer; FULL syncs each commit, so
    // that what was confirmed survives the machine too, not just the process.
    session << "PRAGMA journal_mode=WAL";
    session << "PRAGMA synchronous=FULL";
    session << "PRAGMA foreign_keys=ON";
    session << "PRAGMA busy_timeout=5000";
  } else {
    session.open(soci::postgresql, target_.connect);
    session << "SET client_min_messages = warning";  // no notices on stderr
  }
}

bool Pool::Start(std::string& error) {
  if (target_.dialect == &kSqlite && !MakeParents(target_.path, error)) return false;
  Slot* slot = Lease();
  try {
    Connect(*slot->session);
    int one = 0;
    *slot->session << "SELECT 1", soci::into(one);
    slot->broken = false;
    Return(slot, false);
    return true;
  } catch (const std::exception& e) {
    Return(slot, true);
    error = OneLine(e.what());
    return false;
  }
}

Pool::Slot* Pool::Lease() {
  std::unique_lock lock(mutex_);
  free_.wait(lock, [&] { return !idle_.empty(); });
  Slot* slot = idle_.back();
  idle_.pop_back();
  return slot;
}

void Pool::Return(Slot* slot, bool broken) {
  {
    std::lock_guard lock(mutex_);
    slot->broken = slot->broken || broken;
    idle_.push_back(slot);
  }
  free_.notify_one();
}

Tx::Tx(soci::session& sql, const Dialect& dialect, bool write) : sql_(sql) {
  sql_ << (write ? dialect.begin_write : "BEGIN");
}

Tx::~Tx() {
  if (!open_) return;
  try {
    sql_ << "ROLLBACK";
  } catch (...) {
    // The connection is gone: the database rolled it back itself.
  }
}

void Tx::Commit() {
  sql_ << "COMMIT";
  open_ = false;
}

}  // namespace store

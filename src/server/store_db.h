// The store's plumbing under SOCI: what differs between SQLite and
// PostgreSQL (one row per engine), a pool of sessions that makes a lost
// connection anew, a write transaction that rolls back unless committed, and
// the one place where a database error becomes StoreUnavailable.
#pragma once

#include <soci/soci.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store.h"

namespace store {

// Everything engine-specific is here; all other SQL is shared text with bound
// values only.
struct Dialect {
  const char* name;
  const char* begin_write;  // SQLite takes the write lock at once, so that a
                            // transaction never waits for it halfway
  // The oldest run that nobody holds; on PostgreSQL verifiers skip the rows
  // others are claiming rather than wait for them.
  const char* claim_query;
  // Taken first in a transaction that writes the rank log, so that its
  // numbers are committed in order ("" where writers are serial anyway).
  const char* log_lock;
  const char* migrate_lock;  // two servers starting at once migrate one by one
  int batch_writers;         // submissions' transactions written side by side
};
extern const Dialect kSqlite;
extern const Dialect kPostgres;

// How Open was asked to connect.
struct Target {
  const Dialect* dialect = nullptr;
  std::string connect;  // SOCI's connection string for the backend
  std::string path;     // SQLite: the file
};
// Reads "sqlite:PATH", "postgresql://..." / "postgres://..." or a plain path.
bool ParseTarget(const std::string& db, Target& target, std::string& error);

// SOCI's messages may run over several lines: the server prints one.
std::string OneLine(std::string text);

// Whether a database error means the database is away (connection lost,
// busy past the timeout, disk full, shutting down) rather than a wrong
// statement.
bool IsUnavailable(const soci::soci_error& e, soci::session& session);

// Sessions for any number of threads: each call leases one, a session whose
// connection was lost is made anew on its next lease.
class Pool {
 public:
  Pool(Target target, int size);
  // Opens the first session now, so that Open can report what is wrong.
  bool Start(std::string& error);
  const Dialect& dialect() const { return *target_.dialect; }

  // Runs fn with a session of its own; database faults become
  // StoreUnavailable (and the session is made anew on a later call).
  template <typename Fn>
  auto With(Fn&& fn) -> decltype(fn(std::declval<soci::session&>()));

 private:
  struct Slot {
    std::unique_ptr<soci::session> session;
    bool broken = false;
  };
  Slot* Lease();
  void Return(Slot* slot, bool broken);
  void Connect(soci::session& session);

  Target target_;
  std::mutex mutex_;
  std::condition_variable free_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<Slot*> idle_;
};

// A write transaction: begun at construction, rolled back at destruction
// unless Commit was called.
class Tx {
 public:
  Tx(soci::session& sql, const Dialect& dialect, bool write);
  ~Tx();
  void Commit();
  Tx(const Tx&) = delete;
  Tx& operator=(const Tx&) = delete;

 private:
  soci::session& sql_;
  bool open_ = true;
};

template <typename Fn>
auto Pool::With(Fn&& fn) -> decltype(fn(std::declval<soci::session&>())) {
  Slot* slot = Lease();
  try {
    if (slot->broken) {
      Connect(*slot->session);
      slot->broken = false;
    }
    if constexpr (std::is_void_v<decltype(fn(*slot->session))>) {
      fn(*slot->session);
      Return(slot, false);
    } else {
      auto result = fn(*slot->session);
      Return(slot, false);
      return result;
    }
  } catch (const soci::soci_error& e) {
    // A lost connection is found out by the statement that needs it: the
    // session is made anew on its next lease whatever went wrong (cheap).
    bool away = IsUnavailable(e, *slot->session);
    Return(slot, true);
    if (away) throw StoreUnavailable(std::string("the database is unavailable: ") + e.what());
    throw;
  } catch (...) {
    Return(slot, true);
    throw;
  }
}

}  // namespace store

// The verification queue: a table of runs waiting or held under a lease.
// A verifier that dies holds its run only until the lease runs out; a verdict
// is written only by the verifier that holds the claim, so no run is judged
// twice.
#include "server/store_impl.h"

namespace store {

namespace {

// Runs one statement and answers how many rows it changed.
template <typename... Uses>
long long Change(soci::session& sql, const std::string& text, Uses&&... uses) {
  soci::statement st = ((sql.prepare << text), ..., std::forward<Uses>(uses));
  st.execute(true);
  return st.get_affected_rows();
}

}  // namespace

std::optional<Claim> SqlStore::ClaimRun(const std::string& verifier, int lease_seconds,
                                        int64_t now) {
  return pool_.With([&](soci::session& sql) -> std::optional<Claim> {
    const Dialect& d = pool_.dialect();
    Tx tx(sql, d, true);
    Claim claim;
    sql << d.claim_query, soci::use(now), soci::into(claim.run_id);
    if (!sql.got_data()) return std::nullopt;
    int64_t until = now + lease_seconds;
    sql << "UPDATE queue SET claimed_by = :v, lease_until = :u, attempts = attempts + 1"
           " WHERE run_id = :id",
        soci::use(verifier), soci::use(until), soci::use(claim.run_id);
    int verifying = StatusCode(RunStatus::Verifying);
    sql << "UPDATE runs SET status = :s WHERE id = :id", soci::use(verifying),
        soci::use(claim.run_id);
    sql << "SELECT r.recording, r.end_tick, r.name_sent, r.token_hash, q.attempts"
           " FROM runs r JOIN queue q ON q.run_id = r.id WHERE r.id = :id",
        soci::use(claim.run_id), soci::into(claim.recording), soci::into(claim.end_tick),
        soci::into(claim.name_sent), soci::into(claim.token_hash), soci::into(claim.attempts);
    tx.Commit();
    return claim;
  });
}

bool SqlStore::FinishRun(int64_t run_id, const std::string& verifier, const Verdict& verdict,
                         int64_t now) {
  return pool_.With([&](soci::session& sql) {
    const Dialect& d = pool_.dialect();
    Tx tx(sql, d, true);
    if (*d.log_lock) sql << d.log_lock;
    // Taking the run off the queue is the test of the claim: it succeeds for
    // the holder alone, and only once.
    if (Change(sql, "DELETE FROM queue WHERE run_id = :id AND claimed_by = :v", soci::use(run_id),
               soci::use(verifier)) == 0)
      return false;
    int status = StatusCode(verdict.verified ? RunStatus::Verified : RunStatus::Rejected);
    int verified = verdict.verified ? 1 : 0;
    int64_t day = now / 86400;
    sql << "UPDATE runs SET status = :s, reason = :r, score = :sc, level = :l,"
           " start_level = :sl, game_number = :g, judged_at = :j, judged_day = :d,"
           " name = CASE WHEN :v = 1 THEN :n ELSE name END WHERE id = :id",
        soci::use(status), soci::use(verdict.reason), soci::use(verdict.score),
        soci::use(verdict.level), soci::use(verdict.start_level), soci::use(verdict.game_number),
        soci::use(now), soci::use(day), soci::use(verified), soci::use(verdict.name),
        soci::use(run_id);
    if (verdict.verified) {
      int add = kLogAdd;
      sql << "INSERT INTO rank_log (run_id, op, start_level, bound, score, judged_at)"
             " SELECT id, :op, start_level, bound, score, judged_at FROM runs"
             " WHERE id = :id AND hidden = 0 AND deleted = 0",
          soci::use(add), soci::use(run_id);
    }
    tx.Commit();
    return true;
  });
}

void SqlStore::ReleaseRun(int64_t run_id, const std::string& verifier) {
  pool_.With([&](soci::session& sql) {
    Tx tx(sql, pool_.dialect(), true);
    if (Change(sql,
               "UPDATE queue SET claimed_by = '', lease_until = 0"
               " WHERE run_id = :id AND claimed_by = :v",
               soci::use(run_id), soci::use(verifier)) > 0) {
      int queued = StatusCode(RunStatus::Queued);
      sql << "UPDATE runs SET status = :s WHERE id = :id", soci::use(queued), soci::use(run_id);
    }
    tx.Commit();
  });
}

int64_t SqlStore::QueueDepth() {
  return pool_.With([](soci::session& sql) {
    long long depth = 0;
    sql << "SELECT COUNT(*) FROM queue", soci::into(depth);
    return static_cast<int64_t>(depth);
  });
}

}  // namespace store

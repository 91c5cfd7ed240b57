// The verifiers' loop: claim, replay apart, record, again. The store may go
// away at any step; a worker then backs off and tries again, and a run it
// held comes back by its lease, so nothing is lost and nothing crashes.
#include "server/verifier_pool.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "server/verify_child.h"

namespace {

constexpr int kMaxBackoffMs = 5000;
// A run whose verifier died this often is the run's fault, not theirs.
constexpr int kMaxAttempts = 3;

int64_t Now() {
  return static_cast<int64_t>(std::time(nullptr));
}

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

void Log(const std::string& verifier, const std::string& what) {
  std::fprintf(stderr, "zandrok-server: verifier %s: %s\n", verifier.c_str(), what.c_str());
}

// The last line of what a child said on stderr, for the log.
std::string LastLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  auto from = text.rfind('\n');
  if (from != std::string::npos) text.erase(0, from + 1);
  if (text.size() > 200) text.resize(200);
  return text;
}

}  // namespace

VerifierPool::VerifierPool(Store& store, Metrics& metrics, VerifierOptions options)
    : store_(store), metrics_(metrics), options_(std::move(options)), host_(HostName()) {}

VerifierPool::~VerifierPool() {
  Stop(std::chrono::milliseconds(2000));
}

void VerifierPool::Start() {
  std::lock_guard lock(mutex_);
  if (!workers_.empty() || stopping_) return;
  const int count = std::max(1, options_.count);
  working_ = count;
  for (int n = 0; n < count; ++n) workers_.emplace_back([this, n] { Work(n); });
}

void VerifierPool::Wake() {
  {
    std::lock_guard lock(mutex_);
    ++wakes_;
  }
  changed_.notify_one();
}

uint64_t VerifierPool::Wakes() {
  std::lock_guard lock(mutex_);
  return wakes_;
}

void VerifierPool::Stop(std::chrono::milliseconds bound) {
  stopping_ = true;
  changed_.notify_all();
  {
    // Replays under way may finish and be recorded until the bound...
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, bound, [this] { return working_ == 0; });
  }
  // ...then they are killed and their runs given back.
  abandon_ = true;
  changed_.notify_all();
  for (auto& w : workers_)
    if (w.joinable()) w.join();
}

VerifierPool::Totals VerifierPool::Done() const {
  return {judged_, dropped_, released_};
}

void VerifierPool::Idle(int ms, uint64_t seen) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(ms),
                    [&] { return stopping_ || wakes_ != seen; });
}

void VerifierPool::Work(int n) {
  const std::string verifier = host_ + ":" + std::to_string(getpid()) + ":" + std::to_string(n);
  int backoff = options_.poll_ms;
  bool store_away = false;
  while (!stopping_) {
    const uint64_t seen = Wakes();
    std::optional<Claim> claim;
    try {
      claim = store_.ClaimRun(verifier, options_.lease_seconds, Now());
    } catch (const StoreUnavailable& e) {
      metrics_.DatabaseError();
      if (!store_away) Log(verifier, std::string("the database is away: ") + e.what());
      store_away = true;
      Idle(backoff, seen);
      backoff = std::min(backoff * 2, kMaxBackoffMs);
      continue;
    }
    if (store_away) Log(verifier, "the database is back");
    store_away = false;
    backoff = options_.poll_ms;
    if (claim)
      Judge(verifier, *claim);
    else
      Idle(options_.poll_ms, seen);
  }
  {
    std::lock_guard lock(mutex_);
    --working_;
  }
  changed_.notify_all();
}

void VerifierPool::Judge(const std::string& verifier, const Claim& claim) {
  const auto start = std::chrono::steady_clock::now();
  std::optional<Verdict> verdict;
  if (claim.attempts > kMaxAttempts) {
    verdict.emplace();
    verdict->reason = "could not be verified: the replay was stopped 3 times";
  } else {
    const SandboxLimits limits{options_.cpu_seconds, options_.memory_mb};
    ChildRequest request;
    request.argv =
        VerifyChildCommand(options_.self_exe, options_.data_dir, limits, options_.test_faults);
    request.input = VerifyRequestJson(claim);
    // Processor time ends a busy replay; the wall clock ends one that waits.
    request.deadline =
        std::chrono::seconds(options_.cpu_seconds + std::max(2, options_.cpu_seconds / 4));
    request.cancel = &abandon_;
    const ChildOutcome outcome = RunChild(request);
    verdict = VerdictOfChild(outcome, limits);
    if (outcome.end == ChildOutcome::End::SpawnFailed ||
        (outcome.end == ChildOutcome::End::Exited && outcome.code == kChildNoSandbox)) {
      Log(verifier, LastLine(outcome.errors));
      Release(verifier, claim.run_id);
      Idle(kMaxBackoffMs, Wakes());  // a server fault: give the machine time
      return;
    }
    if (!verdict) {
      Release(verifier, claim.run_id);
      return;
    }
    if (!(outcome.end == ChildOutcome::End::Exited && outcome.code == 0))
      Log(verifier, "run " + std::to_string(claim.run_id) + ": " + verdict->reason + " (" +
                        LastLine(outcome.errors) + ")");
  }
  Finish(verifier, claim, *verdict,
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void VerifierPool::Finish(const std::string& verifier, const Claim& claim, const Verdict& verdict,
                          double seconds) {
  const auto given_up =
      std::chrono::steady_clock::now() + std::chrono::seconds(std::max(1, options_.lease_seconds));
  int backoff = options_.poll_ms;
  for (;;) {
    try {
      if (store_.FinishRun(claim.run_id, verifier, verdict, Now())) {
        ++judged_;
        metrics_.Verification(verdict.verified ? "verified" : "rejected", seconds);
      } else {
        ++dropped_;
        Log(verifier, "run " + std::to_string(claim.run_id) +
                          " was taken over by another verifier; its verdict is dropped");
      }
      return;
    } catch (const StoreUnavailable&) {
      metrics_.DatabaseError();
    }
    // Past its lease, or told to go, the run is left to its lease: another
    // verifier judges it again.
    if (abandon_ || std::chrono::steady_clock::now() >= given_up) {
      Log(verifier, "run " + std::to_string(claim.run_id) + " is left to its lease");
      return;
    }
    {
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::chrono::milliseconds(backoff),
                        [this] { return abandon_.load(); });
    }
    backoff = std::min(backoff * 2, kMaxBackoffMs);
  }
}

void VerifierPool::Release(const std::string& verifier, int64_t run_id) {
  try {
    store_.ReleaseRun(run_id, verifier);
    ++released_;
  } catch (const StoreUnavailable&) {
    metrics_.DatabaseError();  // its lease gives it back
  }
}

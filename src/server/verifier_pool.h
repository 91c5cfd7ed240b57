// The verifiers: worker threads that claim queued runs, replay each in a
// process of its own (sandbox.h, verify_child.h) and record the verdict.
// Any number of pools, in any number of processes, may share one database:
// the store's claim and lease decide who judges a run, and FinishRun refuses
// a verdict from a verifier whose claim was taken over.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/metrics.h"
#include "server/store.h"

struct VerifierOptions {
  int count = 1;             // worker threads in this process
  std::string data_dir;      // the game data the replays read
  std::string self_exe;      // this program, started with --verify-child
  int cpu_seconds = 300;     // per replay
  int memory_mb = 1024;      // address space per replay
  int lease_seconds = 600;   // a claim's lease; longer than any replay may take
  int poll_ms = 250;         // how often an idle worker looks at the queue
  bool test_faults = false;  // the test-only fault switch (verify_child.h)
};

class VerifierPool {
 public:
  VerifierPool(Store& store, Metrics& metrics, VerifierOptions options);
  ~VerifierPool();  // Stop with a short bound
  void Start();
  void Wake();  // a run was just queued
  // Stops claiming; waits up to `bound` for replays under way, then kills
  // them and gives their runs back to the queue unjudged.
  void Stop(std::chrono::milliseconds bound);

  // What this pool's verifiers did so far: verdicts recorded, verdicts
  // refused because another verifier had taken the run over, runs given back.
  struct Totals {
    uint64_t judged = 0, dropped = 0, released = 0;
  };
  Totals Done() const;

 private:
  void Work(int n);
  void Judge(const std::string& verifier, const Claim& claim);
  void Finish(const std::string& verifier, const Claim& claim, const Verdict& verdict,
              double seconds);
  void Release(const std::string& verifier, int64_t run_id);
  // Waits until woken, stopped, or `ms` passed; `seen` is the wake count
  // read before the queue was last found empty.
  void Idle(int ms, uint64_t seen);
  uint64_t Wakes();

  Store& store_;
  Metrics& metrics_;
  VerifierOptions options_;
  std::string host_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t wakes_ = 0;                 // guarded by mutex_
  int working_ = 0;                    // workers not yet returned; guarded by mutex_
  std::atomic<bool> stopping_{false};  // claim no more
  std::atomic<bool> abandon_{false};   // kill the replays under way
  std::atomic<uint64_t> judged_{0}, dropped_{0}, released_{0};
};

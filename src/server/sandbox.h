// A replay runs in a process of its own so that a recording that crashes,
// hangs or eats memory costs only its own run. The server starts the child
// (RunChild) with a fresh empty folder as its working directory, an
// environment of nothing but the sanitizers' options, pipes for its input
// and output, and a wall-clock deadline; the child then fences itself in
// (EnterSandbox) before it reads a byte of the request.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

struct SandboxLimits {
  int cpu_seconds = 300;  // processor time; SIGXCPU at this, SIGKILL a second later
  int memory_mb = 1024;   // address space
};

// Called first thing in the child: killed with the server's thread that
// started it, processor time and address space as given, no file may grow
// past 0 bytes, a handful of descriptors, no new processes, no core dump, no
// new privileges, every descriptor above 2 closed, and (where the kernel has
// Landlock) no write access to any file or folder at all. False and a one-line error when a limit
// could not be set.
bool EnterSandbox(const SandboxLimits& limits, std::string& error);

struct ChildRequest {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::string input;              // written to the child's stdin, which is closed after it
  std::chrono::milliseconds deadline{10000};  // wall clock, from the spawn
  size_t max_output = 64 * 1024;              // stdout kept; more is a fault
  size_t max_errors = 8 * 1024;               // stderr kept; the rest is dropped
  const std::atomic<bool>* cancel = nullptr;  // set: the child is killed at once
};

struct ChildOutcome {
  enum class End {
    Exited,       // code: the exit status
    Signalled,    // code: the signal that ended it (not one of ours)
    TimedOut,     // killed at its deadline
    Cancelled,    // killed because `cancel` was set
    OutputFull,   // killed for writing more than max_output
    SpawnFailed,  // errors: why
  };
  End end = End::SpawnFailed;
  int code = 0;
  std::string output, errors;
  double cpu_seconds = 0;   // the child's user and system time
  double wall_seconds = 0;  // spawn to reaped
};

// Spawns the child, feeds it, collects its output and reaps it; never
// returns while the child still runs. Its working folder is removed after.
// Safe to call from many threads at once.
ChildOutcome RunChild(const ChildRequest& request);

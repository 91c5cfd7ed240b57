// The replay's own process and the server's side of talking to it. The
// server starts `zandrok-server --verify-child --data DIR ...`, writes the
// claimed run to its stdin as one JSON object and reads the verdict back as
// one JSON line; how the child ended (a signal, its processor time, its
// memory) is a verdict too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/sandbox.h"
#include "server/store.h"

// How a child that gave no verdict on stdout says why.
constexpr int kChildBadRequest = 2;   // the request was not one it could read
constexpr int kChildOutOfMemory = 3;  // an allocation failed under its memory limit
constexpr int kChildNoSandbox = 4;    // a limit could not be set: it replays nothing

// The command line of one replay's child.
std::vector<std::string> VerifyChildCommand(const std::string& self_exe,
                                            const std::string& data_dir,
                                            const SandboxLimits& limits, bool test_faults);

std::string VerifyRequestJson(const Claim& claim);

// The verdict of a child's end. nullopt when the child was stopped by the
// server, could not be started or could not fence itself in: its run goes
// back to the queue unjudged.
std::optional<Verdict> VerdictOfChild(const ChildOutcome& outcome, const SandboxLimits& limits);

// The child's main: the limits first, then the request (bounded), the
// replay, the verdict. With --test-faults, the name CRASH-TEST aborts before
// the verdict and HANG-TEST spins, so that tests can show what either costs.
int VerifyChildMain(int argc, char** argv);

// The checks of a bound run (one played from a seed this server issued)
// against what the store knows of its token: issued here, not expired, its
// seed, not back sooner than its ticks take to play, and one session: all
// runs of a token share their inputs up to the earlier's end, each game
// sent once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/store.h"
#include "server/submission.h"

// nullopt: the run may be stored; else why not. `token_hash` is the hash of
// the recording's token value (the run's key among its session's).
std::optional<Refusal> CheckBoundRun(Store& store, const Submission& run,
                                     const std::string& token_hash,
                                     const std::string& recording_hash, int64_t now,
                                     int64_t slack_seconds);

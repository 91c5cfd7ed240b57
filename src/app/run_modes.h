// The three ways to run the game, one function each (see RunMode).
#pragma once

#include <cstdint>

#include "session/window_session.h"

struct Options;

// Plays in a window: the saved settings with the command line over them.
int RunInWindow(const Options& options, uint64_t started_ns);
// What RunInWindow runs, for a loop driven from outside (a web page): the
// saved settings read, the command line over them, the files found.
SessionOptions WindowSessionOptions(const Options& options, uint64_t started_ns);
// The headless runner: ticks as fast as they go, a script for input.
int RunHeadlessGame(const Options& options);
// Replays a recording headless as fast as possible and prints the rate.
int RunTimedemo(const Options& options);

// What a window session records and replays: the file its recording goes to
// (--record's, else a new one of the player's runs/), the seed it plays
// (a server's kept one while sending is on, else the clock's), and the
// script a replay plays (a file, or fetched from an address).
#pragma once

#include <cstdint>
#include <string>

#include "replay/script.h"

struct SessionOptions;

struct RecordingPlan {
  std::string path;      // where the recording goes; empty: none is made
  bool in_runs = false;  // one of runs/, kept or pruned with them
  uint64_t seed = 0;
  std::string token;  // the server's token for the seed; empty: unbound
};

// Makes the recording's file (a runs/ one now, so that the pruning that
// follows counts it among the newest) and prunes runs/. `clock_seed` is the
// seed when no server seed is taken. A runs/ file that cannot be made costs
// one line: the session then plays unrecorded.
RecordingPlan PlanRecording(const SessionOptions& o, uint64_t clock_seed);

// Marks a runs/ recording as one to keep; a failure costs one line.
void KeepRecording(const SessionOptions& o, const RecordingPlan& plan);

// The script of --replay: read from its file, or fetched when it is an
// http(s) address. False with a one-line reason (naming where it came from).
bool ReadReplay(const SessionOptions& o, Script& script, std::string& error);

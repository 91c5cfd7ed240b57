// A submitted run's body read into a plain value and checked on its own,
// before anything looks at the database: the JSON's shape, the recording's
// size and lines, the claimed end tick against the recording's last line,
// the name against the name entry's rule, the client's strings. A pure
// function, so that the fuzzer can drive it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runner/verify_run.h"

struct Submission {
  std::string recording;
  long end_tick = 0;
  std::string name;  // normalized: capitals
  std::string client_version, client_system;
  RecordingFacts facts;
};

struct Refusal {
  int status = 400;
  std::string reason;  // one line
};

// True and `out` filled, or false and `refusal` (400, or 413 for a
// recording past kMaxRecordingBytes).
bool ParseSubmission(std::string_view body, Submission& out, Refusal& refusal);

// The recording's event lines ("T ..."), with T below `before`, comments and
// blank lines left out: what two recordings of one session share.
std::string EventsBefore(std::string_view recording, long before);

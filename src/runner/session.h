// A session in a window: plain play, recording, or replaying a recording.
#pragma once

#include <string>

struct SessionOptions {
  bool fullscreen = true;
  int scale = 1;  // window size in multiples of 800x600
  bool integer_scale = false;
  std::string data_dir;
  std::string record_path;  // write every input to this script
  std::string replay_path;  // play this script instead of the keyboard
  std::string dump_path;    // state dump at the end (for comparing replays)
};

int RunWindowSession(const SessionOptions& options);

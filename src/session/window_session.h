// A session in a window: plain play, recording, or replaying a recording.
#pragma once

#include <cstdint>
#include <string>

#include "persist/settings.h"

struct SessionOptions {
  Settings settings;          // how to show and sound, as saved and overridden
  std::string settings_file;  // where settings are saved; empty: not at all
  bool save_settings_now = false;
  std::string highscore_file;  // empty: highscores last for the session only
  std::string screenshot_dir;  // empty: the working directory
  std::string data_dir;
  std::string record_path;    // write every input to this script
  std::string replay_path;    // play this script instead of the keyboard
  std::string dump_path;      // state dump at the end (for comparing replays)
  std::string pace_log_path;  // timestamps of ticks and presents, written at the end
  uint64_t started_ns = 0;    // MonotonicNs() when the program started
};

int RunWindowSession(const SessionOptions& options);

// Replaying a recording headless, as `--headless --script` does, for the
// tests that record a session and compare its end with the replay's.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "replay/script.h"
#include "run_helpers.h"
#include "runner/runner.h"

// Replays the recording at `path` to its end ("T end"), with its seed and
// time and the test data, and returns the end dump; null (and a failed test)
// when it cannot be read or run. The dump is written into `dir`.
inline nlohmann::json ReplayedDump(const std::string& path, const std::filesystem::path& dir) {
  std::ifstream in(path);
  RunnerOptions replay;
  std::string error;
  if (!ParseScript(in, replay.script, error)) {
    ADD_FAILURE() << path << ": " << error;
    return nullptr;
  }
  if (!ScriptEnd(replay.script) || !replay.script.seed || !replay.script.time) {
    ADD_FAILURE() << path << ": no end, seed or time";
    return nullptr;
  }
  replay.ticks = *ScriptEnd(replay.script);
  replay.seed = *replay.script.seed;
  replay.time_of_day = *replay.script.time;
  replay.data_dir = ZANDROK_TEST_DATA_DIR;
  replay.highscore_file = "";
  replay.dump_path = (dir / "replayed.json").string();
  if (RunHeadless(replay).exit_code != 0) {
    ADD_FAILURE() << path << ": the replay failed";
    return nullptr;
  }
  return ReadJson(replay.dump_path);
}

// The headless runner: the game without a window, driven by a script, as fast
// as it can go.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/language.h"
#include "replay/script.h"

struct RunnerOptions {
  long ticks = 0;
  uint64_t seed = 1;
  double time_of_day = 0.5;
  Script script;
  int warp = 0;  // 0: no warp
  std::string dump_path;
  std::vector<std::pair<long, std::string>> shots;  // after tick T, PNG of the back buffer
  std::string data_dir;
  std::string highscore_file = "groar.dat";  // empty: kept for the run only
  // Draw the picture of every tick, not only of those a shot keeps (the
  // results are the same; a timedemo may want to time the drawing).
  bool draw_every_tick = false;
  // The language of the texts; the runner does not read the settings file,
  // so German unless the command line says otherwise.
  Language language = Language::German;
};

struct RunnerResult {
  int exit_code = 0;
  long ticks_run = 0;
};

RunnerResult RunHeadless(const RunnerOptions& options);

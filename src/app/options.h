// The command line: every option of the program, parsed once into one struct.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "persist/settings.h"

// The three ways to run.
enum class RunMode {
  Window,    // play (or record, or replay) in a window
  Headless,  // the runner: no window, as fast as it goes, a script for input
  Timedemo,  // a recording replayed headless as fast as possible, timed
};

struct Options {
  RunMode mode = RunMode::Window;

  // How the window shows and sounds, and the language of the texts (the
  // runner's default is German). Given ones win over the settings file for
  // this run and are saved; unset ones leave the saved value.
  SettingsChange settings;

  // The system's preferred languages, most preferred first ("fr-FR,en"), for
  // when the settings name none; empty: the system is asked. The web page
  // passes the browser's.
  std::string system_languages;

  // Files and folders.
  std::string data_dir;    // --data; empty: looked up
  std::string highscores;  // --highscores; empty: the player's own table
  std::string dump_path;   // state dump at the end

  // A window session.
  std::string record_path;
  std::string replay_path;
  std::string pace_log_path;

  // The headless runner.
  std::optional<long> ticks;
  std::optional<uint64_t> seed;
  std::optional<double> time_of_day;  // fraction of a day
  std::string script_path;
  int warp = 0;                                     // 0: no warp
  std::vector<std::pair<long, std::string>> shots;  // after tick T, the picture as PNG
  bool draw_every_tick = false;  // also the pictures no shot keeps (the results are the same)

  std::string timedemo_path;  // the recording a timedemo replays
};

// Parses the command line. Returns an exit code when the program ends here:
// 0 after --help or --version, 2 after one line on stderr naming what is wrong.
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& out);

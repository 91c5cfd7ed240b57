// Zandrok: the options, and the choice between a window session and the
// headless runner.
#include <CLI/CLI.hpp>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "runner/runner.h"
#include "runner/script.h"
#include "runner/session.h"

namespace {

// The data folder: --data, else beside the executable, else where an install
// puts it, else "data" in the working directory.
std::string FindDataDir(const std::string& given) {
  if (!given.empty()) return given;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const auto beside = exe.parent_path() / "data";
    if (std::filesystem::is_directory(beside / "grafik")) return beside.string();
    const auto installed = exe.parent_path().parent_path() / "share" / "zandrok" / "data";
    if (std::filesystem::is_directory(installed / "grafik")) return installed.string();
  }
  return "data";
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "zandrok: %s\n", message.c_str());
  return 2;
}

bool LoadScript(const std::string& path, Script& script, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open script " + path;
    return false;
  }
  if (ParseScript(in, script, error)) return true;
  error = path + ": " + error;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Zandrok, a space shooter. Keys: arrows steer, X fires, C shields, Esc leaves, "
               "type P to pause; Alt+Enter or F11 toggles full screen, F12 saves a screenshot."};
  app.set_version_flag("--version", std::string("zandrok ") + ZANDROK_VERSION);
  bool headless = false, windowed = false, fullscreen = false, integer_scale = false;
  long ticks = -1, seed = -1;
  int warp = 0, scale = 1;
  std::string time_text, script_path, dump_path, data_dir, record_path, replay_path, timedemo;
  std::vector<std::string> shots;
  app.add_flag("--windowed", windowed, "play in a window instead of full screen");
  app.add_flag("--fullscreen", fullscreen, "play on the whole screen (the default)");
  app.add_option("--scale", scale, "window size in multiples of 800x600")->check(CLI::Range(1, 8));
  app.add_flag("--integer-scale", integer_scale, "scale by whole multiples only (sharp pixels)");
  app.add_option("--data", data_dir, "folder holding grafik/ and musik/");
  app.add_option("--record", record_path, "write every input of this session to a script");
  app.add_option("--replay", replay_path, "play a recorded session in a window");
  app.add_option("--timedemo", timedemo, "replay a recording headless as fast as possible");
  app.add_flag("--headless", headless, "run without a window, as fast as possible");
  app.add_option("--ticks", ticks, "headless: number of ticks to run")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--seed", seed, "headless: random seed")->check(CLI::NonNegativeNumber);
  app.add_option("--time", time_text, "headless: time of day at start, HH:MM:SS");
  app.add_option("--script", script_path, "headless: input script");
  app.add_option("--warp", warp, "headless: start a new game at this level")
      ->check(CLI::Range(1, 25));
  app.add_option("--dump", dump_path, "write the state as JSON at the end");
  app.add_option("--shot", shots, "headless: T:FILE, the picture after tick T as PNG");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    return Usage(e.what());
  }
  if (windowed && fullscreen) return Usage("--windowed and --fullscreen exclude each other");

  if (!timedemo.empty()) {
    RunnerOptions options;
    std::string error;
    if (!LoadScript(timedemo, options.script, error)) return Usage(error);
    options.ticks = ScriptEnd(options.script).value_or(LONG_MAX);
    if (ticks >= 0) options.ticks = ticks;
    options.seed = options.script.seed.value_or(1);
    options.time_of_day = options.script.time.value_or(0.5);
    options.data_dir = FindDataDir(data_dir);
    options.dump_path = dump_path;
    const auto start = std::chrono::steady_clock::now();
    const RunnerResult r = RunHeadless(options);
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld ticks in %.3f s: %.0f ticks per second\n", r.ticks_run, secs,
                secs > 0 ? r.ticks_run / secs : 0.0);
    return r.exit_code;
  }

  if (!headless) {
    if (ticks >= 0 || !script_path.empty() || !shots.empty() || warp || seed >= 0 ||
        !time_text.empty())
      return Usage("--ticks, --script, --shot, --warp, --seed and --time need --headless");
    if (!record_path.empty() && !replay_path.empty())
      return Usage("--record and --replay exclude each other");
    SessionOptions session;
    session.fullscreen = !windowed;
    session.scale = scale;
    session.integer_scale = integer_scale;
    session.data_dir = FindDataDir(data_dir);
    session.record_path = record_path;
    session.replay_path = replay_path;
    session.dump_path = dump_path;
    return RunWindowSession(session);
  }

  if (!record_path.empty() || !replay_path.empty())
    return Usage("--record and --replay are for window sessions; use --script headless");
  if (ticks < 0) return Usage("--headless needs --ticks N");
  RunnerOptions options;
  options.ticks = ticks;
  options.data_dir = FindDataDir(data_dir);
  options.warp = warp;
  options.dump_path = dump_path;
  std::string error;
  if (!script_path.empty() && !LoadScript(script_path, options.script, error)) return Usage(error);
  if (options.script.seed) options.seed = *options.script.seed;
  if (options.script.time) options.time_of_day = *options.script.time;
  if (seed >= 0) options.seed = static_cast<uint64_t>(seed);
  if (!time_text.empty() && !ParseTimeOfDay(time_text, options.time_of_day))
    return Usage("--time needs HH:MM:SS, got '" + time_text + "'");
  for (const std::string& s : shots) {
    const size_t colon = s.find(':');
    long tick = -1;
    try {
      size_t used = 0;
      tick = std::stol(s.substr(0, colon), &used);
      if (used != colon) tick = -1;
    } catch (...) {
    }
    if (colon == std::string::npos || tick < 0 || colon + 1 >= s.size())
      return Usage("--shot needs T:FILE, got '" + s + "'");
    options.shots.push_back({tick, s.substr(colon + 1)});
  }
  return RunHeadless(options).exit_code;
}

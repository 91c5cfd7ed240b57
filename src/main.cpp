// Zandrok: the options, where the player's files live, and the choice between
// a window session and the headless runner.
#include <CLI/CLI.hpp>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "persist/settings.h"
#include "persist/user_files.h"
#include "platform/system.h"
#include "replay/script.h"
#include "runner/runner.h"
#include "session/window_session.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFilesHelp =
    "Data: --data DIR, else grafik/ and musik/ in the working directory, else data/ beside "
    "the program, else the installed share/zandrok/data, else data/ in the working "
    "directory.\n"
    "Player's files (highscores groar.dat, settings.toml, F12 screenshots) live in the "
    "player's own folder: $XDG_DATA_HOME/zandrok/ (~/.local/share/zandrok/) on Linux, "
    "%APPDATA%\\zandrok\\ on Windows. A groar.dat in the working directory is used instead "
    "where one exists; --highscores FILE names another file.";

bool HasGameData(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "grafik", ec) && fs::is_directory(dir / "musik", ec);
}

// The data folder, in the order --help gives.
std::string FindDataDir(const std::string& given) {
  if (!given.empty()) return given;
  if (HasGameData(".")) return ".";
  const std::string exe = ExecutableDir();
  if (!exe.empty()) {
    const fs::path exe_dir = fs::path(exe).parent_path();
    if (HasGameData(exe_dir / "data")) return (exe_dir / "data").string();
    const fs::path installed = exe_dir.parent_path() / "share" / "zandrok" / "data";
    if (HasGameData(installed)) return installed.string();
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

// The player's files; a folder that cannot be made costs one line, and the
// game plays on with what it has.
UserFiles PlayerFiles(const std::string& highscores_option) {
  std::string error;
  const std::string dir = UserDataDir(error);
  UserFiles files = ResolveUserFiles(highscores_option, dir);
  if (dir.empty())
    std::fprintf(stderr, "zandrok: %s; %s\n", error.c_str(),
                 files.highscores.empty() ? "highscores last for this session only"
                                          : "settings are not remembered");
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t started_ns = MonotonicNs();
  CLI::App app{
      "Zandrok, a space shooter. Keys: arrows steer, X fires, C shields, Esc leaves, "
      "type P to pause; Alt+Enter or F11 toggles full screen, F12 saves a screenshot."};
  app.footer(kFilesHelp);
  app.set_version_flag("--version", std::string("zandrok ") + ZANDROK_VERSION);
  bool headless = false, windowed = false, fullscreen = false, integer_scale = false, vsync = false;
  long ticks = -1, seed = -1;
  int warp = 0, scale = 1, music_volume = 100, sound_volume = 100;
  std::string time_text, script_path, dump_path, data_dir, record_path, replay_path, timedemo,
      highscores, renderer, pace_log;
  std::vector<std::string> shots;
  app.add_flag("--windowed", windowed, "play in a window instead of full screen (saved)");
  app.add_flag("--fullscreen", fullscreen, "play on the whole screen (the default; saved)");
  auto* scale_opt = app.add_option("--scale", scale, "window size in multiples of 800x600 (saved)")
                        ->check(CLI::Range(1, kMaxScale));
  auto* integer_opt = app.add_flag("--integer-scale,!--no-integer-scale", integer_scale,
                                   "scale by whole multiples only, sharp pixels (saved)");
  auto* vsync_opt = app.add_flag("--vsync,!--no-vsync", vsync,
                                 "present in step with the display, no tearing (saved)");
  auto* renderer_opt =
      app.add_option("--renderer", renderer,
                     "auto (software drawing where OpenGL has no graphics processor), "
                     "software or accelerated (saved)")
          ->check(CLI::IsMember({"auto", "software", "accelerated"}));
  auto* music_opt =
      app.add_option("--music-volume", music_volume,
                     "music loudness in percent, 0 silent, 100 the game's own (saved)")
          ->check(CLI::Range(0, 100));
  auto* sound_opt =
      app.add_option("--sound-volume", sound_volume,
                     "effects loudness in percent, 0 silent, 100 the game's own (saved)")
          ->check(CLI::Range(0, 100));
  app.add_option("--data", data_dir, "folder holding grafik/ and musik/");
  app.add_option("--highscores", highscores, "the highscore file to read and write");
  app.add_option("--record", record_path, "write every input of this session to a script");
  app.add_option("--replay", replay_path, "play a recorded session in a window");
  app.add_option("--timedemo", timedemo, "replay a recording headless as fast as possible");
  app.add_option("--pace-log", pace_log,
                 "write the time of every tick and presented frame to FILE at the end");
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
    options.highscore_file = PlayerFiles(highscores).highscores;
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
    const UserFiles files = PlayerFiles(highscores);

    // The saved settings, then what the command line says for this run.
    Settings saved, settings;
    bool missing = true;
    if (!files.settings.empty()) {
      std::string problems;
      saved = ReadSettingsFile(files.settings, &missing, problems);
      if (!problems.empty())
        std::fprintf(stderr, "zandrok: settings %s: %s\n", files.settings.c_str(),
                     problems.c_str());
    }
    settings = saved;
    if (windowed || fullscreen) settings.fullscreen = fullscreen;
    if (scale_opt->count()) settings.scale = scale;
    if (integer_opt->count()) settings.integer_scale = integer_scale;
    if (vsync_opt->count()) settings.vsync = vsync;
    if (renderer_opt->count()) ParseRendererChoice(renderer, settings.renderer);
    if (music_opt->count()) settings.music_volume = music_volume;
    if (sound_opt->count()) settings.sound_volume = sound_volume;

    SessionOptions session;
    session.settings = settings;
    session.settings_file = files.settings;
    session.save_settings_now = !files.settings.empty() && (missing || !(settings == saved));
    session.highscore_file = files.highscores;
    session.screenshot_dir = files.screenshots;
    session.data_dir = FindDataDir(data_dir);
    session.record_path = record_path;
    session.replay_path = replay_path;
    session.dump_path = dump_path;
    session.pace_log_path = pace_log;
    session.started_ns = started_ns;
    return RunWindowSession(session);
  }

  if (!record_path.empty() || !replay_path.empty())
    return Usage("--record and --replay are for window sessions; use --script headless");
  if (!pace_log.empty()) return Usage("--pace-log is for window sessions");
  if (ticks < 0) return Usage("--headless needs --ticks N");
  RunnerOptions options;
  options.ticks = ticks;
  options.data_dir = FindDataDir(data_dir);
  options.highscore_file = PlayerFiles(highscores).highscores;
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

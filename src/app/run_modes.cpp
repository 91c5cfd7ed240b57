#include "app/run_modes.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/locations.h"
#include "app/online_link.h"
#include "app/options.h"
#include "persist/settings.h"
#include "platform/files.h"
#include "platform/system.h"
#include "replay/script.h"
#include "runner/runner.h"
#include "session/window_session.h"

namespace {

constexpr int kReplayFetchMs = 20000;  // the whole fetch of a --replay address

bool LoadScript(const std::string& path, Script& script) {
  std::ifstream in(PathFromUtf8(path));
  std::string error;
  if (!in)
    error = "cannot open script " + path;
  else if (ParseScript(in, script, error))
    return true;
  else
    error = path + ": " + error;
  std::fprintf(stderr, "zandrok: %s\n", error.c_str());
  return false;
}

// The saved settings; a damaged file costs one line and defaults for what is wrong.
Settings ReadSavedSettings(const std::string& path, bool& missing) {
  // Set before the early return, so that having no path at all also reports the file as missing.
  missing = true;
  if (path.empty()) return Settings{};
  std::string problems;
  const Settings saved = ReadSettingsFile(path, &missing, problems);
  if (!problems.empty())
    std::fprintf(stderr, "zandrok: settings %s: %s\n", path.c_str(), problems.c_str());
  return saved;
}

}  // namespace

SessionOptions WindowSessionOptions(const Options& o, uint64_t started_ns) {
  const UserFiles files = PlayerFiles(o.highscores);
  bool missing = true;
  const Settings saved = ReadSavedSettings(files.settings, missing);
  SessionOptions session;
  session.settings = WithChange(saved, o.settings);
  session.settings_change = o.settings;
  // The page passes the browser's languages; the desktop asks the system.
  session.system_language =
      FirstKnownLanguage(o.system_languages.empty() ? PreferredLocales() : o.system_languages)
          .value_or(Language::German);
  session.settings_file = files.settings;
  session.save_settings_now = !files.settings.empty() && (missing || !(session.settings == saved));
  session.highscore_file = files.highscores;
  if (!o.replay_path.empty()) {
    // Watching a replay changes none of the player's files: it shows as the
    // settings say and keeps its highscores in a table of its own, unless
    // --highscores names the table.
    session.settings_file.clear();
    session.save_settings_now = false;
    if (o.highscores.empty()) {
      session.scratch_table = std::make_shared<const ScratchTable>(files.highscores);
      session.highscore_file = session.scratch_table->path();
    }
  }
  if (o.replay_path.empty()) {
    // Every session is recorded in runs/, and sent while sending is on.
    session.runs_dir = files.runs;
    session.online.send = session.settings.online.Sending();
    session.online.name = session.settings.online.name;
  }
  session.screenshot_dir = files.screenshots;
  session.data_dir = FindDataDir(o.data_dir);
  session.record_path = o.record_path;
  session.replay_path = o.replay_path;
  session.dump_path = o.dump_path;
  session.pace_log_path = o.pace_log_path;
  session.started_ns = started_ns;
  return session;
}

int RunInWindow(const Options& o, uint64_t started_ns) {
  SessionOptions session = WindowSessionOptions(o, started_ns);
  // A replay of an address waits for it before the window opens.
  session.fetch_replay = FetchWithHttpClient(kReplayFetchMs);
  // Made before the session, and gone after it: the seams point into it.
  std::string ignored;
  const std::unique_ptr<OnlineLink> online = OnlineLink::Start(session, UserDataDir(ignored));
  return RunWindowSession(session);
}

int RunHeadlessGame(const Options& o) {
  RunnerOptions runner;
  runner.ticks = o.ticks.value_or(0);
  runner.data_dir = FindDataDir(o.data_dir);
  runner.highscore_file = PlayerFiles(o.highscores).highscores;
  runner.warp = o.warp;
  runner.dump_path = o.dump_path;
  runner.shots = o.shots;
  runner.draw_every_tick = o.draw_every_tick;
  runner.language = o.settings.language.value_or(Language::German);
  if (!o.script_path.empty() && !LoadScript(o.script_path, runner.script)) return 2;
  // The command line wins over the script's own seed and time.
  runner.seed = o.seed.value_or(runner.script.seed.value_or(runner.seed));
  // The script was loaded above, so the order here is command line, then script, then the runner's
  // own default.
  runner.time_of_day = o.time_of_day.value_or(runner.script.time.value_or(runner.time_of_day));
  return RunHeadless(runner).exit_code;
}

int RunTimedemo(const Options& o) {
  RunnerOptions runner;
  if (!LoadScript(o.timedemo_path, runner.script)) return 2;
  // Without --ticks the run lasts to the script's end; where ScriptEnd gives none, LONG_MAX leaves
  // the count practically open.
  runner.ticks = o.ticks.value_or(ScriptEnd(runner.script).value_or(LONG_MAX));
  // Fixed fallbacks, seed 1 and midday (0.5 of a day), give a recording that names neither the
  // same start on each run.
  runner.seed = runner.script.seed.value_or(1);
  runner.time_of_day = runner.script.time.value_or(0.5);
  runner.data_dir = FindDataDir(o.data_dir);
  runner.highscore_file = PlayerFiles(o.highscores).highscores;
  // Timing a recording changes none of the player's files: its highscores
  // go to a table of its own, unless --highscores names the table.
  std::optional<ScratchTable> scratch;
  // The scratch table is built from the player's table path before that path is replaced by its
  // own. It is declared outside the condition so that it lives until the run is over.
  if (o.highscores.empty()) runner.highscore_file = scratch.emplace(runner.highscore_file).path();
  runner.dump_path = o.dump_path;
  runner.draw_every_tick = o.draw_every_tick;
  runner.language = o.settings.language.value_or(Language::German);
  // The clock starts after the script is loaded and the files are found, so the rate covers
  // RunHeadless alone.
  const auto start = std::chrono::steady_clock::now();
  const RunnerResult r = RunHeadless(runner);
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld ticks in %.3f s: %.0f ticks per second, %s\n", r.ticks_run, secs,
              secs > 0 ? r.ticks_run / secs : 0.0,
              o.draw_every_tick ? "every picture drawn" : "no picture drawn (--draw draws them)");
  return r.exit_code;
}

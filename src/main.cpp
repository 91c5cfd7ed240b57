// Zandrok: options, the choice of machine, and the run loop of the window.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/game.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_machine.h"
#include "runner/runner.h"
#include "runner/script.h"
#include "shell/frame_tick.h"
#include "shell/text_entry.h"

namespace {

constexpr uint64_t kTickNs = 10'000'000;  // 100 ticks per second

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

int RunWindow(bool fullscreen, const std::string& data_dir) {
  std::string error;
  auto machine = SdlMachine::Open(WindowOptions{fullscreen}, error);
  if (!machine) {
    std::fprintf(stderr, "zandrok: %s\n", error.c_str());
    return 1;
  }
  std::string message;
  if (auto sound = OpenSdlSound(message)) {
    machine->SetSound(std::move(sound));
    if (auto music = OpenSdlMusic(data_dir, ZANDROK_SOUNDFONT, message))
      machine->SetMusic(std::move(music));
    else
      std::fprintf(stderr, "zandrok: no music: %s\n", message.c_str());
  } else {
    std::fprintf(stderr, "zandrok: playing without sound: %s\n", message.c_str());
  }

  auto game = std::make_unique<Game>();
  Game& g = *game;
  g.machine = machine.get();
  g.DataDir = data_dir;
  g.rng.Seed(static_cast<uint64_t>(std::time(nullptr)));

  bool closed = false;
  WindowEvents events;
  events.typed = [&](uint8_t c) {
    if (g.KeyboardFocus) DXDraw1KeyPress(g, c);
  };
  events.clicked = [&] { DXDraw1Click(g); };
  events.closed = [&] { closed = true; };

  int exit_code = 0;
  uint64_t next = machine->NowNs();
  while (!closed) {
    machine->PumpEvents(events);
    if (closed) break;
    // The tick runs only while the window has focus.
    if (!machine->Focused()) {
      machine->WaitEvents(events, 50);
      next = machine->NowNs();
      continue;
    }
    const uint64_t now = machine->NowNs();
    if (now < next) {
      machine->SleepUntilNs(next);
      continue;
    }
    const TickResult r = DXTimer1Timer(g, &error);
    if (r == TickResult::Failed) {
      std::fprintf(stderr, "zandrok: %s\n", error.c_str());
      exit_code = 1;
      break;
    }
    if (r == TickResult::Quit) break;
    // No catch-up after a stall: the next tick is due 10 ms from now at the latest.
    next += kTickNs;
    const uint64_t after = machine->NowNs();
    if (next + kTickNs < after) next = after;
  }
  machine->ReleaseAudio();
  CloseSdlAudio();
  return exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Zandrok, a space shooter"};
  app.set_version_flag("--version", std::string("zandrok ") + ZANDROK_VERSION);
  bool headless = false, windowed = false, fullscreen = false;
  long ticks = -1;
  long seed = -1;
  std::string time_text, script_path, dump_path, data_dir;
  std::vector<std::string> shots;
  int warp = 0;
  app.add_flag("--windowed", windowed, "play in a window instead of full screen");
  app.add_flag("--fullscreen", fullscreen, "play full screen (the default)");
  app.add_option("--data", data_dir, "folder holding grafik/ and musik/");
  app.add_flag("--headless", headless, "run without a window, as fast as possible");
  app.add_option("--ticks", ticks, "headless: number of ticks to run")->check(CLI::NonNegativeNumber);
  app.add_option("--seed", seed, "headless: random seed")->check(CLI::NonNegativeNumber);
  app.add_option("--time", time_text, "headless: time of day at start, HH:MM:SS");
  app.add_option("--script", script_path, "headless: input script");
  app.add_option("--warp", warp, "headless: start a new game at this level")
      ->check(CLI::Range(1, 25));
  app.add_option("--dump", dump_path, "headless: write the state as JSON at the end");
  app.add_option("--shot", shots, "headless: T:FILE, the picture after tick T as PNG");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    std::fprintf(stderr, "zandrok: %s\n", e.what());
    return 2;
  }

  if (!headless) {
    if (ticks >= 0 || !script_path.empty() || !dump_path.empty() || !shots.empty() || warp) {
      std::fprintf(stderr, "zandrok: --ticks, --script, --dump, --shot and --warp need --headless\n");
      return 2;
    }
    return RunWindow(!windowed, FindDataDir(data_dir));
  }

  RunnerOptions options;
  if (ticks < 0) {
    std::fprintf(stderr, "zandrok: --headless needs --ticks N\n");
    return 2;
  }
  options.ticks = ticks;
  options.data_dir = FindDataDir(data_dir);
  options.warp = warp;
  options.dump_path = dump_path;
  if (!script_path.empty()) {
    std::ifstream in(script_path);
    if (!in) {
      std::fprintf(stderr, "zandrok: cannot open script %s\n", script_path.c_str());
      return 2;
    }
    std::string error;
    if (!ParseScript(in, options.script, error)) {
      std::fprintf(stderr, "zandrok: %s: %s\n", script_path.c_str(), error.c_str());
      return 2;
    }
  }
  if (options.script.seed) options.seed = *options.script.seed;
  if (options.script.time) options.time_of_day = *options.script.time;
  if (seed >= 0) options.seed = static_cast<uint64_t>(seed);
  if (!time_text.empty() && !ParseTimeOfDay(time_text, options.time_of_day)) {
    std::fprintf(stderr, "zandrok: --time needs HH:MM:SS, got '%s'\n", time_text.c_str());
    return 2;
  }
  for (const std::string& s : shots) {
    const size_t colon = s.find(':');
    long tick = -1;
    try {
      size_t used = 0;
      tick = std::stol(s.substr(0, colon), &used);
      if (used != colon) tick = -1;
    } catch (...) {
    }
    if (colon == std::string::npos || tick < 0 || colon + 1 >= s.size()) {
      std::fprintf(stderr, "zandrok: --shot needs T:FILE, got '%s'\n", s.c_str());
      return 2;
    }
    options.shots.push_back({tick, s.substr(colon + 1)});
  }
  return RunHeadless(options).exit_code;
}

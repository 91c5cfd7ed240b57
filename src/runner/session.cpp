#include "runner/session.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>

#include "core/game.h"
#include "platform/background_task.h"
#include "platform/headless_machine.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_machine.h"
#include "platform/system.h"
#include "runner/dump.h"
#include "runner/pace_log.h"
#include "runner/script_player.h"
#include "runner/session_machines.h"
#include "shell/assets.h"
#include "shell/frame_tick.h"
#include "shell/sound_bank.h"
#include "shell/text_entry.h"

namespace {

constexpr uint64_t kTickNs = 10'000'000;  // 100 ticks per second
// With vsync, the ticks run between two presented frames (1.67 at 60 Hz).
constexpr int kMaxTicksPerFrame = 2;
constexpr long kStartupTick = 10;  // the tick that installs the sheets
constexpr long kSteadyTick = 100;  // the pace log's processor time from here on is steady play

void OpenAudio(SdlMachine& machine, const std::string& data_dir, const Settings& s) {
  std::string message;
  auto sound = OpenSdlSound(kSoundBank, message, s.sound_volume);
  if (!sound) {
    std::fprintf(stderr, "zandrok: playing without sound: %s\n", message.c_str());
    return;
  }
  machine.SetSound(std::move(sound));
  if (auto music = OpenSdlMusic(data_dir, ZANDROK_SOUNDFONT, message, s.music_volume))
    machine.SetMusic(std::move(music));
  else
    std::fprintf(stderr, "zandrok: playing without music: %s\n", message.c_str());
}

// The time of day now, cut to the whole second (recordings start on one).
double WholeSecondNow(SdlMachine& machine) {
  return std::floor(machine.TimeOfDay() * 86400.0) / 86400.0;
}

bool WriteEndDump(const Game& g, const std::string& path) {
  // The dump reads recorded devices; a window session has real ones, so the
  // texts and the end state are what it can compare.
  HeadlessMachine stand_in;
  std::string error;
  if (WriteDump(g, stand_in, path, error)) return true;
  std::fprintf(stderr, "zandrok: %s\n", error.c_str());
  return false;
}

void SaveSettings(const std::string& path, const Settings& s) {
  if (path.empty()) return;
  std::string error;
  if (!WriteSettingsFile(path, s, error))
    std::fprintf(stderr, "zandrok: settings: %s\n", error.c_str());
}

}  // namespace

int RunWindowSession(const SessionOptions& options) {
  std::optional<PaceLog> pace;
  if (!options.pace_log_path.empty()) pace.emplace(options.started_ns);
  auto mark = [&](const char* what) {
    if (pace) pace->Mark(what, MonotonicNs());
  };
  std::string error;
  // The sheets decode on a second thread while the window and the audio
  // device open and the blank ticks run; the start-up tick waits for them if
  // need be, so that it only installs them. A sheet that cannot be read is
  // reported by that tick, as it would be without this.
  std::unique_ptr<Assets> sheets = std::make_unique<Assets>();
  bool sheets_taken = false;
  BackgroundTask decoding([&] {
    std::string ignored;
    if (!DecodeAssets(options.data_dir, *sheets, ignored)) sheets.reset();
  });
  Settings settings = options.settings;
  if (options.save_settings_now) SaveSettings(options.settings_file, settings);
  WindowOptions window{settings.fullscreen, settings.scale,    settings.integer_scale,
                       settings.vsync,      settings.renderer, options.screenshot_dir};
  auto sdl = SdlMachine::Open(window, error);
  if (!sdl) {
    std::fprintf(stderr, "zandrok: %s\n", error.c_str());
    return 1;
  }
  mark("window");
  OpenAudio(*sdl, options.data_dir, settings);
  mark("audio");

  auto game = std::make_unique<Game>();
  Game& g = *game;
  g.DataDir = options.data_dir;
  g.HighscoreFile = options.highscore_file;
  g.RecordTexts = !options.dump_path.empty();

  // Which machine the game sees: the window itself, or a recording or
  // replaying wrapper around it.
  std::unique_ptr<RecordingMachine> recorder;
  std::unique_ptr<ScriptedMachine> scripted;
  std::optional<ScriptPlayer> player;
  std::optional<long> end_tick;
  if (!options.replay_path.empty()) {
    std::ifstream in(options.replay_path);
    Script script;
    if (!in || !ParseScript(in, script, error)) {
      std::fprintf(stderr, "zandrok: %s: %s\n", options.replay_path.c_str(),
                   in ? error.c_str() : "cannot open the recording");
      return 2;
    }
    scripted = std::make_unique<ScriptedMachine>(*sdl, script.time.value_or(0.5));
    g.rng.Seed(script.seed.value_or(1));
    end_tick = ScriptEnd(script);
    player.emplace(script.events);
    g.machine = scripted.get();
  } else if (!options.record_path.empty()) {
    const uint64_t seed = static_cast<uint64_t>(std::time(nullptr));
    recorder = std::make_unique<RecordingMachine>(*sdl, WholeSecondNow(*sdl), seed,
                                                  options.record_path, error);
    if (!recorder->ok()) {
      std::fprintf(stderr, "zandrok: %s\n", error.c_str());
      return 1;
    }
    g.rng.Seed(seed);
    g.machine = recorder.get();
  } else {
    g.rng.Seed(static_cast<uint64_t>(std::time(nullptr)));
    g.machine = sdl.get();
  }

  bool closed = false;
  WindowEvents events;
  events.typed = [&](uint8_t c) {
    if (player) return;  // a replay takes its characters from the script
    if (recorder) recorder->Typed(g.FrameCounter, c);
    if (g.KeyboardFocus) DXDraw1KeyPress(g, c);
  };
  events.clicked = [&] {
    if (player) return;
    if (recorder) recorder->Clicked(g.FrameCounter);
    DXDraw1Click(g);
  };
  events.closed = [&] { closed = true; };
  events.toggled = [&](bool fullscreen) {
    settings.fullscreen = fullscreen;
    SaveSettings(options.settings_file, settings);
  };
  events.back_buffer = g.BackBuffer.get();

  // The loop: run the ticks that are due (one, or with vsync at most two
  // between presented frames), show the newest picture, sleep until the next
  // tick is due. A stall is never caught up: the game only slows down.
  const uint64_t late_allowed = sdl->VsyncActive() ? kMaxTicksPerFrame * kTickNs : kTickNs;
  int exit_code = 0;
  bool running = true;
  uint64_t next = MonotonicNs();
  while (running && !closed) {
    sdl->PumpEvents(events);
    if (closed) break;
    // The tick runs only while the window has focus.
    if (!sdl->Focused()) {
      if (sdl->ShowPicture() && pace) pace->Present(MonotonicNs(), g.FrameCounter);
      sdl->WaitEvents(events, 50);
      next = MonotonicNs();
      continue;
    }
    int ran = 0;
    while (ran < (sdl->VsyncActive() ? kMaxTicksPerFrame : 1)) {
      const uint64_t now = MonotonicNs();
      if (now < next) break;
      const long tick = g.FrameCounter;
      if (end_tick && tick >= *end_tick) {
        player->End(tick, g, scripted->held);
        running = false;
        break;
      }
      if (tick == kStartupTick && !sheets_taken) {
        decoding.Wait();
        sheets_taken = true;
        g.PreloadedAssets = std::move(sheets);
        mark("sheets");
      }
      if (pace) pace->Tick(MonotonicNs(), tick);
      if (player) player->Before(tick, g, scripted->held);
      if (recorder) recorder->BeginTick(tick);
      const TickResult r = DXTimer1Timer(g, &error);
      if (scripted) scripted->clock.Advance();
      if (recorder) recorder->clock.Advance();
      ++ran;
      if (r == TickResult::Failed) {
        std::fprintf(stderr, "zandrok: %s\n", error.c_str());
        exit_code = 1;
        running = false;
        break;
      }
      if (r == TickResult::Quit) running = false;
      // No catch-up after a stall: the next tick is due 10 ms from now at the
      // latest. With vsync a tick may wait up to a display frame by design,
      // so only a longer delay counts as a stall.
      next += kTickNs;
      const uint64_t after = MonotonicNs();
      if (next + late_allowed < after) next = after;
      if (!running) break;
      if (ran < kMaxTicksPerFrame && sdl->VsyncActive()) sdl->PumpEvents(events);
    }
    // The last picture is shown even when the game ends with this tick.
    if (sdl->ShowPicture() && pace) {
      pace->Present(MonotonicNs(), g.FrameCounter);
      if (g.FrameCounter == kSteadyTick) pace->MarkCpu(MonotonicNs());
    }
    if (running && !closed && ran == 0) SleepUntilNs(next);
  }
  if (recorder) recorder->Finish(g.FrameCounter);
  if (!options.dump_path.empty() && !WriteEndDump(g, options.dump_path)) exit_code = 1;
  if (pace && !pace->Write(options.pace_log_path, sdl->RendererName(), sdl->VsyncActive(), error)) {
    std::fprintf(stderr, "zandrok: %s\n", error.c_str());
    exit_code = 1;
  }
  sdl->ReleaseAudio();
  CloseSdlAudio();
  return exit_code;
}

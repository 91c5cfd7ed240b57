#include "runner/session.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>

#include "core/game.h"
#include "platform/headless_machine.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_machine.h"
#include "runner/dump.h"
#include "runner/script_player.h"
#include "runner/session_machines.h"
#include "shell/frame_tick.h"
#include "shell/text_entry.h"

namespace {

constexpr uint64_t kTickNs = 10'000'000;  // 100 ticks per second

void OpenAudio(SdlMachine& machine, const std::string& data_dir) {
  std::string message;
  auto sound = OpenSdlSound(message);
  if (!sound) {
    std::fprintf(stderr, "zandrok: playing without sound: %s\n", message.c_str());
    return;
  }
  machine.SetSound(std::move(sound));
  if (auto music = OpenSdlMusic(data_dir, ZANDROK_SOUNDFONT, message))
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

}  // namespace

int RunWindowSession(const SessionOptions& options) {
  std::string error;
  WindowOptions window{options.fullscreen, options.scale, options.integer_scale};
  auto sdl = SdlMachine::Open(window, error);
  if (!sdl) {
    std::fprintf(stderr, "zandrok: %s\n", error.c_str());
    return 1;
  }
  OpenAudio(*sdl, options.data_dir);

  auto game = std::make_unique<Game>();
  Game& g = *game;
  g.DataDir = options.data_dir;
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
  events.back_buffer = g.BackBuffer.get();

  int exit_code = 0;
  uint64_t next = sdl->NowNs();
  while (!closed) {
    sdl->PumpEvents(events);
    if (closed) break;
    // The tick runs only while the window has focus.
    if (!sdl->Focused()) {
      sdl->WaitEvents(events, 50);
      next = sdl->NowNs();
      continue;
    }
    const uint64_t now = sdl->NowNs();
    if (now < next) {
      sdl->SleepUntilNs(next);
      continue;
    }
    const long tick = g.FrameCounter;
    if (end_tick && tick >= *end_tick) break;
    if (player) player->Before(tick, g, scripted->held);
    if (recorder) recorder->BeginTick(tick);
    const TickResult r = DXTimer1Timer(g, &error);
    if (scripted) scripted->clock.Advance();
    if (recorder) recorder->clock.Advance();
    if (r == TickResult::Failed) {
      std::fprintf(stderr, "zandrok: %s\n", error.c_str());
      exit_code = 1;
      break;
    }
    if (r == TickResult::Quit) break;
    // No catch-up after a stall: the next tick is due 10 ms from now at the latest.
    next += kTickNs;
    const uint64_t after = sdl->NowNs();
    if (next + kTickNs < after) next = after;
  }
  if (recorder) recorder->Finish(g.FrameCounter);
  if (!options.dump_path.empty() && !WriteEndDump(g, options.dump_path)) exit_code = 1;
  sdl->ReleaseAudio();
  CloseSdlAudio();
  return exit_code;
}

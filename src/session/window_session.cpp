#include "session/window_session.h"

#include <cstdio>
#include <ctime>
#include <optional>

#include "core/game.h"
#include "platform/background_task.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_machine.h"
#include "platform/system.h"
#include "render/sheets.h"
#include "replay/script_player.h"
#include "session/hand_over.h"
#include "session/pace_log.h"
#include "session/recorded_machines.h"
#include "session/session_record.h"
#include "session/tick_pacer.h"
#include "session/window_parts.h"
#include "tick/frame_tick.h"
#include "tick/text_entry.h"

namespace {

// With vsync, the ticks run between two presented frames (1.67 at 60 Hz).
constexpr int kMaxTicksPerFrame = 2;
constexpr long kStartupTick = 10;  // the tick that installs the sheets
constexpr long kSteadyTick = 100;  // the pace log's processor time from here on is steady play

}  // namespace

struct WindowSession::State {
  explicit State(const SessionOptions& o)
      : options(o), settings(o.settings), own_settings(o.settings_change), sending(o.online.send) {}

  const SessionOptions& options;
  Settings settings;
  SettingsChange own_settings;  // the settings this game changed
  bool sending;                 // games are handed over (options.online.send, unless turned off)
  std::optional<PaceLog> pace;
  // The sheets decode on a second thread while the window and the audio
  // device open and the blank ticks run; the start-up tick waits for them if
  // need be, so that it only installs them. A sheet that cannot be read is
  // reported by that tick, as it would be without this.
  std::unique_ptr<Assets> sheets = std::make_unique<Assets>();
  std::optional<BackgroundTask> decoding;
  bool sheets_taken = false;
  bool all_sheets = false;  // every sheet installed (sheets_follow: once they followed)
  bool held = false;        // the last pass held the ticks back for the sheets

  std::unique_ptr<SdlMachine> sdl;
  std::unique_ptr<Game> game;
  // Which machine the game sees: the window itself, or a recording or
  // replaying wrapper around it.
  std::unique_ptr<RecordingMachine> recorder;
  std::unique_ptr<ScriptedMachine> scripted;
  std::optional<ScriptPlayer> player;
  std::optional<long> end_tick;
  std::optional<Script> replay;    // what a replay plays, read before the window opens
  RecordingPlan plan;              // where the recording goes, the seed it plays
  std::optional<GameWatch> watch;  // a recorded session's games, to keep and send

  WindowEvents events;
  TickPacer pacer{1};
  bool closed = false;
  bool running = true;
  bool idle = false;  // the last pass found the window unfocused
  int ran = 0;        // ticks of the last pass
  int exit_code = 0;

  void Mark(const char* what) {
    if (pace) pace->Mark(what, MonotonicNs());
  }
  int ChooseMachine();
  void ListenToWindow();
  void TakeGameEnds(long tick);
  void ShowWorldResult();
  bool RunTick();
  bool HoldForSheets();
  void ShowNewest(bool steady_mark);
};

// The game sees the window itself, or a recorder or a replay around it.
int WindowSession::State::ChooseMachine() {
  Game& g = *game;
  std::string error;
  if (replay) {
    Script& script = *replay;
    scripted = std::make_unique<ScriptedMachine>(*sdl, script.time.value_or(0.5));
    g.rng.Seed(script.seed.value_or(1));
    UseScriptTable(script, g);
    end_tick = ScriptEnd(script);
    player.emplace(script.events);
    g.machine = scripted.get();
    return 0;
  }
  plan = PlanRecording(options, static_cast<uint64_t>(std::time(nullptr)));
  g.rng.Seed(plan.seed);
  g.machine = sdl.get();
  if (plan.path.empty()) return 0;
  recorder = std::make_unique<RecordingMachine>(*sdl, WholeSecondNow(*sdl), plan.seed, plan.path,
                                                error, plan.token);
  if (!recorder->ok()) {
    std::fprintf(stderr, "zandrok: %s\n", error.c_str());
    return 1;
  }
  g.machine = recorder.get();
  watch.emplace(sending, options.online.name);
  return 0;
}

// After each tick of a recorded session: a game that made a local highscore
// keeps its session's recording, and once the session is back on the main
// menu a game of an online session is handed over (and kept) as its run.
void WindowSession::State::TakeGameEnds(long tick) {
  const GameWatch::Seen seen = watch->After(*game, tick, recorder->Text());
  if (seen.local_highscore || seen.run) KeepRecording(options, plan);
  if (!seen.not_sent.empty())
    std::fprintf(stderr, "zandrok: not sent to the world table: %s\n", seen.not_sent.c_str());
  if (seen.run && options.online.submit) options.online.submit(*seen.run);
}

// While sending is on, the highscore list shows what the world table last said.
void WindowSession::State::ShowWorldResult() {
  if (!sending) {
    if (game->World.online) game->World = WorldResult{};
    return;
  }
  WorldResult world;
  if (options.online.latest_result)
    if (auto latest = options.online.latest_result()) world = *latest;
  world.online = true;
  if (!(game->World == world)) game->World = world;
}

// What the window reports between ticks reaches the game (or the recording).
void WindowSession::State::ListenToWindow() {
  Game& g = *game;
  events.typed = [this, &g](uint8_t c) {
    if (player) return;  // a replay takes its characters from the script
    if (recorder) recorder->Typed(g.FrameCounter, c);
    if (g.KeyboardFocus) DXDraw1KeyPress(g, c);
  };
  events.clicked = [this, &g] {
    if (player) return;
    if (recorder) recorder->Clicked(g.FrameCounter);
    DXDraw1Click(g);
  };
  events.tapped = [this, &g](int x, int y) {
    if (player) return;
    if (recorder) recorder->Tapped(g.FrameCounter, x, y);
    DXDraw1Tap(g, x, y);
  };
  events.pause = [this, &g] {
    // A controller cannot type the pause, so its pause button types "P";
    // not on the name and code entries, which would take it as a letter.
    if (g.GameMode == kModeHighscoreEntry || g.GameMode == kModeLevelCode) return;
    events.typed('P');
  };
  events.closed = [this] { closed = true; };
  events.toggled = [this](bool fullscreen) {
    settings.fullscreen = fullscreen;
    own_settings.fullscreen = fullscreen;
    SaveSettings(options.settings_file, own_settings);
  };
  events.back_buffer = g.BackBuffer.get();
}

// One tick with what surrounds it: the sheets at start-up, the script or the
// recorder before it, the session clocks after it. False once the session ends.
bool WindowSession::State::RunTick() {
  Game& g = *game;
  const long tick = g.FrameCounter;
  if (tick == kStartupTick && !sheets_taken) {
    if (decoding) decoding->Wait();
    sheets_taken = true;
    g.PreloadedAssets = std::move(sheets);
    Mark("sheets");
  }
  if (pace) pace->Tick(MonotonicNs(), tick);
  if (player) player->Before(tick, g, scripted->held);
  if (recorder) recorder->BeginTick(tick);
  std::string error;
  const TickResult r = DXTimer1Timer(g, &error);
  if (scripted) scripted->clock.Advance();
  if (recorder) recorder->clock.Advance();
  // The start-up tick has read the table the session starts with.
  if (recorder && tick == kStartupTick)
    recorder->StartingTable(g.HighscoreScores, g.HighscoreNames);
  if (watch) TakeGameEnds(tick);
  if (r == TickResult::Failed) {
    std::fprintf(stderr, "zandrok: %s\n", error.c_str());
    exit_code = 1;
    return running = false;
  }
  if (r == TickResult::Quit) running = false;
  return running;
}

// Until the sheets of play are in, a tick that could leave the menus waits:
// one with input waiting to be handled, and every tick of a replay after the
// start-up. (Only input leaves the menus; what arrives meanwhile stays queued
// and is handled in order once the sheets are there.)
bool WindowSession::State::HoldForSheets() {
  if (all_sheets || !options.sheets_follow || !sheets_taken) return false;
  return player || sdl->InputWaiting();
}

void WindowSession::State::ShowNewest(bool steady_mark) {
  if (!sdl->ShowPicture() || !pace) return;
  pace->Present(MonotonicNs(), game->FrameCounter);
  if (steady_mark && game->FrameCounter == kSteadyTick) pace->MarkCpu(MonotonicNs());
}

WindowSession::WindowSession(const SessionOptions& options)
    : s_(std::make_unique<State>(options)) {}

WindowSession::~WindowSession() = default;

int WindowSession::Open() {
  State& s = *s_;
  const SessionOptions& o = s.options;
  if (!o.replay_path.empty()) {
    // A replay that cannot be read (or fetched) ends here, before any window.
    std::string why;
    if (!ReadReplay(o, s.replay.emplace(), why)) {
      std::fprintf(stderr, "zandrok: %s\n", why.c_str());
      return 2;
    }
  }
  if (!o.pace_log_path.empty()) s.pace.emplace(o.started_ns);
  s.all_sheets = !o.sheets_follow;
  if (o.decoded_sheets) {
    *s.sheets = std::move(*o.decoded_sheets);
  } else {
    s.decoding.emplace([&s] {
      std::string ignored;
      const bool decoded = s.options.sheets_follow
                               ? DecodeMenuSheets(s.options.data_dir, *s.sheets, ignored)
                               : DecodeAssets(s.options.data_dir, *s.sheets, ignored);
      if (!decoded) s.sheets.reset();
    });
  }
  if (o.save_settings_now) SaveSettings(o.settings_file, s.own_settings);
  const Settings& set = s.settings;
  const WindowOptions window{set.fullscreen, set.scale,        set.integer_scale, set.vsync,
                             set.renderer,   o.screenshot_dir, set.keys};
  std::string error;
  s.sdl = SdlMachine::Open(window, error);
  if (!s.sdl) {
    std::fprintf(stderr, "zandrok: %s\n", error.c_str());
    return 1;
  }
  s.Mark("window");
  OpenAudio(*s.sdl, o.data_dir, set);
  s.Mark("audio");

  s.game = std::make_unique<Game>();
  s.game->DataDir = o.data_dir;
  s.game->HighscoreFile = o.highscore_file;
  s.game->TextLanguage = set.language.value_or(o.system_language);
  s.game->RecordTexts = !o.dump_path.empty();
  ShowKeysInHelp(*s.game, set.keys);
  if (const int failed = s.ChooseMachine()) return failed;
  s.ListenToWindow();
  s.pacer = TickPacer(o.frame_burst > 0      ? o.frame_burst
                      : s.sdl->VsyncActive() ? kMaxTicksPerFrame
                                             : 1);
  s.pacer.Restart(MonotonicNs());
  return 0;
}

// The ticks that are due (one, or with vsync at most two between presented
// frames), then the newest picture. The tick runs only while the window has
// focus.
bool WindowSession::Frame() {
  State& s = *s_;
  if (!s.running) return false;
  if (s.options.online.frame) s.options.online.frame();
  s.ran = 0;
  s.held = s.HoldForSheets();
  if (s.held) {
    s.pacer.Restart(MonotonicNs());
    return s.running;
  }
  s.sdl->PumpEvents(s.events);
  if (s.closed) return false;
  if (s.options.start_at_once && s.game->FrameCounter <= kStartupTick) {
    while (s.running && s.game->FrameCounter <= kStartupTick &&
           !(s.end_tick && s.game->FrameCounter >= *s.end_tick))
      s.RunTick();
    s.pacer.Restart(MonotonicNs() + kTickNs);
    s.ShowNewest(false);
    return s.running;
  }
  s.ShowWorldResult();
  s.idle = !s.sdl->Focused();
  if (s.idle) {
    // Play resumes from the moment the focus comes back, not from before.
    s.pacer.Restart(MonotonicNs());
    s.ShowNewest(false);
    return true;
  }
  while (s.ran < s.pacer.Burst() && s.pacer.Due(MonotonicNs())) {
    // A replay ends before the tick its recording ended before.
    if (s.end_tick && s.game->FrameCounter >= *s.end_tick) {
      s.player->End(s.game->FrameCounter, *s.game, s.scripted->held);
      s.running = false;
      break;
    }
    const bool more = s.RunTick();
    ++s.ran;
    // No catch-up after a stall. With vsync a tick may wait up to a display
    // frame by design, so only a longer delay counts as a stall.
    s.pacer.Ran(MonotonicNs());
    if (!more) break;
    if (s.ran < s.pacer.Burst() && s.sdl->VsyncActive()) s.sdl->PumpEvents(s.events);
  }
  // The last picture is shown even when the game ends with this tick.
  s.ShowNewest(true);
  return s.running && !s.closed;
}

void WindowSession::Wait() {
  State& s = *s_;
  if (s.idle) {
    s.sdl->WaitEvents(s.events, 50);
    s.pacer.Restart(MonotonicNs());
  } else if (s.ran == 0) {
    SleepUntilNs(s.pacer.Next());
  }
}

int WindowSession::Close() {
  State& s = *s_;
  if (!s.sdl || !s.game) return s.exit_code;
  if (s.recorder) s.recorder->Finish(s.game->FrameCounter);
  if (!s.options.dump_path.empty() && !WriteEndDump(*s.game, s.options.dump_path)) s.exit_code = 1;
  std::string error;
  if (s.pace &&
      !s.pace->Write(s.options.pace_log_path, s.sdl->RendererName(), s.sdl->VsyncActive(), error)) {
    std::fprintf(stderr, "zandrok: %s\n", error.c_str());
    s.exit_code = 1;
  }
  s.sdl->ReleaseAudio();
  CloseSdlAudio();
  return s.exit_code;
}

const Game* WindowSession::game() const {
  return s_->game.get();
}

bool WindowSession::InstallNextSheet() {
  State& s = *s_;
  if (s.all_sheets || !s.sheets_taken || !s.running) return s.all_sheets;
  std::string error;
  if (!DecodeNextSheet(s.options.data_dir, s.game->assets, s.all_sheets, error)) {
    std::fprintf(stderr, "zandrok: %s\n", error.c_str());
    s.exit_code = 1;
    s.running = false;
  }
  return s.all_sheets;
}

bool WindowSession::HeldForSheets() const {
  return s_->held;
}

const Settings& WindowSession::settings() const {
  return s_->settings;
}

void WindowSession::SetTouchSettings(const TouchSettings& touch) {
  State& s = *s_;
  if (s.settings.touch == touch) return;
  s.settings.touch = touch;
  s.own_settings.touch = touch;
  SaveSettings(s.options.settings_file, s.own_settings);
}

void WindowSession::SetOnlineSend(bool send) {
  State& s = *s_;
  s.settings.online.send = send;
  SettingsChange change;  // on its own: not one of this game's later saves
  change.online_send = send;
  SaveSettings(s.options.settings_file, change);
  s.sending = send && s.options.online.send;
  if (s.watch) s.watch->SetSend(s.sending);
}

bool WindowSession::Sending() const {
  return s_->sending;
}

int RunWindowSession(const SessionOptions& options) {
  WindowSession session(options);
  if (const int failed = session.Open()) return failed;
  while (session.Frame()) session.Wait();
  return session.Close();
}

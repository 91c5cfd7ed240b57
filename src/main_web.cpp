// Zandrok in a web page. The page turns its URL query into the command line
// (?music-volume=40 is --music-volume 40), which the desktop's ParseOptions
// reads; the player's folder is loaded from the browser's storage; then the
// desktop's window session runs one frame per display frame from the
// browser's animation callback: the ticks the time since the last frame calls
// for, then the newest picture. Nothing here waits or sleeps: a page that
// blocks freezes the browser's tab.
//
// The page starts with the sheets of the menus only; those of play arrive
// after the menu shows (the page calls zandrok_sheets_arrived) and are
// installed one per display frame. Until all are in, the session holds its
// ticks while input waits, so play never starts without them.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/locations.h"
#include "app/online_link.h"
#include "app/options.h"
#include "app/run_modes.h"
#include "core/game.h"
#include "persist/settings.h"
#include "platform/headless_machine.h"
#include "platform/sdl_audio.h"
#include "platform/system.h"
#include "platform/web_page.h"
#include "render/sheets.h"
#include "replay/dump.h"
#include "session/window_session.h"

namespace {

// The most ticks one display frame runs: a tenth of a second of play. After a
// longer stall (a hidden tab, a slow frame) the rest is dropped rather than
// raced through.
constexpr int kFrameBurst = 10;

// What lives on after main returns: the browser calls back into it.
struct Page {
  Options options;
  uint64_t started_ns = 0;
  SessionOptions session_options;
  std::unique_ptr<WindowSession> session;
  bool over = false;
  bool sheets_arrived = false;           // the files of play's sheets are in the file system
  bool sheets_in = false;                // and installed
  bool held = false;                     // the session waits for them
  std::shared_ptr<Assets> sheets;        // the menus' sheets, decoded ahead
  std::string offered_server;            // the page's scores server (kOfferedServer)
  std::optional<SettingsChange> answer;  // the player's answer about it, once asked
  std::string player_dir;                // empty where none could be found
  // While sending is on: the link to the scores server, made before the
  // session (whose seams point into it) and polled by it every frame.
  std::unique_ptr<OnlineLink> online;
};

// The page's own word before the game's options: the scores server that
// served it or that ?scores= names, which the page asks the player about.
constexpr std::string_view kOfferedServer = "--page-scores-server";
Page page;

// The page says that the game has ended, and how (its exit code).
void Ended(int code) {
  page.over = true;
  EM_ASM(if (Module['onGameEnd']) Module['onGameEnd']($0), code);
}

void OneFrame() {
  const uint64_t begun = MonotonicNs();
  if (page.sheets_arrived && !page.sheets_in) page.sheets_in = page.session->InstallNextSheet();
  const bool more = page.session->Frame();
  if (page.session->HeldForSheets() != page.held) {
    page.held = !page.held;
    EM_ASM(if (Module['onHeldForData']) Module['onHeldForData']($0), page.held);
  }
  // The frame's cost and the tick reached, for the page's own figures.
  EM_ASM(if (Module['onFrame']) Module['onFrame']($0, $1),
         static_cast<double>(MonotonicNs() - begun) / 1e6,
         static_cast<int>(page.session->game()->FrameCounter));
  if (more) return;
  emscripten_cancel_main_loop();
  Ended(page.session->Close());
}

// The scores server the page was served by or given (?scores=), when the
// player has not yet said whether this device's games go to it: the saved
// [online] table names another server or none, and the command line said
// nothing. Empty when there is nothing to ask.
std::string ServerToAsk(const SessionOptions& session) {
  if (!page.options.replay_path.empty() || page.options.settings.online_server ||
      page.options.settings.online_send)
    return {};
  const std::string& server = page.offered_server;
  if (!UsableServerAddress(server) || session.settings.online.server == server) return {};
  return server;
}

void Start();

// The player's answer, kept for the session that starts now.
void Answered(const std::string& server, bool send) {
  SettingsChange answer;
  answer.online_server = server;
  answer.online_send = send;
  page.answer = answer;
  Start();
}

// The answer in force for the session, saved in the settings file on its
// own (as the gear panel's change is): were it kept with what the command
// line set, every later save of the session would write it back over a
// change made since in the gear panel or in another tab.
void TakeAnswer(SessionOptions& session, const SettingsChange& answer) {
  session.settings = WithChange(session.settings, answer);
  session.online.send = session.settings.online.Sending();
  if (session.settings_file.empty()) return;
  std::string error;
  if (!SaveSettingsChange(session.settings_file, answer, error))
    std::fprintf(stderr, "zandrok: the settings cannot be saved: %s\n", error.c_str());
}

// Once the player's folder is there: the session opens and its frames begin,
// unless the page must first ask whether to send games to its scores server.
void Start() {
  page.session_options = WindowSessionOptions(page.options, page.started_ns);
  if (page.answer) {
    TakeAnswer(page.session_options, *page.answer);
  } else if (const std::string server = ServerToAsk(page.session_options); !server.empty()) {
    EM_ASM(Module['askOnline'](UTF8ToString($0)), server.c_str());
    return;
  }
  page.session_options.frame_burst = kFrameBurst;
  page.session_options.sheets_follow = true;
  page.session_options.start_at_once = true;
  page.session_options.decoded_sheets = page.sheets;
  page.online = OnlineLink::Start(page.session_options, page.player_dir);
  page.session = std::make_unique<WindowSession>(page.session_options);
  if (const int failed = page.session->Open()) {
    Ended(failed);
    return;
  }
  // Timed by the display (requestAnimationFrame).
  emscripten_set_main_loop(OneFrame, 0, 0);
}

}  // namespace

extern "C" {

// The --dump JSON of the game as it is now (window.zandrok.state()); "null"
// before the game is made.
EMSCRIPTEN_KEEPALIVE const char* zandrok_state() {
  static std::string json;
  const Game* g = page.session ? page.session->game() : nullptr;
  if (!g) return "null";
  // The dump reads recorded devices; the page's are real ones.
  const HeadlessMachine stand_in;
  json = DumpGame(*g, stand_in).dump();
  return json.c_str();
}

// The tick the game has reached (-1 before it is made).
EMSCRIPTEN_KEEPALIVE int zandrok_frame_counter() {
  const Game* g = page.session ? page.session->game() : nullptr;
  return g ? static_cast<int>(g->FrameCounter) : -1;
}

// The page has written the files of play's sheets (and the sound effects)
// into the file system.
EMSCRIPTEN_KEEPALIVE void zandrok_sheets_arrived() {
  page.sheets_arrived = true;
}

// Whether the sheets of play are installed.
EMSCRIPTEN_KEEPALIVE int zandrok_sheets_in() {
  return page.sheets_in ? 1 : 0;
}

// Sound effects the mixer plays right now.
EMSCRIPTEN_KEEPALIVE int zandrok_effects_playing() {
  return page.session && !page.over ? SdlMixerChannelsPlaying() : 0;
}

// The screen the game shows (its GameMode; -1 before it is made), for the
// page's touch controls: a tap on the name or code prompt opens the device's
// keyboard.
EMSCRIPTEN_KEEPALIVE int zandrok_game_mode() {
  const Game* g = page.session ? page.session->game() : nullptr;
  return g ? static_cast<int>(g->GameMode) : -1;
}

// Text from the device's own keyboard (UTF-8, "\b" Backspace, "\r" Enter),
// typed into the game; only the name entry and the level-code prompt take
// it, where the page opens that keyboard.
EMSCRIPTEN_KEEPALIVE void zandrok_type(const char* utf8) {
  const int mode = zandrok_game_mode();
  if (page.over || (mode != kModeHighscoreEntry && mode != kModeLevelCode)) return;
  TypeFromPage(utf8);
}

// The touch controls' settings and whether the picture is scaled by whole
// multiples only, as "size opacity left_handed vibration integer_scale"
// (whole numbers, 0 or 1 for the flags); empty before the session opens.
EMSCRIPTEN_KEEPALIVE const char* zandrok_touch_settings() {
  static std::string text;
  if (!page.session || !page.session->game()) return "";
  const Settings& s = page.session->settings();
  text = std::to_string(s.touch.size) + " " + std::to_string(s.touch.opacity) + " " +
         (s.touch.left_handed ? "1" : "0") + " " + (s.touch.vibration ? "1" : "0") + " " +
         (s.integer_scale ? "1" : "0");
  return text.c_str();
}

// The player set the touch controls up anew: kept in the settings file.
// Values out of range are brought into it.
EMSCRIPTEN_KEEPALIVE void zandrok_set_touch_settings(int size, int opacity, int left_handed,
                                                     int vibration) {
  if (!page.session || !page.session->game() || page.over) return;
  TouchSettings t;
  t.size = std::clamp(size, kMinTouchSize, kMaxTouchSize);
  t.opacity = std::clamp(opacity, kMinTouchOpacity, kMaxTouchOpacity);
  t.left_handed = left_handed != 0;
  t.vibration = vibration != 0;
  page.session->SetTouchSettings(t);
}

// The player answered the page's question about its scores server `server`
// (once, before the session starts): send this device's games there or not.
EMSCRIPTEN_KEEPALIVE void zandrok_answer_online(const char* server, int send) {
  if (page.session || page.over || !UsableServerAddress(server)) return;
  Answered(server, send != 0);
}

// The [online] settings in force, as "send server" (0 or 1, then the
// address, empty for none); empty before the session opens.
EMSCRIPTEN_KEEPALIVE const char* zandrok_online() {
  static std::string text;
  if (!page.session || !page.session->game()) return "";
  const OnlineSettings& o = page.session->settings().online;
  text = std::string(o.send ? "1 " : "0 ") + o.server;
  return text.c_str();
}

// The gear panel turned sending on or off: kept in the settings file, and
// in force at once for the games that end from now on, except that a session
// which began without sending sends from the next start (see
// WindowSession::SetOnlineSend). Gives whether this session sends now.
EMSCRIPTEN_KEEPALIVE int zandrok_set_online_send(int send) {
  if (!page.session || !page.session->game() || page.over) return 0;
  page.session->SetOnlineSend(send != 0);
  return page.session->Sending() ? 1 : 0;
}

// Whether this session hands its games over to the scores server now.
EMSCRIPTEN_KEEPALIVE int zandrok_sending() {
  return page.session && page.session->game() && page.session->Sending() ? 1 : 0;
}

}  // extern "C"

int main(int argc, char** argv) {
  page.started_ns = MonotonicNs();
  if (argc >= 3 && argv[1] == kOfferedServer) {
    page.offered_server = argv[2];
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  if (const std::optional<int> stop = ParseOptions(argc, argv, page.options)) {
    Ended(*stop);
    return *stop;
  }
  if (page.options.mode != RunMode::Window) {
    std::fprintf(stderr,
                 "zandrok: a page plays in its window; --headless and --timedemo are for the "
                 "desktop and the Node build\n");
    Ended(2);
    return 2;
  }
  std::string error;
  const std::string dir = UserDataDir(error);
  if (dir.empty()) {
    Start();  // the session's own look for the folder says what is wrong
    return 0;
  }
  page.player_dir = dir;
  OpenPlayerFolder(dir, Start);
  // While the browser reads the folder: the menus' sheets (unless the
  // folder was there at once, and the session has begun already).
  if (!page.session) {
    page.sheets = std::make_shared<Assets>();
    std::string ignored;  // the session says what is wrong, decoding again
    if (!DecodeMenuSheets(FindDataDir(page.options.data_dir), *page.sheets, ignored))
      page.sheets.reset();
  }
  return 0;
}

// A session in a window: plain play, recording, or replaying a recording.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "persist/settings.h"
#include "persist/user_files.h"
#include "session/online_hooks.h"

struct Assets;
struct Game;

struct SessionOptions {
  Settings settings;  // how to show and sound, as saved and overridden
  // The language when the settings name none: the system's preferred one if
  // the game has it, else German.
  Language system_language = Language::German;
  std::string settings_file;  // where settings are saved; empty: not at all
  // What this game sets itself (the command line's; F11 adds to it): only
  // these it saves, into the file as it is then.
  SettingsChange settings_change;
  bool save_settings_now = false;
  std::string highscore_file;  // empty: highscores last for the session only
  // A replay's own copy of the player's table, which highscore_file names.
  std::shared_ptr<const ScratchTable> scratch_table;
  std::string screenshot_dir;  // empty: the working directory
  std::string data_dir;
  // Every session's inputs go into a new script in this folder (the
  // player's runs/), unless record_path names the one file to write instead;
  // empty, and no record_path: the session is not recorded.
  std::string runs_dir;
  std::string record_path;  // write every input to this script (and none in runs_dir)
  std::string
      replay_path;  // play this script (a file, or an http(s) address) instead of the keyboard
  FetchText fetch_replay;     // gets a replay_path that is an address; empty: none can be
  OnlineHooks online;         // the scores server's seams; all empty: offline
  std::string dump_path;      // state dump at the end (for comparing replays)
  std::string pace_log_path;  // timestamps of ticks and presents, written at the end
  uint64_t started_ns = 0;    // MonotonicNs() when the program started
  // For a loop driven from outside that calls Frame once per display frame
  // and never Wait (a web page): the most ticks one frame runs to keep up
  // with the time that passed; a longer gap is dropped. 0: the desktop's
  // loop (one tick a pass, with vsync a display frame's worth).
  int frame_burst = 0;
  // A web page that shows its menu before the sheets of play have arrived:
  // only the menus' sheets are decoded at the start, the others one by one
  // through InstallNextSheet. Until all are in, no tick runs while input
  // waits (a replay: after the start-up tick), so play never starts without
  // its sheets; the menu itself runs on.
  bool sheets_follow = false;
  // A web page runs the blank ticks and the start-up tick in its first frame,
  // whose one picture is then the main menu: the blank pictures would only
  // delay it (each costs the page a present). The ticks are the same.
  bool start_at_once = false;
  // Sheets decoded before the session began (a web page decodes its menus'
  // while the browser reads the player's folder); taken instead of decoding.
  std::shared_ptr<Assets> decoded_sheets;
};

// Runs a whole session and returns the program's exit code.
int RunWindowSession(const SessionOptions& options);

// The steps of a session, for a loop that someone else drives.
class WindowSession {
 public:
  explicit WindowSession(const SessionOptions& options);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // Opens the window and the audio and makes the game with the machine it
  // sees. Returns 0, or the exit code when the session cannot start.
  int Open();
  // One pass of the loop: the events, the ticks that are due, the newest
  // picture. False once the session is over.
  bool Frame();
  // Until the next tick is due, or while the window is unfocused, until
  // something happens.
  void Wait();
  // Ends the session: the recording, the end dump, the pace log, the audio.
  // Returns the exit code.
  int Close();

  // The game, once Open has made it (null before), for a driver that shows
  // its state (the state dump of a web page).
  const Game* game() const;
  // The settings in force: the saved ones with the command line's over them.
  const Settings& settings() const;
  // The web page's touch controls were set up anew by the player: they are
  // kept in the settings file.
  void SetTouchSettings(const TouchSettings& touch);
  // The player turned sending to the scores server on or off: saved in the
  // settings file on its own, never with this game's own settings (a later
  // save of theirs must not write an older answer back over it). Off holds back every game that
  // reaches the menu from now on; on sends them again only where the session began sending (its
  // runs are bound to the seed the server issued for it), else from the next session.
  void SetOnlineSend(bool send);
  // Whether this session hands its games over now.
  bool Sending() const;

  // With sheets_follow, once their files are there: decodes one more of the
  // sheets that followed (one per call, between frames, so the menu keeps
  // its pace). True once all are in; false meanwhile and before the start-up
  // tick. A sheet that cannot be read ends the session with its reason.
  bool InstallNextSheet();
  // Whether the last pass held the ticks back for the sheets.
  bool HeldForSheets() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

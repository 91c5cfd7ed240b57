// Handing a finished game of an online session over to be sent. The server
// replays a run from the session's start up to the tick at which the session
// is back on the main menu after the game, and the recording closes with
// "END end", END being the tick after that one (the first tick not replayed).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Game;

// The recording's lines before tick `end` (its opening lines all kept, any
// "T end" dropped), closed by "`end` end".
std::string CutRecording(std::string_view recording, long end);

// The body of POST runs: {"recording", "end_tick", "name", "client": {"version", "system"}}.
std::string RunSubmission(const std::string& recording, long end_tick, const std::string& name,
                          const std::string& version, const std::string& system);

// The name sent when the player set none and entered none.
constexpr const char* kUnnamedRunName = "PLAYER";

// Follows the games of a session, tick by tick, through their ends to the
// main menu.
class GameWatch {
 public:
  // send: hand runs over; name: the [online] name (empty: the one entered).
  GameWatch(bool send, std::string name) : send_(send), name_(std::move(name)) {}

  struct Seen {
    bool local_highscore = false;    // a game went on to the highscore name entry
    std::optional<std::string> run;  // a game's run, ready to go (RunSubmission)
    std::string not_sent;            // why a game back on the menu was not sent
  };
  // After tick `tick` ran; takes the game's ends. `recording` is the
  // session's so far.
  Seen After(Game& g, long tick, const std::string& recording);
  // Sending turned on or off while the session runs: it counts for the
  // games that reach the menu from now on.
  void SetSend(bool send) { send_ = send; }

 private:
  bool send_;
  std::string name_;
  bool ended_ = false;  // a game ended and the menu is not reached since
  int32_t how_ = 0, cheat_ = 0;
  std::optional<std::string> entered_;  // the name entered after it
  // The mode after the last tick: a name is confirmed by a typed Enter
  // between ticks, so the entry is over before the next tick begins.
  int32_t last_mode_ = -1;
};

// Where a window session meets the scores server: small seams the online
// room plugs into (the seed token store, the outbox, the sender's latest
// result, the fetch of a recording by its address). Every one may be empty:
// the session then does without it and plays as it does offline.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/game.h"

// A seed the server issued for a coming session, with the token that binds a
// run played from it to that server.
struct SessionSeed {
  uint64_t seed = 0;
  std::string token;
};

struct OnlineHooks {
  // Sending is on ([online] send with a server): games are handed over.
  bool send = false;
  std::string name;  // [online] name: sent with every game; empty: the name entered
  // The kept unused seed, taken for this session; nullopt: none kept (the
  // session plays as offline and its games go out as unbound runs).
  std::function<std::optional<SessionSeed>()> take_seed;
  // Takes a finished game's run, the body of POST runs; called between
  // ticks, so it must only queue it (the outbox).
  std::function<void(std::string json_body)> submit;
  // The latest judged result the sender knows; nullopt: none yet.
  std::function<std::optional<WorldResult>()> latest_result;
  // Once every pass of the session's loop, before its ticks, focused or not
  // (the answers that came, the next request): it must return at once.
  std::function<void()> frame;
};

// Gets the text at an http or https address; false with a one-line reason.
using FetchText =
    std::function<bool(const std::string& url, std::string& text, std::string& error)>;

// Whether a --replay names an address to fetch rather than a file.
bool IsWebAddress(const std::string& where);

// A token fit for the recording's token line: 1 to 200 visible ASCII
// characters; anything else (a line break could forge lines) is refused.
bool UsableToken(const std::string& token);

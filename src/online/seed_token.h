// Keeps one unused seed token from the scores server for the next session:
// a session that starts with one plays its seed and writes its `token` line,
// so its games are bound runs. A seed is played once: Take hands the token
// over and forgets it, and a new one is asked for (POST /api/v1/seeds). The
// kept token lives in seed-token.json in the player's folder with the
// address of the server that issued it, so a restart with that server finds
// it; an expired one, or one of another server, is not played. Tick runs on the caller's thread and
// never waits; the answers come through the client's Poll.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "online/server_api.h"

struct SeedToken {
  uint64_t seed = 0;
  std::string token;
  int64_t expires = 0;  // seconds since 1970 (UTC)
};

class SeedKeeper {
 public:
  SeedKeeper(HttpClient& client, std::string server, const std::string& player_dir);

  // Drops an expired token, takes an answer that came, and asks for a
  // token when none is kept (after a failure, with growing waits).
  void Tick(int64_t now);
  // The kept token for a session starting at `now` (an expired one never),
  // and then no more.
  std::optional<SeedToken> Take(int64_t now);
  const std::optional<SeedToken>& Kept() const { return kept_; }

 private:
  void Store();

  HttpClient& client_;
  std::string server_, path_;
  PendingAnswer answer_;
  std::optional<SeedToken> kept_;
  int64_t next_ask_ = 0;
  int failures_ = 0;
};

// A token as the server answers it ({"seed", "token", "expires"}, expires in
// seconds or as an ISO 8601 time) and as it is kept.
std::optional<SeedToken> SeedTokenFromJson(const nlohmann::json& object);

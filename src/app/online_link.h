// The desktop's link to the scores server: while sending is on, one HTTP
// client, the outbox in the player's folder, the sender that empties it and
// the keeper of the next session's seed, all plugged into a window session's
// seams. Everything runs on the session's thread, once per pass of its loop,
// and none of it waits for the network.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/game.h"
#include "online/outbox.h"
#include "online/seed_token.h"
#include "online/sender.h"
#include "platform/http_client.h"
#include "session/window_session.h"

class OnlineLink {
 public:
  // Nothing (and no client made) unless the session sends; else the link,
  // with the session's seams filled. It must outlive the session.
  static std::unique_ptr<OnlineLink> Start(SessionOptions& session, const std::string& player_dir);

  // One pass: the answers that came, then the sender's and the keeper's turn.
  void Frame();

 private:
  OnlineLink(const std::string& server, const std::string& player_dir);

  std::unique_ptr<HttpClient> client_;
  Outbox outbox_;
  Sender sender_;
  SeedKeeper keeper_;
  std::string shown_notice_;  // the sender's last notice, said once
};

// What the highscore list shows of a judged run: its rank, or why it was rejected.
WorldResult WorldResultOf(const std::optional<JudgedRun>& judged);

// A --replay address fetched with the system's client, waiting (before the
// session starts) at most `timeout_ms` for the answer.
FetchText FetchWithHttpClient(int timeout_ms);

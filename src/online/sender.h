// Takes the outbox's runs to the scores server, one at a time, and watches
// the latest one sent until the server has judged it.
//
// A run the server stored (202, or 200 for one it had) leaves the outbox; one
// it refused for good (4xx but 429) moves to outbox/refused/ with its error;
// on 429, 5xx or no answer it waits (Outbox::MarkRetry) and so do the runs
// behind it. The latest sent run is then asked after (GET runs/{id}) with
// growing waits until it is verified or rejected; that judged result stays
// in online-result.json in the player's folder, for the highscore list after
// a restart. Everything happens in Tick on the caller's thread; the answers
// come through the client's Poll, which the caller runs before Tick.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "online/outbox.h"
#include "online/server_api.h"

struct JudgedRun {
  std::string id;
  std::string status;  // "verified" or "rejected"
  int rank = -1;       // verified: the place in the world table
  int of = -1;         // the table's length, when the server says it
  std::string reason;  // rejected: why, in one line
};

class Sender {
 public:
  // server: the scores server's address ("https://scores.example.org").
  Sender(Outbox& outbox, HttpClient& client, std::string server, const std::string& player_dir);

  void Tick(int64_t now);

  const std::optional<JudgedRun>& LatestResult() const { return latest_; }
  // The run being watched until it is judged; empty when none is.
  const std::string& Watching() const { return watching_; }
  // One line on what went wrong with the last try; empty while all is well.
  const std::string& Notice() const { return notice_; }
  // Runs wait in the outbox for the server, which has not taken the last one
  // tried (no network, busy, unavailable): until a post is taken or refused.
  bool Held() const { return held_; }

 private:
  void Post(const OutboxRun& run, int64_t now);
  void Posted(const HttpResponse& response, int64_t now);
  void Stuck(int64_t now);
  void Judged(const HttpResponse& response, int64_t now);
  void Save();

  Outbox& outbox_;
  HttpClient& client_;
  std::string server_, result_path_;
  PendingAnswer answer_;
  enum class Asked { Nothing, Post, Status } asked_ = Asked::Nothing;
  std::string posting_;     // the run of the post under way
  int64_t hold_until_ = 0;  // no post before: the server asked for a wait
  int64_t looked_at_ = -1;  // when the outbox was last looked at
  std::string watching_;    // the id of the run waiting to be judged
  int64_t next_look_ = 0;   // when to ask after it again
  int look_wait_ = 0;       // and the wait after that
  std::optional<JudgedRun> latest_;
  std::string notice_;
  bool held_ = false;
};

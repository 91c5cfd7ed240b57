// Runs waiting to go to the scores server, kept in the player's folder so
// that none is lost while the network is away or the game is closed.
//
// outbox/ID.json is the run as it is posted (the body of POST /api/v1/runs),
// written once and whole; outbox/ID.retry beside it holds how often it was
// tried and when it is due again ("attempts next_try", one line; a run
// without one is due at once). A run the server refused for good moves to
// outbox/refused/ID.json with its reason in one line in ID.reason. Every
// file is written whole (platform/file_replace.h), so a crash leaves a run
// either complete or not there. Times are seconds since 1970 (UTC), as they
// must mean the same after a restart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct OutboxRun {
  std::string id;  // letters, digits and '-': the file's name without .json
  int attempts = 0;
  int64_t next_try = 0;
};

class Outbox {
 public:
  // player_dir: the player's folder; the outbox is the folder outbox/ in it.
  explicit Outbox(const std::string& player_dir);

  // Keeps `body` as a new run, due at once; its id, or nothing and `error`.
  std::optional<std::string> Add(const std::string& body, int64_t now, std::string& error);
  // Every waiting run (oldest first), and those of them due at `now`.
  std::vector<OutboxRun> Waiting() const;
  std::vector<OutboxRun> Due(int64_t now) const;
  // The run as it is posted; nothing when it is gone or cannot be read.
  std::optional<std::string> Body(const std::string& id) const;

  // The server has it: the run leaves the outbox.
  bool MarkSent(const std::string& id);
  // The server will never take it: into refused/, `reason` in one line beside it.
  bool MarkRefused(const std::string& id, const std::string& reason);
  // Not now: due again after Retry-After when the server named one (within a
  // day), else after a wait that doubles with every attempt, from 30 s up to
  // an hour. Answers the wait in seconds.
  int MarkRetry(const std::string& id, int64_t now, int retry_after_seconds);

  const std::string& folder() const { return folder_; }
  std::string RefusedFolder() const;

 private:
  std::string folder_;
};

// The body of POST /api/v1/runs: the recording up to `end_tick`, the name
// entered (UTF-8) and the game that made it.
std::string MakeRunBody(const std::string& recording, int64_t end_tick, const std::string& name,
                        const std::string& version, const std::string& system);

// The wait before the next try after `attempts` failed ones: 30 s doubling
// up to an hour, or the server's Retry-After (1 s to a day) when it gave one.
int RetryWaitSeconds(int attempts, int retry_after_seconds);

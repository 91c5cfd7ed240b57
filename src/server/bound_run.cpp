#include "server/bound_run.h"

std::optional<Refusal> CheckBoundRun(Store& store, const Submission& run,
                                     const std::string& token_hash,
                                     const std::string& recording_hash, int64_t now,
                                     int64_t slack_seconds) {
  const std::string& token = run.facts.token;
  // A public copy carries its token's hash in place of the token.
  if (token.rfind("sha256:", 0) == 0 && store.FindSeed(token.substr(7)))
    return Refusal{409, "this is a copy of a listed run"};
  const auto seed = store.FindSeed(token_hash);
  if (!seed) return Refusal{400, "this run's token was not issued by this server"};
  if (now > seed->expires_at) return Refusal{400, "this run's token has expired"};
  if (!run.facts.seed || static_cast<int64_t>(*run.facts.seed) != seed->seed)
    return Refusal{400, "this run's seed is not the one issued with its token"};
  // 100 ticks a second: the game cannot end sooner after the seed was issued.
  if (now - seed->issued_at < run.end_tick / 100 - slack_seconds)
    return Refusal{400, "this run came back sooner than it takes to play"};

  for (const RunRecord& earlier : store.RunsOfToken(token_hash)) {
    if (earlier.recording_hash == recording_hash) return std::nullopt;  // the same run again
    // Each game of a session once: another recording ending there is an
    // edited copy of it.
    if (earlier.end_tick == run.end_tick)
      return Refusal{409, "this session's game was sent already"};
    const long shared = std::min<long>(earlier.end_tick, run.end_tick);
    if (const auto text = store.Recording(earlier.id)) {
      if (EventsBefore(*text, shared) != EventsBefore(run.recording, shared))
        return Refusal{409, "this token's seed was played in another session"};
    }
  }
  return std::nullopt;
}

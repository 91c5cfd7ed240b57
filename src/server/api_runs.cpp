// The API's seeds and runs: handing out seeds, taking submissions, a run's
// state and recording, its deletion and its hiding.
#include <nlohmann/json.hpp>

#include "server/api.h"
#include "server/bound_run.h"
#include "server/crypto.h"
#include "server/submission.h"

using nlohmann::json;

namespace {

constexpr size_t kTokenBytes = 24;  // 192 random bits

HttpResponse Json(int status, const json& body) {
  HttpResponse r;
  r.status = status;
  r.body = body.dump();
  return r;
}

// "Bearer SECRET" into SECRET; "" when the header is not of that form.
std::string Bearer(const std::string& authorization) {
  // The match is exact: "bearer" in lower case, or the prefix with nothing after it, gives "".
  constexpr std::string_view kPrefix = "Bearer ";
  if (authorization.size() <= kPrefix.size() ||
      authorization.compare(0, kPrefix.size(), kPrefix) != 0)
    return "";
  return authorization.substr(kPrefix.size());
}

}  // namespace

// Works line by line and copies all but token lines byte for byte. Such a line keeps its
// indentation: "  token abc" becomes "  token sha256:" and the hash of abc. PostSeed stores a
// token's hash in the same form, so CheckBoundRun can find the seed of a public copy that is sent
// in.
std::string PublicRecording(std::string_view recording) {
  std::string out;
  out.reserve(recording.size() + 64);
  while (!recording.empty()) {
    const auto nl = recording.find('\n');
    // The last line may lack its newline; then nl is npos and substr takes all that is left.
    std::string_view line = recording.substr(0, nl + (nl == std::string_view::npos ? 0 : 1));
    recording.remove_prefix(line.size());
    const auto start = line.find_first_not_of(" \t");
    if (start != std::string_view::npos && line.substr(start).rfind("token ", 0) == 0) {
      std::string_view value = line.substr(start + 6);
      const bool newline = !value.empty() && value.back() == '\n';
      if (newline) value.remove_suffix(1);
      // A carriage return is left out of both the hash and the output, so either line ending gives
      // the same hash.
      if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
      out.append(line.substr(0, start));
      out += "token sha256:" + Sha256Hex(value);
      if (newline) out += '\n';
    } else {
      out.append(line);
    }
  }
  return out;
}

HttpResponse Api::PostSeed() {
  const int64_t now = now_();
  SeedRecord seed;
  // Only the hash goes into the seed's record; the token itself leaves in this one answer.
  const std::string token = RandomToken(kTokenBytes);
  seed.token_hash = Sha256Hex(token);
  seed.seed = RandomSeed();
  seed.issued_at = now;
  seed.expires_at = now + int64_t{config_.token_days} * 86400;
  store_.AddSeed(seed);
  return Json(200, {{"seed", seed.seed}, {"token", token}, {"expires", seed.expires_at}});
}

// Submissions within one second share a reading, so the queue can pass the limit by those that
// arrive before the next one. The depth is stored before its time: a thread that finds the time
// current also finds the new depth.
bool Api::QueueFull() {
  const int64_t now = now_();
  if (depth_read_at_.load() != now) {
    depth_.store(store_.QueueDepth());
    depth_read_at_.store(now);
  }
  return depth_.load() >= config_.queue_limit;
}

HttpResponse Api::PostRun(const HttpRequest& req) {
  Submission sub;
  Refusal refusal;
  if (!ParseSubmission(req.body, sub, refusal)) return ApiError(refusal.status, refusal.reason);
  if (QueueFull()) {
    HttpResponse r = ApiError(503, "the verification queue is full; try again later");
    r.headers.emplace_back("Retry-After", "30");
    return r;
  }
  const int64_t now = now_();
  NewRun run;
  run.recording_hash = Sha256Hex(sub.recording);
  // A run without a token skips the checks against an issued seed, and its token_hash stays as
  // NewRun sets it.
  if (!sub.facts.token.empty()) {
    run.token_hash = Sha256Hex(sub.facts.token);
    if (auto no = CheckBoundRun(store_, sub, run.token_hash, run.recording_hash, now,
                                config_.too_soon_slack))
      return ApiError(no->status, no->reason);
  }
  const std::string delete_token = RandomToken(kTokenBytes);
  run.end_tick = sub.end_tick;
  run.name_sent = sub.name;
  run.client_version = sub.client_version;
  run.client_system = sub.client_system;
  run.seed = sub.facts.seed ? static_cast<int64_t>(*sub.facts.seed) : 0;
  run.delete_token_hash = Sha256Hex(delete_token);
  run.submitted_at = now;
  run.recording = std::move(sub.recording);
  const Store::Added added = store_.AddRun(run);
  // The store already had this run: the answer is 200 with its present state and without a
  // deletion token, and the verifiers are not woken. A run gone since AddRun is reported as
  // queued.
  if (!added.created) {
    const auto known = store_.FindRun(added.id);
    return Json(200,
                {{"id", added.id}, {"status", known ? RunStatusName(known->status) : "queued"}});
  }
  if (wake_) wake_();
  return Json(202, {{"id", added.id}, {"status", "queued"}, {"delete_token", delete_token}});
}

HttpResponse Api::GetRun(int64_t id) {
  const auto run = store_.FindRun(id);
  // A hidden run gets the same answer as one that never was.
  if (!run || run->hidden) return ApiError(404, "there is no such run");
  json body = {{"id", run->id},         {"status", RunStatusName(run->status)},
               {"reason", run->reason}, {"score", run->score},
               {"level", run->level},   {"start_level", run->start_level},
               {"name", run->name},     {"bound", run->bound},
               {"rank", nullptr},       {"of", nullptr}};
  if (run->status == RunStatus::Verified) {
    const int64_t now = now_();
    // "rank" and "of" stay null unless the run is verified and RankOf finds it. The size is that
    // of the run's own table, by its start level and bound.
    if (const auto rank = store_.RankOf(id, Period::All, now)) {
      body["rank"] = *rank;
      body["of"] = store_.TableSize({Period::All, run->start_level, run->bound}, now);
    }
  }
  return Json(200, body);
}

HttpResponse Api::GetRecording(int64_t id) {
  const auto run = store_.FindRun(id);
  const auto text = run && !run->hidden ? store_.Recording(id) : std::nullopt;
  if (!text) return ApiError(404, "there is no such run");
  HttpResponse r;
  r.content_type = "text/plain; charset=utf-8";
  r.body = PublicRecording(*text);
  r.headers.emplace_back("Cache-Control", "public, max-age=86400");
  return r;
}

HttpResponse Api::DeleteRun(const HttpRequest& req, int64_t id) {
  const std::string token = Bearer(req.authorization);
  if (!store_.FindRun(id)) return ApiError(404, "there is no such run");
  // The store is given the token's hash, to match the delete_token_hash that PostRun handed it.
  if (token.empty() || !store_.DeleteRun(id, Sha256Hex(token)))
    return ApiError(403, "this is not the run's deletion token");
  ForgetTables();
  HttpResponse r;
  r.status = 204;
  r.content_type.clear();
  return r;
}

HttpResponse Api::HideRun(const HttpRequest& req, int64_t id) {
  // The token is compared through hashes of equal length: its time tells
  // nothing of how much of a guess was right.
  const std::string token = Bearer(req.authorization);
  // An empty configured token turns the route off: each request gets 403. The run is looked up
  // only after this check, so a caller without the token gets 403 whatever the id.
  if (config_.moderation_token.empty() || token.empty() ||
      !SameSecret(token, config_.moderation_token))
    return ApiError(403, "this is not the moderators' token");
  if (!store_.HideRun(id)) return ApiError(404, "there is no such run");
  ForgetTables();
  HttpResponse r;
  r.status = 204;
  r.content_type.clear();
  return r;
}

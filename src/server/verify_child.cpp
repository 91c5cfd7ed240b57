// The words between the server and a replay's child: its command line, the
// request it reads and the verdict it writes, and what the way it ended says
// when it wrote none. The child's main is in verify_child_main.cpp.
#include "server/verify_child.h"

#include <signal.h>

#include <nlohmann/json.hpp>

#include "runner/verify_run.h"

namespace {

Verdict Rejected(std::string reason) {
  Verdict v;
  v.reason = std::move(reason);
  return v;
}

// The child is our own code, but one a recording drives: a verdict that
// breaks what any replay can give is no verdict.
std::optional<Verdict> ReadVerdict(const std::string& output) {
  auto line = output.substr(0, output.find('\n'));
  auto j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  Verdict v;
  try {
    v.verified = j.at("verified").get<bool>();
    v.reason = j.at("reason").get<std::string>();
    v.score = j.at("score").get<int64_t>();
    v.level = j.at("level").get<int>();
    v.start_level = j.at("start_level").get<int>();
    v.name = j.at("name").get<std::string>();
    v.game_number = j.at("game_number").get<int>();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  if (v.reason.size() > 300 || v.reason.find('\n') != std::string::npos) return std::nullopt;
  if (v.verified) {
    auto name = NormalizeRunName(v.name);
    if (!name || *name != v.name || v.score < 0 || v.level < 1 || v.start_level < 1 ||
        v.game_number < 1)
      return std::nullopt;
  } else if (v.reason.empty()) {
    return std::nullopt;
  }
  return v;
}

}  // namespace

std::vector<std::string> VerifyChildCommand(const std::string& self_exe,
                                            const std::string& data_dir,
                                            const SandboxLimits& limits, bool test_faults) {
  std::vector<std::string> argv = {self_exe,        "--verify-child",
                                   "--data",        data_dir,
                                   "--cpu-seconds", std::to_string(limits.cpu_seconds),
                                   "--memory-mb",   std::to_string(limits.memory_mb)};
  if (test_faults) argv.emplace_back("--test-faults");
  return argv;
}

std::string VerifyRequestJson(const Claim& claim) {
  nlohmann::json j = {
      {"recording", claim.recording}, {"end_tick", claim.end_tick}, {"name_sent", claim.name_sent}};
  // A recording holds only what CheckRecording let in, but the store's text
  // is outside input all the same: bad UTF-8 becomes U+FFFD, never a throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<Verdict> VerdictOfChild(const ChildOutcome& outcome, const SandboxLimits& limits) {
  using End = ChildOutcome::End;
  const bool used_its_time = outcome.cpu_seconds >= limits.cpu_seconds;
  switch (outcome.end) {
    case End::Cancelled:
    case End::SpawnFailed:
      return std::nullopt;
    case End::TimedOut:
      return Rejected("the replay ran out of its time");
    case End::OutputFull:
      return Rejected("the replay gave no verdict");
    case End::Signalled:
      // SIGXCPU at the soft limit, SIGKILL at the hard one a second later;
      // any other SIGKILL the server did not send is the kernel's
      // out-of-memory killer.
      if (outcome.code == SIGXCPU || (outcome.code == SIGKILL && used_its_time))
        return Rejected("the replay ran out of its processor time");
      if (outcome.code == SIGKILL) return Rejected("the replay ran out of its memory");
      return Rejected("the replay crashed");
    case End::Exited:
      break;
  }
  if (outcome.code == kChildOutOfMemory) return Rejected("the replay ran out of its memory");
  if (outcome.code == kChildNoSandbox) return std::nullopt;  // the server's fault, not the run's
  if (outcome.code == 0)
    if (auto v = ReadVerdict(outcome.output)) return v;
  return Rejected("the replay gave no verdict");
}

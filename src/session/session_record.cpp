#include "session/session_record.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "persist/session_runs.h"
#include "platform/files.h"
#include "platform/system.h"
#include "session/window_session.h"

RecordingPlan PlanRecording(const SessionOptions& o, uint64_t clock_seed) {
  RecordingPlan plan;
  plan.seed = clock_seed;
  if (!o.record_path.empty()) {
    plan.path = o.record_path;
  } else if (!o.runs_dir.empty()) {
    std::string error;
    plan.path = CreateRunFile(o.runs_dir, LocalCalendarTime(std::time(nullptr)), error);
    if (plan.path.empty())
      std::fprintf(stderr, "zandrok: %s; this session is not recorded\n", error.c_str());
    plan.in_runs = !plan.path.empty();
    if (plan.in_runs) PruneRuns(o.runs_dir);
  }
  // A server's seed is only worth taking for a session whose games can be
  // sent, which needs their recording. A token that could break the
  // recording's lines is not used; the session then plays its own seed, and
  // its games go out unbound.
  if (plan.path.empty() || !o.online.send || !o.online.take_seed) return plan;
  if (const auto kept = o.online.take_seed(); kept && UsableToken(kept->token)) {
    plan.seed = kept->seed;
    plan.token = kept->token;
  }
  return plan;
}

void KeepRecording(const SessionOptions& o, const RecordingPlan& plan) {
  if (!plan.in_runs) return;
  std::string error;
  if (!KeepRun(o.runs_dir, plan.path, error)) std::fprintf(stderr, "zandrok: %s\n", error.c_str());
}

bool ReadReplay(const SessionOptions& o, Script& script, std::string& error) {
  const std::string& where = o.replay_path;
  std::string text;
  if (IsWebAddress(where)) {
    std::string why;
    if (!o.fetch_replay) {
      error = where + ": this build cannot fetch a recording from an address";
      return false;
    }
    if (!o.fetch_replay(where, text, why)) {
      error = where + ": " + why;
      return false;
    }
  } else {
    std::ifstream in(PathFromUtf8(where));
    if (!in) {
      error = where + ": cannot open the recording";
      return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  std::istringstream in(text);
  if (ParseScript(in, script, error)) return true;
  error = where + ": " + error;
  return false;
}

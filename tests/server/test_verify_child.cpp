// The replay's child as the server starts it: how each way it can end reads
// as a verdict, its verdict the same as the replay's own, and the test-only
// fault switch that makes it crash or hang on a run's name.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "runner/verify_run.h"
#include "server/verify_child.h"

namespace {

// cpu_seconds defaults to 0.1, far below the limit of 5 the verdict test uses, so a row speaks of
// processor time only where it sets the figure or the signal itself.
ChildOutcome Ended(ChildOutcome::End end, int code, std::string output = "",
                   double cpu_seconds = 0.1) {
  ChildOutcome o;
  o.end = end;
  o.code = code;
  o.output = std::move(output);
  o.cpu_seconds = cpu_seconds;
  return o;
}

constexpr const char* kVerified =
    R"({"verified":true,"reason":"","score":12340,"level":4,"start_level":1,"name":"ACE","game_number":2})"
    "\n";

Claim RunNamed(std::string name, std::string recording = "seed 7\n", int64_t end_tick = 200) {
  Claim c;
  c.run_id = 1;
  c.recording = std::move(recording);
  c.end_tick = end_tick;
  c.name_sent = std::move(name);
  return c;
}

// A non-empty input goes to the child in place of the claim's JSON, which is how a malformed
// request gets in. An empty string means the claim, so an empty request can't be sent this way.
ChildOutcome RunRealChild(const Claim& claim, const SandboxLimits& limits, bool test_faults,
                          std::string input = {}) {
  ChildRequest request;
  request.argv = VerifyChildCommand(ZANDROK_SERVER_EXE, ZANDROK_TEST_DATA_DIR, limits, test_faults);
  request.input = input.empty() ? VerifyRequestJson(claim) : input;
  request.deadline = std::chrono::seconds(30);
  return RunChild(request);
}

}  // namespace

TEST(ReplayVerdict, EachEndOfTheChildReadsAsAVerdict) {
  using End = ChildOutcome::End;
  // The limit decides what SIGKILL means. The kernel sends it both past the hard processor limit
  // and when memory runs out, so the verdict goes by the time used: 6.0 seconds is over 5 and
  // reads as processor time, 0.5 is under and reads as memory.
  const SandboxLimits limits{.cpu_seconds = 5, .memory_mb = 256};
  struct Case {
    ChildOutcome outcome;
    const char* reason;  // "" verified
  } cases[] = {
      {Ended(End::Exited, 0, kVerified), ""},
      {Ended(End::Exited, 0, "{\"verified\":tru"), "the replay gave no verdict"},
      {Ended(End::Exited, 0, ""), "the replay gave no verdict"},
      // A verdict no replay can give: markup for a name, no reason to reject.
      {Ended(
           End::Exited, 0,
           R"({"verified":true,"reason":"","score":1,"level":1,"start_level":1,"name":"<b>","game_number":1})"),
       "the replay gave no verdict"},
      {Ended(
           End::Exited, 0,
           R"({"verified":false,"reason":"","score":0,"level":0,"start_level":1,"name":"","game_number":0})"),
       "the replay gave no verdict"},
      {Ended(End::Exited, kChildBadRequest), "the replay gave no verdict"},
      {Ended(End::Exited, kChildOutOfMemory), "the replay ran out of its memory"},
      {Ended(End::Signalled, SIGSEGV), "the replay crashed"},
      {Ended(End::Signalled, SIGABRT), "the replay crashed"},
      {Ended(End::Signalled, SIGXCPU, "", 5.0), "the replay ran out of its processor time"},
      {Ended(End::Signalled, SIGKILL, "", 6.0), "the replay ran out of its processor time"},
      {Ended(End::Signalled, SIGKILL, "", 0.5), "the replay ran out of its memory"},
      {Ended(End::TimedOut, 0), "the replay ran out of its time"},
      {Ended(End::OutputFull, 0), "the replay gave no verdict"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome.output + " " + std::to_string(c.outcome.code));
    auto v = VerdictOfChild(c.outcome, limits);
    // Ends the test on an empty result, since the lines below dereference v.
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->verified, *c.reason == '\0');
    EXPECT_EQ(v->reason, c.reason);
  }
  auto v = VerdictOfChild(Ended(End::Exited, 0, kVerified), limits);
  EXPECT_EQ(v->score, 12340);
  EXPECT_EQ(v->level, 4);
  EXPECT_EQ(v->name, "ACE");
  EXPECT_EQ(v->game_number, 2);
  // Stopped by the server, never started or not fenced in: the run goes
  // back unjudged.
  EXPECT_FALSE(VerdictOfChild(Ended(End::Cancelled, 0), limits));
  EXPECT_FALSE(VerdictOfChild(Ended(End::SpawnFailed, 0), limits));
  // kChildNoSandbox comes with the same Exited as kChildBadRequest above, so the exit code alone
  // separates a run given back from one rejected.
  EXPECT_FALSE(VerdictOfChild(Ended(End::Exited, kChildNoSandbox), limits));
}

TEST(ReplayChild, GivesTheVerdictOfTheReplayItself) {
  // A genuine run, and one whose text needs JSON's escapes on the way in.
  std::ifstream file(std::string(ZANDROK_SOURCE_DIR) + "/tests/runs/genuine.txt");
  std::stringstream genuine;
  genuine << file.rdbuf();
  const Claim claims[] = {
      RunNamed("ACE", genuine.str(), 3051),
      RunNamed("ACE", "seed 7\n# \"quoted\" \\ \t\n10 down LEFT\n20 end\n", 20)};
  // The same claim is replayed in the child and, through VerifyRun, in this process, and the
  // fields of the two verdicts must match. A field lost or changed on its way through the JSON
  // would show as a difference.
  for (const Claim& claim : claims) {
    ChildOutcome out = RunRealChild(claim, {}, false);
    ASSERT_EQ(out.end, ChildOutcome::End::Exited) << out.errors;
    ASSERT_EQ(out.code, 0) << out.errors;
    const RunVerdict want =
        VerifyRun(claim.recording, claim.end_tick, claim.name_sent, ZANDROK_TEST_DATA_DIR);
    auto got = VerdictOfChild(out, {});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->verified, want.verified);
    EXPECT_EQ(got->reason, want.reason);
    EXPECT_EQ(got->score, want.score);
    EXPECT_EQ(got->level, want.level);
    EXPECT_EQ(got->start_level, want.start_level);
    EXPECT_EQ(got->name, want.name);
    EXPECT_EQ(got->game_number, want.game_number);
  }
  // The loop only shows that both replays agree. These fixed values pin the result itself, and
  // PILOT, where the claim sent ACE, shows that the verdict's name is not taken from name_sent.
  auto genuine_verdict = VerdictOfChild(RunRealChild(claims[0], {}, false), {});
  EXPECT_TRUE(genuine_verdict->verified) << genuine_verdict->reason;
  EXPECT_EQ(genuine_verdict->score, 157);
  EXPECT_EQ(genuine_verdict->name, "PILOT");
}

TEST(ReplayChild, TheFaultSwitchCrashesOrHangsItOnTheRunsName) {
  // One second of processor time ends the hang long before RunRealChild's 30 second deadline,
  // which would give another reason, "the replay ran out of its time".
  const SandboxLimits limits{.cpu_seconds = 1, .memory_mb = 1024};
  struct Case {
    const char* name;
    bool test_faults;
    const char* reason;  // nullptr: the replay's own verdict
  } cases[] = {
      {"CRASH-TEST", true, "the replay crashed"},
      {"HANG-TEST", true, "the replay ran out of its processor time"},
      {"CRASH-TEST", false, nullptr},
      {"HANG-TEST", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.test_faults ? " with the switch" : " without"));
    ChildOutcome out = RunRealChild(RunNamed(c.name), limits, c.test_faults);
    auto v = VerdictOfChild(out, limits);
    ASSERT_TRUE(v);
    // With the switch off the two names are ordinary, so only a clean exit and some verdict are
    // asked for: whether the run itself passes doesn't matter here.
    if (c.reason) {
      EXPECT_EQ(v->reason, c.reason);
    } else {
      EXPECT_EQ(out.end, ChildOutcome::End::Exited) << out.errors;
      EXPECT_EQ(out.code, 0) << out.errors;
    }
  }
}

TEST(ReplayChild, RefusesARequestThatIsNotARun) {
  for (std::string input : {std::string("not json"), std::string(R"({"recording":1})"),
                            std::string(R"({"recording":"seed 1\n","end_tick":-5,"name_sent":""})"),
                            std::string(7 << 20, ' ')}) {
    // The claim is empty because input replaces it. The last input is 7 MiB of blanks, so it is
    // neither JSON nor small.
    ChildOutcome out = RunRealChild({}, {}, false, input);
    // Cut to 40 bytes so that a failure doesn't print the whole 7 MiB.
    EXPECT_EQ(out.end, ChildOutcome::End::Exited) << input.substr(0, 40);
    EXPECT_EQ(out.code, kChildBadRequest) << input.substr(0, 40);
  }
}

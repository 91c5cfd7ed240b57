// The proof of a run: recordings checked line by line, and the recorded
// runs of tests/runs/ replayed and judged as the scores server judges them.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "replay/script.h"
#include "run_helpers.h"
#include "runner/verify_run.h"

namespace {

std::string Fixture(const std::string& name) {
  return ReadFile(std::string(ZANDROK_SOURCE_DIR) + "/tests/runs/" + name);
}

// The tick the fixture's "T end" names: the end tick its run is sent with.
long EndTickOf(const std::string& text) {
  std::istringstream in(text);
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript(in, script, error)) << error;
  return ScriptEnd(script).value_or(0);
}

TEST(VerifyRun, JudgesTheRecordedRuns) {
  struct Case {
    const char* file;
    const char* name_sent;
    bool verified;
    int64_t score;
    int level;
    int start_level;
    const char* name;  // verified: the name; rejected: the reason
  };
  const Case cases[] = {
      // The name entered on the name entry wins over the one sent.
      {"genuine.txt", "OTHER", true, 157, 1, 1, "PILOT"},
      // No place in the table: the name sent, in capitals.
      {"genuine-no-entry.txt", "Nova-7", false, 0, 0, 0,
       "the name sent breaks the name rule: 1 to 10 of A-Z, space, - and _"},
      {"genuine-no-entry.txt", "star_dust", true, 157, 1, 1, "STAR_DUST"},
      {"level-code.txt", "", true, 195, 4, 4, "ACE"},
      {"cheat.txt", "PILOT", false, 0, 0, 0, "a typed cheat (QXBOOST) took effect in this game"},
      {"not-ended.txt", "PILOT", false, 0, 0, 0,
       "no game ends before tick 2000: still playing level 1 (score 0)"},
      {"left.txt", "PILOT", false, 0, 0, 0,
       "the game was left before its end, at level 1 (score 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = Fixture(c.file);
    const RunVerdict v = VerifyRun(text, EndTickOf(text), c.name_sent, ZANDROK_TEST_DATA_DIR);
    EXPECT_EQ(v.verified, c.verified) << v.reason;
    if (!c.verified) {
      EXPECT_EQ(v.reason, c.name);
      continue;
    }
    EXPECT_EQ(v.score, c.score);
    EXPECT_EQ(v.level, c.level);
    EXPECT_EQ(v.start_level, c.start_level);
    EXPECT_EQ(v.name, c.name);
    EXPECT_EQ(v.game_number, 1);
  }
}

// Anything but the inputs of a session, or past the bounds, is refused
// before a replay starts, naming the line.
TEST(VerifyRun, ChecksTheRecordingLineByLine) {
  struct Case {
    std::string text;
    const char* reason;  // "" when the recording passes
  };
  const std::string head = "rules 1\nseed 3\n";
  const Case cases[] = {
      {head + "time 23:59:00\ntoken ab-C_9:z\nhighscore 2 -5 A # B\n# note\n\n10 down C\n"
              "11 up c\n12 type x#<ENTER>\n13 click\n14 tap 1 2\n15 end\n",
       ""},
      {"seed 3\n10 end\n", "no 'rules' line"},
      {head + "12 dump d.json\n", "line 3: 'dump' is not an input"},
      {head + "5 shot s.png\n", "line 3: 'shot' is not an input"},
      {head + "fly 3\n", "line 3: unknown line 'fly 3'"},
      {head + "7 fly\n", "line 3: unknown event 'fly'"},
      {"rules 0\n", "line 1: rules needs a whole number from 1"},
      {"rules one\n", "line 1: rules needs a whole number from 1"},
      {"rules 1\ntoken " + std::string(101, 'a') + "\n", "line 2: token needs 1 to 100"},
      {"rules 1\ntoken a/b\n", "line 2: token needs 1 to 100"},
      {"rules 1\nhighscore 6 10 X\n", "line 2: highscore needs a place 1 to 5"},
      {"rules 1\nhighscore 1 ten X\n", "line 2: highscore needs a place 1 to 5"},
      {"rules 1\n" + std::to_string(kMaxRunTicks + 1) + " click\n", "line 2: tick 3600001 is past"},
      {"rules 1\n1 type a\xff\n", "line 2: not clean UTF-8"},
      {"rules 1\n1 type a" + std::string(1, '\0') + "b\n", "line 2: not clean UTF-8"},
      {"rules 1\n# " + std::string(5000, 'x') + "\n", "line 2: longer than 4096 bytes"},
      {"rules 1\n" + std::string(kMaxRecordingBytes, '\n'), "the recording is larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    RecordingFacts facts;
    std::string reason;
    const bool ok = CheckRecording(c.text, facts, reason);
    EXPECT_EQ(ok, *c.reason == 0) << reason;
    EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
  }
  RecordingFacts facts;
  std::string reason;
  // What a line holds is shown short in its reason.
  EXPECT_FALSE(CheckRecording("rules 1\n1 down " + std::string(3000, 'Q') + "\n", facts, reason));
  EXPECT_LT(reason.size(), 200u) << reason;
  ASSERT_TRUE(CheckRecording(cases[0].text, facts, reason)) << reason;
  EXPECT_EQ(facts.seed, 3u);
  EXPECT_EQ(facts.rules, 1);
  EXPECT_EQ(facts.token, "ab-C_9:z");
  EXPECT_EQ(facts.last_tick, 15);
}

TEST(VerifyRun, NormalizesTheNameSent) {
  struct Case {
    const char* sent;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"ace", "ACE"},
      {"Star_Dust-1", std::nullopt},
      {"A B-C_d", "A B-C_D"},
      {"ABCDEFGHIJ", "ABCDEFGHIJ"},
      {"ABCDEFGHIJK", std::nullopt},
      {"", std::nullopt},
      {"J\xc3\xbcrgen", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeRunName(c.sent), c.name) << c.sent;
}

// genuine.txt with its end line or its rules changed: the reason names what
// the replay reached.
TEST(VerifyRun, RejectsWithTheStateTheReplayReached) {
  struct Case {
    const char* from;  // replaced in the recording ...
    const char* to;    // ... by this
    long end_tick;
    const char* reason;
  };
  const Case cases[] = {
      {"3051 end", "3000 end", 3000,
       "the game ended at tick 2971 but at tick 3000 the highscore name entry is still open"},
      {"3051 end", "3100 end", 3100,
       "the session was back on the main menu at tick 3051 already, before the end at tick 3100"},
      {"3051 end", "3100 down ENTER\n3104 up ENTER\n3300 end", 3300,
       "the session was back on the main menu at tick 3051 already, before the end at tick 3300"},
      {"3051 end", "3051 end", 3050, "the recording ends at tick 3051, not at the end tick 3050"},
      {"3051 end", "", 0, "the end tick 0 is not within 10 hours of play"},
      {"3051 end", "500 end", 500, "no game ends before tick 500: still playing level 1 (score 0)"},
      {"3051 end", "30 end", 30, "no game ends before tick 30: on the main menu"},
      {"rules 1", "rules 2", 3051, "played by rules 2; this server knows rules 1"},
  };
  const std::string genuine = Fixture("genuine.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::string text = genuine;
    text.replace(text.find(c.from), std::string(c.from).size(), c.to);
    const RunVerdict v = VerifyRun(text, c.end_tick, "PILOT", ZANDROK_TEST_DATA_DIR);
    EXPECT_FALSE(v.verified);
    EXPECT_EQ(v.reason, c.reason);
  }
}

}  // namespace

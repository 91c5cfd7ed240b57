// The proof of a run: recordings checked line by line, and the recorded
// runs of tests/runs/ replayed and judged as the scores server judges them.
#include "runner/verify_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "replay/script.h"
#include "run_helpers.h"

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
    const char* name;  // verified: the name; rejected: the start of the reason
  };
  const Case cases[] = {
      // The name entered on the name entry wins over the one sent.
      {"genuine.txt", "OTHER", true, 157, 1, 1, "PILOT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = Fixture(c.file);
    const RunVerdict v = VerifyRun(text, EndTickOf(text), c.name_sent, ZANDROK_TEST_DATA_DIR);
    EXPECT_EQ(v.verified, c.verified) << v.reason;
    if (!c.verified) {
      EXPECT_EQ(v.reason.rfind(c.name, 0), 0u) << v.reason;
      continue;
    }
    EXPECT_EQ(v.score, c.score);
    EXPECT_EQ(v.level, c.level);
    EXPECT_EQ(v.start_level, c.start_level);
    EXPECT_EQ(v.name, c.name);
    EXPECT_EQ(v.game_number, 1);
  }
}

}  // namespace

// The rules version pinned to what recorded roads replay to: a change of the
// game that alters a replay must raise kRulesVersion, or the scores server
// would judge old runs by new rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "core/rules.h"
#include "replay/script.h"
#include "run_helpers.h"
#include "runner/runner.h"

namespace {

// The end dump of a road replayed headless to its "T end", as
// `--headless --script` plays it (the defaults for a seed or time it lacks).
std::string EndDumpOf(const std::string& path, const std::filesystem::path& dir) {
  std::ifstream in(path);
  RunnerOptions run;
  std::string error;
  EXPECT_TRUE(ParseScript(in, run.script, error)) << error;
  run.ticks = ScriptEnd(run.script).value_or(0);
  run.seed = run.script.seed.value_or(run.seed);
  run.time_of_day = run.script.time.value_or(run.time_of_day);
  run.data_dir = ZANDROK_TEST_DATA_DIR;
  run.highscore_file = "";
  run.dump_path = (dir / "end.json").string();
  EXPECT_EQ(RunHeadless(run).exit_code, 0);
  return ReadJson(run.dump_path).dump();
}

// FNV-1a over the end dump's text: stable across machines and builds.
uint64_t Digest(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

TEST(RulesVersion, TheRecordedRoadsReplayAsTheirRulesSay) {
  struct Road {
    const char* file;  // in the source tree
    uint64_t digest;   // of its end dump under kPinnedRules
  };
  constexpr int kPinnedRules = 1;
  // Level 25 by its code and every ship lost, then a name; level 1 played
  // to its end, then a name; level 4 by its code played to its end.
  const Road roads[] = {
      {"tests/name-entry.txt", 0x37142d3b50602951},
      {"tests/runs/genuine.txt", 0x1a632631a89c8a07},
      {"tests/runs/level-code.txt", 0x98c09f0993cd7e56},
  };
  const auto dir = TempDir("rules-version");
  for (const Road& r : roads) {
    SCOPED_TRACE(r.file);
    const uint64_t digest = Digest(EndDumpOf(std::string(ZANDROK_SOURCE_DIR) + "/" + r.file, dir));
    EXPECT_EQ(std::make_pair(kRulesVersion, digest), std::make_pair(kPinnedRules, r.digest))
        << "the game's rules changed what this road replays to: raise kRulesVersion and pin the "
           "new digest (0x"
        << std::hex << digest << ")";
  }
}

}  // namespace

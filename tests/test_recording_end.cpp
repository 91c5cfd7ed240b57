// The end of a recorded session. A recording writes each typed character,
// click or tap for the tick the game waits for; when the session ends before
// that tick runs ("T end"), the game has the input already, so the replay
// must apply it too or it ends in another state.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "replay/script.h"
#include "run_helpers.h"
#include "runner/runner.h"

namespace {

TEST(RecordingEnd, InputsOfTheEndTickReachTheReplayedGame) {
  struct Case {
    const char* name;
    const char* script;  // after the seed and time lines
    long ticks;          // --ticks
    long ticks_run;
    const char* commands;  // CommandBuffer at the end
    int click_flag;
    int tap_flag = 0;
  };
  const Case cases[] = {
      {"typed for the end tick", "40 type qx\n40 end\n", 1000, 40, "QX", 0},
      {"clicked for the end tick", "40 click\n40 end\n", 1000, 40, "", 1},
      {"tapped for the end tick", "40 tap 400 387\n40 end\n", 1000, 40, "", 0, 1},
      {"typed before, during and after the end", "39 type q\n40 type x\n41 type z\n40 end\n", 1000,
       40, "QX", 0},
      // A run cut short by --ticks did not reach the session's end.
      {"stopped before the end", "30 type qx\n40 end\n", 30, 30, "", 0},
  };
  const auto dir = TempDir("recording-end");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(std::string("seed 7\ntime 12:00:00\n") + c.script);
    RunnerOptions options;
    std::string error;
    ASSERT_TRUE(ParseScript(in, options.script, error)) << error;
    options.ticks = c.ticks;
    options.data_dir = ZANDROK_TEST_DATA_DIR;
    options.highscore_file = "";
    options.dump_path = (dir / "end.json").string();
    const RunnerResult r = RunHeadless(options);
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.ticks_run, c.ticks_run);
    const auto dump = ReadJson(dir / "end.json");
    EXPECT_EQ(dump["FrameCounter"], c.ticks_run);
    EXPECT_EQ(dump["CommandBuffer"], c.commands);
    EXPECT_EQ(dump["ClickFlag"], c.click_flag);
    EXPECT_EQ(dump["TapFlag"], c.tap_flag);
  }
}

}  // namespace

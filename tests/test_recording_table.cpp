// A recording opens with the rules, the seed, the time and the highscore
// table its session started with; a replay plays with that table and saves
// none, so a run is judged by the table its player had.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/headless_machine.h"
#include "replay/script.h"
#include "run_helpers.h"
#include "runner/runner.h"
#include "session/recorded_machines.h"

namespace {

namespace fs = std::filesystem;

TEST(RecordingTable, TheTableOpensTheRecordingAndReadsBack) {
  const fs::path path = TempDir("recording-table") / "session.txt";
  const std::array<int32_t, kHighscorePlaces + 1> scores = {0, 900, 800, 700, 600, -5};
  // A '#' that is no comment, a trailing space, no name, a control byte, and
  // a letter of the code page (Windows-1252 0xDC).
  const std::array<std::string, kHighscorePlaces + 1> names = {"", "A#B",   "TRAIL ",
                                                               "", "\x01X", "\xDC"};
  {
    HeadlessMachine inner;
    std::string error;
    RecordingMachine rec(inner, 0.5, 77, path.string(), error);
    ASSERT_TRUE(rec.ok()) << error;
    // Inputs before the start-up tick wait for the table, in their order.
    inner.held.Set(Key::C, true);
    rec.BeginTick(3);
    rec.Typed(4, 'q');
    rec.StartingTable(scores, names);
    inner.held.Set(Key::C, false);
    rec.BeginTick(11);
    rec.Finish(12);
  }
  const std::string text = ReadFile(path);
  EXPECT_EQ(text,
            "# Zandrok session\nrules 1\nseed 77\ntime 12:00:00\n"
            "highscore 1 900 A#B\nhighscore 2 800 TRAIL<SPACE>\nhighscore 3 700\n"
            "highscore 4 600 ?X\nhighscore 5 -5 \xC3\x9C\n"
            "3 down C\n4 type q\n11 up C\n12 end\n");
  std::istringstream in(text);
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript(in, script, error)) << error;
  EXPECT_EQ(script.rules, 1);
  ASSERT_TRUE(script.highscores);
  EXPECT_EQ(script.highscores->scores, scores);
  const std::array<std::string, kHighscorePlaces + 1> read = {"", "A#B", "TRAIL ",
                                                              "", "?X",  "\xDC"};
  EXPECT_EQ(script.highscores->names, read);
}

// genuine.txt ends with a name entered. With its table the replay keeps the
// entry to itself; without it (an older recording) the replay reads and
// writes the highscore file as it always did.
TEST(RecordingTable, AReplayWithATableSavesNone) {
  const std::string genuine = ReadFile(std::string(ZANDROK_SOURCE_DIR) + "/tests/runs/genuine.txt");
  std::string old;  // the same without its highscore lines
  std::istringstream lines(genuine);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("highscore", 0) != 0) old += line + "\n";
  struct Case {
    const char* what;
    const std::string& text;
    bool file_written;
  };
  const Case cases[] = {{"with its table", genuine, false}, {"without", old, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = TempDir("replay-table");
    std::istringstream in(c.text);
    RunnerOptions run;
    std::string error;
    ASSERT_TRUE(ParseScript(in, run.script, error)) << error;
    run.ticks = ScriptEnd(run.script).value_or(0);
    run.seed = run.script.seed.value_or(1);
    run.data_dir = ZANDROK_TEST_DATA_DIR;
    run.highscore_file = (dir / "groar.dat").string();
    run.dump_path = (dir / "end.json").string();
    ASSERT_EQ(RunHeadless(run).exit_code, 0);
    EXPECT_EQ(ReadJson(dir / "end.json")["HighscoreNames"][0], "PILOT");
    EXPECT_EQ(fs::exists(dir / "groar.dat"), c.file_written);
  }
}

}  // namespace

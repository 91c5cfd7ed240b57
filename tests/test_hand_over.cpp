// An online session's game handed over as a run: the session's recording cut
// at the tick after the one that brought it back to the main menu. The
// server's replay is the proof that the cut is right, so the runs are judged
// with VerifyRun itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless_machine.h"
#include "platform/system.h"
#include "replay/script.h"
#include "replay/script_player.h"
#include "run_helpers.h"
#include "runner/verify_run.h"
#include "session/hand_over.h"
#include "session/recorded_machines.h"
#include "tick/frame_tick.h"

namespace {

namespace fs = std::filesystem;

Script ParsedRun(const std::string& text) {
  std::istringstream in(text);
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript(in, script, error)) << error;
  return script;
}

// A window session, less the window: the inputs of `played` reach the
// recorder and the game as the window's would (held keys sampled by the
// recorder before each tick, typed characters and clicks written for the
// tick that takes them), and the watch sees every tick.
struct RecordedSession {
  HeadlessMachine inner;
  std::string error;
  RecordingMachine recorder;
  Game g;
  GameWatch watch;
  std::vector<std::string> runs;
  bool kept = false;

  RecordedSession(const fs::path& file, uint64_t seed, const std::string& name,
                  const std::string& token = "")
      : recorder(inner, 0.5, seed, file.string(), error, token), watch(true, name) {
    g.machine = &recorder;
    g.rng.Seed(seed);
    g.DataDir = ZANDROK_TEST_DATA_DIR;
    g.HighscoreFile.clear();
    g.DrawPicture = false;
  }

  void Play(const Script& played, long ticks) {
    ScriptPlayer player(played.events);
    for (long tick = 0; tick < ticks; ++tick) {
      for (const ScriptEvent& e : played.events) {
        if (e.tick != tick) continue;
        if (e.type == ScriptEvent::Type::Typed)
          for (char c : e.text) recorder.Typed(tick, static_cast<uint8_t>(c));
        if (e.type == ScriptEvent::Type::Click) recorder.Clicked(tick);
      }
      player.Before(tick, g, inner.held);
      recorder.BeginTick(tick);
      inner.sound.played.clear();
      std::string failed;
      ASSERT_NE(DXTimer1Timer(g, &failed), TickResult::Failed) << failed;
      recorder.clock.Advance();
      if (tick == 10) recorder.StartingTable(g.HighscoreScores, g.HighscoreNames);
      const GameWatch::Seen seen = watch.After(g, tick, recorder.Text());
      kept = kept || seen.local_highscore || seen.run;
      if (seen.run) runs.push_back(*seen.run);
    }
  }
};

// The recorded runs, played through a recording session that goes on past
// the menu (a second game begins there): each run is cut at its own menu and
// verifies as the recorded one does.
TEST(HandOver, ARecordedSessionsGameIsCutWhereTheServerVerifiesIt) {
  struct Case {
    const char* file;
    long end_tick;
    const char* name_set;  // [online] name
    const char* name_sent;
    const char* name_judged;
    int score;
    int start_level;
  };
  const Case cases[] = {
      // A name entered: sent as entered when the player set none.
      {"genuine.txt", 3051, "", "PILOT", "PILOT", 157, 1},
      // No name entry: the [online] name is the run's.
      {"genuine-no-entry.txt", 2972, "ace", "ace", "ACE", 157, 1},
      {"level-code.txt", 2401, "", "ACE", "ACE", 195, 4},
  };
  const fs::path dir = TempDir("hand-over");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string recorded =
        ReadFile(std::string(ZANDROK_SOURCE_DIR) + "/tests/runs/" + c.file);
    // The recorded run without its end, and a new game started after the menu.
    std::string played;
    std::istringstream lines(recorded);
    for (std::string line; std::getline(lines, line);)
      if (line.find(" end") == std::string::npos) played += line + "\n";
    const long next = c.end_tick + 50;
    played += std::to_string(next) + " down ENTER\n" + std::to_string(next + 5) + " up ENTER\n";
    Script script = ParsedRun(played);
    RecordedSession session(dir / "session.txt", *script.seed, c.name_set);
    session.g.HighscoreScores = script.highscores->scores;
    session.g.HighscoreNames = script.highscores->names;
    session.Play(script, next + 200);
    ASSERT_EQ(session.runs.size(), 1u);

    const nlohmann::json run = nlohmann::json::parse(session.runs[0]);
    EXPECT_EQ(run["end_tick"], c.end_tick);
    EXPECT_EQ(run["name"], c.name_sent);
    EXPECT_FALSE(std::string(run["client"]["version"]).empty());
    EXPECT_EQ(run["client"]["system"], SystemName());
    const std::string cut = run["recording"];
    EXPECT_EQ(ScriptEnd(ParsedRun(cut)), c.end_tick);
    EXPECT_EQ(cut.find(std::to_string(next) + " down"), std::string::npos) << cut;
    const RunVerdict v =
        VerifyRun(cut, run["end_tick"], std::string(run["name"]), ZANDROK_TEST_DATA_DIR);
    EXPECT_TRUE(v.verified) << v.reason;
    EXPECT_EQ(v.score, c.score);
    EXPECT_EQ(v.start_level, c.start_level);
    EXPECT_EQ(v.name, c.name_judged);
    // Written as it went: the file holds every line so far, the recorder still open.
    EXPECT_EQ(ReadFile(dir / "session.txt"), session.recorder.Text());
  }
}

// Games the server would refuse for certain are not sent; a session that
// sends nothing still keeps a recording whose game made a local highscore.
TEST(HandOver, LeftAndCheatedGamesAreNotSent) {
  const fs::path dir = TempDir("hand-over-not-sent");
  const std::string runs = std::string(ZANDROK_SOURCE_DIR) + "/tests/runs/";
  for (const char* file : {"left.txt", "cheat.txt"}) {
    SCOPED_TRACE(file);
    Script script = ParsedRun(ReadFile(runs + file));
    RecordedSession session(dir / "session.txt", *script.seed, "");
    session.Play(script, *ScriptEnd(script) + 100);
    EXPECT_TRUE(session.runs.empty());
  }
  Script genuine = ParsedRun(ReadFile(runs + "genuine.txt"));
  RecordedSession offline(dir / "offline.txt", *genuine.seed, "");
  offline.watch = GameWatch(false, "");
  offline.Play(genuine, 3100);
  EXPECT_TRUE(offline.runs.empty());
  EXPECT_TRUE(offline.kept);
}

TEST(HandOver, TheCutKeepsTheOpeningAndDropsWhatFollows) {
  const std::string text =
      "# Zandrok session\nrules 1\ntoken t-1\nseed 5\ntime 12:00:00\nhighscore 1 0\n"
      "40 down ENTER\n99 type A<SPACE>B\n100 up ENTER\n100 end\n101 down X\n";
  EXPECT_EQ(CutRecording(text, 100),
            "# Zandrok session\nrules 1\ntoken t-1\nseed 5\ntime 12:00:00\nhighscore 1 0\n"
            "40 down ENTER\n99 type A<SPACE>B\n100 end\n");
  // A bound session's token stays in the run.
  const Script cut = ParsedRun(CutRecording(text, 101));
  EXPECT_EQ(cut.token, "t-1");
  EXPECT_EQ(ScriptEnd(cut), 101);
}

}  // namespace

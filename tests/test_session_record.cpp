// What a window session records and what a replay plays: the recording's
// file and seed (a server's kept seed only while sending is on), and a
// replay read from a file or fetched from an address.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_helpers.h"
#include "session/session_record.h"
#include "session/window_session.h"

namespace {

namespace fs = std::filesystem;

// Runs PlanRecording with 77 as the caller's own seed and a take_seed that counts its calls, so
// each row shows which seed ended up in the plan and also whether the kept one was used up.
TEST(SessionRecord, TheSeedIsTheServersOnlyWhileSending) {
  struct Case {
    const char* what;
    bool send;
    std::string token;
    uint64_t seed;
    // Expected plan.token; it is empty in every row where the plan falls back to seed 77, as a
    // token belongs to the seed it came with.
    const char* token_written;
    int taken;
  };
  // In the third row the seed is taken (count 1) but its token holds a line break, so token and
  // seed are dropped together: the plan has 77, not 4242, and an empty token.
  const Case cases[] = {
      {"sending with a kept seed", true, "abc.DEF-123", 4242, "abc.DEF-123", 1},
      {"sending, none kept", true, "", 77, "", 1},
      {"a token that would break its line", true, "abc\nhighscore 1 999999 X", 77, "", 1},
      {"not sending: no seed is taken", false, "abc", 77, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = TempDir("session-seed");
    SessionOptions o;
    o.runs_dir = (dir / "runs").string();
    o.online.send = c.send;
    int taken = 0;
    // Offers 4242 whenever the row has a token, so a plan with 77 means the offer was refused or
    // never asked for.
    o.online.take_seed = [&]() -> std::optional<SessionSeed> {
      ++taken;
      if (c.token.empty()) return std::nullopt;
      return SessionSeed{4242, c.token};
    };
    const RecordingPlan plan = PlanRecording(o, 77);
    EXPECT_EQ(plan.seed, c.seed);
    EXPECT_EQ(plan.token, c.token_written);
    EXPECT_EQ(taken, c.taken);
    EXPECT_TRUE(plan.in_runs);
    EXPECT_EQ(fs::path(plan.path).parent_path(), dir / "runs");
  }
}

// --record names the one file, and no runs/ is made.
TEST(SessionRecord, RecordGoesInsteadOfRuns) {
  const fs::path dir = TempDir("session-record-file");
  SessionOptions o;
  // Both paths are set, so the test shows that record_path wins over runs_dir.
  o.runs_dir = (dir / "runs").string();
  o.record_path = (dir / "mine.txt").string();
  const RecordingPlan given = PlanRecording(o, 1);
  EXPECT_EQ(given.path, o.record_path);
  EXPECT_FALSE(given.in_runs);
  EXPECT_FALSE(fs::exists(dir / "runs"));
  // Without a player's folder nothing is recorded, so no server seed is spent.
  SessionOptions nowhere;
  // Sending is on but neither runs_dir nor record_path is set, so the empty path alone must keep
  // take_seed from being called.
  nowhere.online.send = true;
  nowhere.online.take_seed = []() -> std::optional<SessionSeed> {
    ADD_FAILURE() << "a seed was taken for a session that cannot send";
    return std::nullopt;
  };
  const RecordingPlan none = PlanRecording(nowhere, 1);
  EXPECT_EQ(none.path, "");
  EXPECT_EQ(none.seed, 1u);
}

TEST(SessionRecord, AReplayIsReadFromAFileOrFetchedFromAnAddress) {
  const fs::path dir = TempDir("session-replay");
  const std::string run = "rules 1\nseed 9\ntime 12:00:00\n40 down ENTER\n41 end\n";
  WriteText(dir / "run.txt", run);
  const std::string address = "https://scores.example.org/api/v1/runs/12/recording";
  struct Case {
    const char* what;
    std::string where;
    // False in the file rows too, so a stray fetch there would fail as well as be counted.
    bool fetch_ok;
    std::string fetched;
    bool read;
    const char* error;  // a part of it
    int fetches;
  };
  const Case cases[] = {
      {"a file", (dir / "run.txt").string(), false, "", true, "", 0},
      {"an address", address, true, run, true, "", 1},
      {"a fetch that fails", address, false, "", false,
       "https://scores.example.org/api/v1/runs/12/recording: 404 not found", 1},
      {"fetched, but no recording", address, true, "<html>", false, "recording: script line 1", 1},
      {"a missing file", (dir / "none.txt").string(), false, "", false, "cannot open", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SessionOptions o;
    o.replay_path = c.where;
    int fetches = 0;
    // The callback reports only "404 not found"; the expected error shows that ReadReplay puts the
    // address and a colon before it.
    o.fetch_replay = [&](const std::string& url, std::string& text, std::string& error) {
      ++fetches;
      EXPECT_EQ(url, address);
      text = c.fetched;
      if (!c.fetch_ok) error = "404 not found";
      return c.fetch_ok;
    };
    Script script;
    std::string error;
    EXPECT_EQ(ReadReplay(o, script, error), c.read) << error;
    EXPECT_EQ(fetches, c.fetches);
    if (c.read) {
      // Both values come from the run text above: "seed 9" and the last line, "41 end".
      EXPECT_EQ(script.seed, 9u);
      EXPECT_EQ(ScriptEnd(script), 41);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
  }
}

}  // namespace

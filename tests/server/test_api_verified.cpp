// Runs judged end to end by the whole program: recorded runs (tests/runs/)
// submitted over HTTP to zandrok-server with its verifiers, each ending with
// the replay's verdict, and a verified one listed at its rank in every
// period's table of its own start level.
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/server/test_http_helpers.h"

using namespace http_test;
using nlohmann::json;

namespace {

std::string RecordedRun(const std::string& name) {
  std::ifstream in(std::string(ZANDROK_SOURCE_DIR) + "/tests/runs/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The run's state once it is judged (or whatever it was after `seconds`).
json Judged(uint16_t port, int64_t id, int seconds = 60) {
  json run;
  for (int i = 0; i < seconds * 20; ++i) {
    run = Call(port, "GET", "/api/v1/runs/" + std::to_string(id)).Json();
    if (run["status"] == "verified" || run["status"] == "rejected") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return run;
}

TEST(ApiVerified, RecordedRunsGetTheReplaysVerdictAndTheirPlaces) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("zandrok-e2e-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  Process p = StartListening(
      {"--db", (dir / "s.sqlite").string(), "--verifiers", "2", "--data", ZANDROK_TEST_DATA_DIR});
  ASSERT_NE(p.port, 0) << p.log;

  struct Case {
    const char* file;
    long end;
    const char* status;
    int64_t score;
    int start_level;
    const char* name;  // verified: the name; rejected: a part of the reason
  };
  const std::vector<Case> cases = {
      {"genuine.txt", 3051, "verified", 157, 1, "PILOT"},
      {"level-code.txt", 2401, "verified", 195, 4, "ACE"},
      {"cheat.txt", 3051, "rejected", 0, 1, "cheat"},
      {"not-ended.txt", 2000, "rejected", 0, 1, "no game ends"},
  };
  std::vector<int64_t> ids;
  for (const auto& c : cases) {
    const Reply r = Call(p.port, "POST", "/api/v1/runs", Body(RecordedRun(c.file), c.end, "sent"));
    ASSERT_EQ(r.status, 202) << c.file << ": " << r.body;
    ids.push_back(r.Json()["id"].get<int64_t>());
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const json run = Judged(p.port, ids[i]);
    EXPECT_EQ(run["status"], c.status) << c.file << ": " << run.dump();
    if (std::string(c.status) == "verified") {
      EXPECT_EQ(run["score"], c.score) << c.file;
      EXPECT_EQ(run["start_level"], c.start_level) << c.file;
      EXPECT_EQ(run["name"], c.name) << c.file;
      EXPECT_EQ(run["rank"], 1) << c.file;
      EXPECT_EQ(run["of"], 1) << c.file;
    } else {
      EXPECT_NE(run["reason"].get<std::string>().find(c.name), std::string::npos) << run.dump();
    }
  }
  // Unbound runs, each in the table of its start level, in every period.
  for (const char* period : {"all", "day", "week"}) {
    for (const auto& [level, id] : {std::pair{1, ids[0]}, std::pair{4, ids[1]}}) {
      const json table = Call(p.port, "GET",
                              std::string("/api/v1/scores?bound=false&period=") + period +
                                  "&start_level=" + std::to_string(level))
                             .Json();
      ASSERT_EQ(table["entries"].size(), 1u) << period << " " << level << ": " << table.dump();
      EXPECT_EQ(table["entries"][0]["id"], id);
      EXPECT_EQ(table["entries"][0]["rank"], 1);
    }
  }
  EXPECT_TRUE(Call(p.port, "GET", "/api/v1/scores").Json()["entries"].empty());  // the bound table
  const std::string metrics = Call(p.port, "GET", "/metrics").body;
  EXPECT_NE(metrics.find("zandrok_verifications_total{verdict=\"verified\"} 2"), std::string::npos)
      << metrics;

  kill(p.pid, SIGTERM);
  EXPECT_EQ(Wait(p), 0) << p.log;
  std::filesystem::remove_all(dir);
}

}  // namespace

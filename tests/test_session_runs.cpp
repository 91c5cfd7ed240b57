// The sessions' recordings in the player's runs/: named by the local time a
// session started, never two in one file, and pruned to the kept ones and
// the newest others.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "persist/session_runs.h"
#include "run_helpers.h"

namespace {

namespace fs = std::filesystem;

std::tm At(int hour, int minute, int second, int day = 1) {
  std::tm t{};
  t.tm_year = 2027 - 1900;
  t.tm_mon = 0;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

std::set<std::string> NamesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST(SessionRuns, NamedByTheStartAndNeverShared) {
  const fs::path dir = TempDir("runs-names") / "runs";  // made by the first recording
  std::string error;
  std::vector<std::string> made;
  for (int i = 0; i < 3; ++i) made.push_back(CreateRunFile(dir.string(), At(22, 51, 7), error));
  made.push_back(CreateRunFile(dir.string(), At(9, 5, 0, 12), error));
  EXPECT_EQ(error, "");
  std::vector<std::string> names;
  for (const std::string& path : made) names.push_back(fs::path(path).filename().string());
  EXPECT_EQ(names,
            (std::vector<std::string>{"2027-01-01_22-51-07.txt", "2027-01-01_22-51-07-2.txt",
                                      "2027-01-01_22-51-07-3.txt", "2027-01-12_09-05-00.txt"}));
  // A file where the folder should be: no recording, and the reason.
  const fs::path blocked = TempDir("runs-blocked") / "runs";
  WriteText(blocked, "not a folder");
  EXPECT_EQ(CreateRunFile(blocked.string(), At(1, 2, 3), error), "");
  EXPECT_NE(error.find("cannot make a recording"), std::string::npos) << error;
}

// 25 unmarked recordings (three of one second, whose "-N" order matters), two
// old kept ones and a file of the player's own: the five oldest unmarked go.
TEST(SessionRuns, PruningKeepsMarkedOnesAndTheNewestOthers) {
  const fs::path dir = TempDir("runs-prune");
  std::string error;
  std::vector<std::string> unmarked;
  for (int i = 0; i < 4; ++i) unmarked.push_back(CreateRunFile(dir.string(), At(8, i, 0), error));
  // The fifth oldest is the first of one second: its "-2" and "-3" are newer.
  for (int i = 0; i < 3; ++i) unmarked.push_back(CreateRunFile(dir.string(), At(9, 0, 0), error));
  for (int i = 0; i < 18; ++i) unmarked.push_back(CreateRunFile(dir.string(), At(10, i, 0), error));
  const std::string old_best = CreateRunFile(dir.string(), At(7, 0, 0), error);
  const std::string old_sent = CreateRunFile(dir.string(), At(7, 30, 0), error);
  ASSERT_TRUE(KeepRun(dir.string(), old_best, error)) << error;
  ASSERT_TRUE(KeepRun(dir.string(), old_sent, error)) << error;
  ASSERT_TRUE(KeepRun(dir.string(), old_sent, error)) << error;  // marked once only
  WriteText(dir / "my-notes.txt", "mine");
  WriteText(dir / "2027-01-01_06-00-00-x.txt", "no name of ours either");

  EXPECT_EQ(PruneRuns(dir.string()), 5);
  std::set<std::string> want = {"kept.list", "my-notes.txt", "2027-01-01_06-00-00-x.txt",
                                fs::path(old_best).filename().string(),
                                fs::path(old_sent).filename().string()};
  for (size_t i = 5; i < unmarked.size(); ++i)
    want.insert(fs::path(unmarked[i]).filename().string());
  EXPECT_EQ(NamesIn(dir), want);
  EXPECT_EQ(ReadFile(dir / "kept.list"), "2027-01-01_07-00-00.txt\n2027-01-01_07-30-00.txt\n");
  // Nothing more to prune.
  EXPECT_EQ(PruneRuns(dir.string()), 0);
}

// An index whose lines end CR LF (edited on Windows) still keeps its runs.
TEST(SessionRuns, AnIndexWithCrLfLinesStillKeepsItsRuns) {
  const fs::path dir = TempDir("runs-crlf");
  std::string error;
  const std::string kept = CreateRunFile(dir.string(), At(7, 0, 0), error);
  const std::string other = CreateRunFile(dir.string(), At(8, 0, 0), error);
  WriteText(dir / "kept.list", fs::path(kept).filename().string() + "\r\n");
  EXPECT_EQ(PruneRuns(dir.string(), 0), 1);
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_FALSE(fs::exists(other));
}

}  // namespace

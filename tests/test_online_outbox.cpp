// The outbox in a real folder: what a run's files hold after each step, and
// that a second Outbox over the same folder (the game started again) finds
// exactly that.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "online/outbox.h"
#include "platform/http_client.h"
#include "tests/run_helpers.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kNow = 1798761600;  // 2027-01-01 00:00:00 UTC

// Looks at one level only, so a subfolder appears as a single name and its contents do not.
std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// Binary, so that Windows does not turn "\r\n" into "\n" and the comparison is byte for byte.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A failed Add marks the test as failed but lets it go on with an empty id.
std::string AddRun(Outbox& outbox, const std::string& body, int64_t now = kNow) {
  std::string error;
  const auto id = outbox.Add(body, now, error);
  EXPECT_TRUE(id) << error;
  return id.value_or("");
}

}  // namespace

TEST(OnlineOutbox, RunsAreKeptWholeOldestFirstAndSurviveARestart) {
  const fs::path home = TempDir("outbox-keep");
  Outbox outbox(home.string());
  EXPECT_TRUE(outbox.Waiting().empty());  // no folder yet
  const std::string first = AddRun(outbox, R"({"recording":"a"})");
  const std::string second = AddRun(outbox, R"({"recording":"b"})");  // the same second
  const std::string later = AddRun(outbox, R"({"recording":"c"})", kNow + 5);
  // The id is the UTC date and time of Add followed by a three-digit number, which keeps runs of
  // the same second apart. Sorted as text, such ids are also in order of age.
  EXPECT_EQ(first, "20270101-000000-000");
  EXPECT_NE(first, second);

  // A second object over the same folder shares no memory with the first, so what it finds must
  // have come from the files.
  Outbox again(home.string());
  const auto due = again.Due(kNow + 5);
  ASSERT_EQ(due.size(), 3u);
  EXPECT_EQ(due[0].id, first);
  EXPECT_EQ(due[1].id, second);
  EXPECT_EQ(due[2].id, later);
  EXPECT_EQ(due[0].attempts, 0);
  EXPECT_EQ(again.Body(second), R"({"recording":"b"})");
  // Only the runs themselves: no temporary file left beside them.
  EXPECT_EQ(FilesIn(home / "outbox"),
            (std::set<std::string>{first + ".json", second + ".json", later + ".json"}));
}

TEST(OnlineOutbox, RetriesWaitLongerEachTimeOrAsTheServerAsks) {
  struct Case {
    int attempts, retry_after, wait;
  };
  // Without a Retry-After the wait is 30 s doubled for each further attempt: the 7th gives 30 * 64
  // = 1920, and the 8th would give 3840 but is capped at 3600. A positive Retry-After replaces
  // that, shorter or longer, up to one day (86400); 0 falls back to the usual wait.
  for (const Case c : {Case{1, -1, 30},
                       {2, -1, 60},
                       {3, -1, 120},
                       {7, -1, 1920},
                       {8, -1, 3600},
                       {40, -1, 3600},
                       {1, 90, 90},
                       {5, 7, 7},
                       {1, 0, 30},
                       {1, 999999, 86400}})
    EXPECT_EQ(RetryWaitSeconds(c.attempts, c.retry_after), c.wait)
        << c.attempts << " attempts, Retry-After " << c.retry_after;

  const fs::path home = TempDir("outbox-retry");
  Outbox outbox(home.string());
  const std::string id = AddRun(outbox, "{}");
  EXPECT_EQ(outbox.MarkRetry(id, kNow, -1), 30);
  // The second failure, 30 s later, waits 60 s, so the run is due at kNow + 90: not yet at 89, but
  // at exactly 90.
  EXPECT_EQ(outbox.MarkRetry(id, kNow + 30, -1), 60);
  EXPECT_TRUE(outbox.Due(kNow + 89).empty());
  // The game is started again: the run still waits its time, then is due.
  Outbox again(home.string());
  ASSERT_EQ(again.Due(kNow + 90).size(), 1u);
  EXPECT_EQ(again.Due(kNow + 90)[0].attempts, 2);
  EXPECT_EQ(again.Due(kNow + 90)[0].next_try, kNow + 90);
  EXPECT_EQ(again.MarkRetry(id, kNow + 90, 600), 600);  // Retry-After wins
  // The wait counts from the time of the failure: 90 + 600 = 690.
  EXPECT_EQ(again.Waiting()[0].next_try, kNow + 690);
}

TEST(OnlineOutbox, SentRunsLeaveAndRefusedOnesKeepTheirReason) {
  const fs::path home = TempDir("outbox-leave");
  Outbox outbox(home.string());
  const std::string sent = AddRun(outbox, R"({"run":1})");
  const std::string refused = AddRun(outbox, R"({"run":2})");
  // Both runs get a retry file first, so the folder check below also proves that leaving the
  // outbox removes it.
  outbox.MarkRetry(sent, kNow, -1);
  outbox.MarkRetry(refused, kNow, -1);
  EXPECT_TRUE(outbox.MarkSent(sent));
  EXPECT_TRUE(outbox.MarkRefused(refused, "recording is not a script:\nline 3\r\n"));

  EXPECT_TRUE(Outbox(home.string()).Waiting().empty());
  // The refused folder is the one entry left: neither run nor retry files remain beside it.
  EXPECT_TRUE(FilesIn(home / "outbox") == std::set<std::string>{"refused"});
  EXPECT_EQ(ReadAll(home / "outbox" / "refused" / (refused + ".json")), R"({"run":2})");
  // Each line break character becomes one space, so the final "\r\n" leaves two, and a single "\n"
  // ends the file. The reason thus stays on one line.
  EXPECT_EQ(ReadAll(home / "outbox" / "refused" / (refused + ".reason")),
            "recording is not a script: line 3  \n");
}

TEST(OnlineOutbox, OnlyItsOwnRunsAreRunsAndNoIdLeavesTheFolder) {
  const fs::path home = TempDir("outbox-strays");
  fs::create_directories(home / "outbox");
  WriteText(home / "outbox" / "notes.txt", "x");
  WriteText(home / "outbox" / "odd name.json", "{}");
  WriteText(home / "outbox" / "20270101-000000-007.json", "");      // emptied: sent already
  WriteText(home / "outbox" / "20270101-000000-008.retry", "3 0");  // its run is gone
  WriteText(home / "outbox" / "20270101-000000-009.json", "{}");
  WriteText(home / "outbox" / "20270101-000000-009.retry", "garbage");
  Outbox outbox(home.string());
  const auto waiting = outbox.Waiting();
  ASSERT_EQ(waiting.size(), 1u);
  // Just 009 counts: the others have the wrong extension, a name that is no id, no content, or a
  // retry file without its run.
  EXPECT_EQ(waiting[0].id, "20270101-000000-009");
  EXPECT_EQ(waiting[0].attempts, 0);  // an unreadable retry state: never tried

  WriteText(home / "secret.json", "{}");
  // With ".json" added, this id would point at the file just written above the outbox. Ids reach
  // the file system as names, so one that is not of the outbox's own form must be turned down by
  // each method.
  EXPECT_FALSE(outbox.Body("../secret"));
  EXPECT_FALSE(outbox.MarkSent("../secret"));
  EXPECT_FALSE(outbox.MarkRefused("../secret", "no"));
  EXPECT_TRUE(fs::exists(home / "secret.json"));
}

TEST(OnlineOutbox, TheRunBodyIsThePostedJson) {
  const std::string body =
      MakeRunBody("seed 7\nrules 1\n120 end\n", 120, std::string("J\xFCrgen"), "1.0.0", "linux");
  // Parsed back and not compared as text, so the order of the keys and the escaping are free to
  // change.
  const auto json = nlohmann::json::parse(body);
  EXPECT_EQ(json["recording"], "seed 7\nrules 1\n120 end\n");
  EXPECT_EQ(json["end_tick"], 120);
  EXPECT_EQ(json["name"], "J\xEF\xBF\xBDrgen");  // not UTF-8: replaced, still sent
  EXPECT_EQ(json["client"], (nlohmann::json{{"version", "1.0.0"}, {"system", "linux"}}));
}

TEST(OnlineHttp, RetryAfterAndServerTimesAreRead) {
  const int64_t now = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT
  struct Case {
    const char* value;
    int seconds;
  };
  // A number is taken as seconds, with blanks around it ignored and huge values capped at a day. A
  // date is measured from now: 08:51:37 less 08:49:37 is 120, and a past date gives 0. Anything
  // else is -1, the same as no header.
  for (const Case c : {Case{"120", 120},
                       {" 7 \r", 7},
                       {"0", 0},
                       {"99999999999999999999", 86400},
                       {"Sun, 06 Nov 1994 08:51:37 GMT", 120},
                       {"Sun, 06 Nov 1994 08:00:00 GMT", 0},
                       {"12abc", -1},
                       {"-5", -1},
                       {"", -1},
                       {"soon", -1},
                       {"Sun, 06 Foo 1994 08:49:37 GMT", -1}})
    EXPECT_EQ(ParseRetryAfter(c.value, now), c.seconds) << '"' << c.value << '"';
  EXPECT_EQ(ParseUtcTime("1994-11-06T08:49:37Z"), now);
  // Fractions of a second are accepted and dropped.
  EXPECT_EQ(ParseUtcTime("1994-11-06T08:49:37.250Z"), now);
  EXPECT_EQ(ParseUtcTime("2027-01-01T00:00:00Z"), kNow);
  EXPECT_EQ(ParseUtcTime("1994-13-06T08:49:37Z"), -1);
  // Only times marked "Z" are read; an offset is turned down with -1, not converted.
  EXPECT_EQ(ParseUtcTime("1994-11-06T08:49:37+02:00"), -1);
}

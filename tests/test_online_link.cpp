// The desktop's link to the scores server: made only while sending is on,
// and then the seams it fills keep a finished game's run in the outbox
// without waiting for a server that is not there.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/online_link.h"
#include "tests/run_helpers.h"

namespace fs = std::filesystem;

TEST(OnlineLink, OffMakesNoClientAndFillsNoSeam) {
  const fs::path dir = TempDir("online-link-off");
  SessionOptions session;
  session.settings.online.server = "http://127.0.0.1:1";  // a server, but sending is off
  EXPECT_EQ(OnlineLink::Start(session, dir.string()), nullptr);
  // Each seam must stay empty, as callers can test a seam before they use it.
  EXPECT_FALSE(session.online.send || session.online.take_seed || session.online.submit ||
               session.online.latest_result || session.online.frame);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST(OnlineLink, NoPlayersFolderTurnsSendingOff) {
  SessionOptions session;
  session.settings.online = {"http://127.0.0.1:1", "", true};
  // Set by hand so that the check below proves Start itself clears it when there is no folder to
  // keep runs in.
  session.online.send = true;
  EXPECT_EQ(OnlineLink::Start(session, ""), nullptr);
  EXPECT_FALSE(session.online.send);
}

TEST(OnlineLink, ARunWaitsInTheOutboxWhileTheServerIsAway) {
  const fs::path dir = TempDir("online-link-away");
  SessionOptions session;
  session.settings.online = {"http://127.0.0.1:1", "", true};  // nothing listens on port 1
  session.online.send = true;
  const auto link = OnlineLink::Start(session, dir.string());
  ASSERT_NE(link, nullptr);
  // The seam exists but has nothing to give: it was just made and no server could hand out a seed.
  EXPECT_FALSE(session.online.take_seed());  // none kept yet
  EXPECT_FALSE(session.online.latest_result());
  session.online.submit(R"({"recording":"x","end_tick":1,"name":"A"})");
  // Several frames give the link the chance to try a post and to handle its failure. However far
  // it gets in three passes, the run must still be there.
  for (int pass = 0; pass < 3; ++pass) session.online.frame();
  int runs = 0;
  // Counts the runs alone; a retry file beside a run has another extension and adds 0.
  for (const auto& entry : fs::directory_iterator(dir / "outbox"))
    runs += entry.path().extension() == ".json";
  EXPECT_EQ(runs, 1);
}

TEST(OnlineLink, JudgedRunAsTheHighscoreListShowsIt) {
  struct Case {
    JudgedRun judged;
    WorldResult::Status status;
    int64_t rank, of;
    std::string reason;
  };
  // A rank makes a verified run Ranked, and an unknown total of -1 becomes 0. Verified without a
  // rank, or still pending, shows as None with both numbers 0. A rejected run carries its reason
  // along.
  const Case cases[] = {
      {{"1", "verified", 12, 3456, ""}, WorldResult::Status::Ranked, 12, 3456, ""},
      {{"2", "verified", 3, -1, ""}, WorldResult::Status::Ranked, 3, 0, ""},
      {{"3", "verified", -1, -1, ""}, WorldResult::Status::None, 0, 0, ""},
      {{"4", "rejected", -1, -1, "end state differs"},
       WorldResult::Status::Rejected,
       0,
       0,
       "end state differs"},
      {{"5", "pending", -1, -1, ""}, WorldResult::Status::None, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const WorldResult world = WorldResultOf(c.judged);
    // Holds for each case, even those with status None: online says that the link is there, not
    // that a result is.
    EXPECT_TRUE(world.online);
    EXPECT_EQ(world.status, c.status) << c.judged.id;
    EXPECT_EQ(world.rank, c.rank) << c.judged.id;
    EXPECT_EQ(world.of, c.of) << c.judged.id;
    EXPECT_EQ(world.reason, c.reason) << c.judged.id;
  }
  // No judged run at all gives the same None as one without a result.
  EXPECT_EQ(WorldResultOf(std::nullopt).status, WorldResult::Status::None);
}

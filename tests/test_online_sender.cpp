// The sender and the seed keeper against a client whose answers the test
// gives: what the outbox and the player's folder hold afterwards, what the
// notice says, and what is asked of the server next.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>

#include "online/outbox.h"
#include "online/seed_token.h"
#include "online/sender.h"
#include "tests/run_helpers.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kNow = 1798761600;  // 2027-01-01 00:00:00 UTC
const std::string kServer = "http://scores.test/";

// Keeps every request; Answer hands the oldest one waiting its answer, as
// the real clients' Poll would.
class FakeClient : public HttpClient {
 public:
  std::vector<HttpRequest> sent;
  void Send(HttpRequest request, std::function<void(HttpResponse)> done) override {
    sent.push_back(std::move(request));
    waiting_.push_back(std::move(done));
  }
  void Poll() override {}
  void Answer(int status, std::string body = "", int retry_after = -1) {
    ASSERT_FALSE(waiting_.empty()) << "no request waits for an answer";
    auto done = std::move(waiting_.front());
    waiting_.pop_front();
    HttpResponse response{status, std::move(body), retry_after, status ? "" : "Connection refused"};
    done(std::move(response));
  }
  size_t Waiting() const { return waiting_.size(); }

 private:
  std::deque<std::function<void(HttpResponse)>> waiting_;
};

struct SenderFixture {
  fs::path home;
  Outbox outbox;
  FakeClient client;
  Sender sender;
  explicit SenderFixture(const std::string& name)
      : home(TempDir(name)),
        outbox(home.string()),
        sender(outbox, client, kServer, home.string()) {}
  std::string Add(const std::string& body) {
    std::string error;
    return outbox.Add(body, kNow, error).value_or("");
  }
};

}  // namespace

TEST(OnlineSender, EachAnswerToAPostLeavesTheOutboxAsItShould) {
  struct Case {
    int status;
    const char* body;
    int retry_after;
    bool waits;           // still in the outbox
    int64_t next_try;     // and due again then
    const char* refused;  // the reason kept beside a refused run
    const char* notice;
    const char* watching;
  };
  const Case cases[] = {
      {202, R"({"id":"r1","status":"queued","delete_token":"x"})", -1, false, 0, nullptr, "", "r1"},
      {200, R"({"id":41,"status":"verified"})", -1, false, 0, nullptr, "", "41"},
      {400, R"({"error":"recording is not a script"})", -1, false, 0, "recording is not a script",
       "scores server refused the run: recording is not a script", ""},
      {413, "<html>too large</html>", -1, false, 0, "HTTP 413",
       "scores server refused the run: HTTP 413", ""},
      {429, R"({"error":"slow down"})", 90, true, kNow + 90, nullptr,
       "scores server busy: will try again in 90 s", ""},
      {503, "", -1, true, kNow + 30, nullptr,
       "scores server unavailable (HTTP 503): will try again in 30 s", ""},
      {500, R"({"error":"database is locked"})", 600, true, kNow + 600, nullptr,
       "scores server unavailable (database is locked): will try again in 10 min", ""},
      {0, "", -1, true, kNow + 30, nullptr,
       "scores server not reachable (Connection refused): will try again in 30 s", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    SenderFixture f("sender-" + std::to_string(c.status));
    const std::string id = f.Add(R"({"recording":"seed 1\n"})");
    f.sender.Tick(kNow);
    ASSERT_EQ(f.client.sent.size(), 1u);
    EXPECT_EQ(f.client.sent[0].method, "POST");
    EXPECT_EQ(f.client.sent[0].url, "http://scores.test/api/v1/runs");
    EXPECT_EQ(f.client.sent[0].body, R"({"recording":"seed 1\n"})");
    f.sender.Tick(kNow);  // no answer yet: nothing more is sent
    EXPECT_EQ(f.client.sent.size(), 1u);
    f.client.Answer(c.status, c.body, c.retry_after);
    f.sender.Tick(kNow);

    const auto waiting = Outbox(f.home.string()).Waiting();
    ASSERT_EQ(waiting.size(), c.waits ? 1u : 0u);
    if (c.waits) {
      EXPECT_EQ(waiting[0].next_try, c.next_try);
    }
    const fs::path reason = f.home / "outbox" / "refused" / (id + ".reason");
    EXPECT_EQ(fs::exists(reason), c.refused != nullptr);
    if (c.refused) {
      std::ifstream in(reason);
      std::string line;
      std::getline(in, line);
      EXPECT_EQ(line, c.refused);
    }
    EXPECT_EQ(f.sender.Notice(), c.notice);
    EXPECT_EQ(f.sender.Held(), c.waits);  // the highscore list says runs wait
    EXPECT_EQ(f.sender.Watching(), c.watching);
  }
}

TEST(OnlineSender, RunsBehindAFailureWaitTooAndThenGoOneAtATime) {
  SenderFixture f("sender-queue");
  const std::string first = f.Add(R"({"n":1})");
  f.Add(R"({"n":2})");
  f.sender.Tick(kNow);
  f.client.Answer(0);
  f.sender.Tick(kNow);
  f.sender.Tick(kNow + 29);  // the second run is due, but the server is away
  EXPECT_EQ(f.client.sent.size(), 1u);
  EXPECT_TRUE(f.sender.Held());
  f.sender.Tick(kNow + 30);
  ASSERT_EQ(f.client.sent.size(), 2u);
  EXPECT_EQ(f.client.sent[1].body, R"({"n":1})");  // oldest first
  f.client.Answer(202, R"({"id":"a"})");
  f.sender.Tick(kNow + 31);
  ASSERT_EQ(f.client.sent.size(), 3u);
  EXPECT_EQ(f.client.sent[2].body, R"({"n":2})");
  EXPECT_EQ(f.sender.Notice(), "");  // the server answered again
  EXPECT_FALSE(f.sender.Held());
}

TEST(OnlineSender, TheLatestRunIsWatchedUntilJudgedAndTheResultOutlivesTheGame) {
  SenderFixture f("sender-judged");
  f.Add("{}");
  f.sender.Tick(kNow);
  f.client.Answer(202, R"({"id":"r7","status":"queued"})");
  f.sender.Tick(kNow);
  f.sender.Tick(kNow + 1);
  EXPECT_EQ(f.client.sent.size(), 1u);
  f.sender.Tick(kNow + 2);
  ASSERT_EQ(f.client.sent.size(), 2u);
  EXPECT_EQ(f.client.sent[1].method, "GET");
  EXPECT_EQ(f.client.sent[1].url, "http://scores.test/api/v1/runs/r7");
  f.client.Answer(200, R"({"id":"r7","status":"verifying"})");
  f.sender.Tick(kNow + 3);
  f.sender.Tick(kNow + 4);  // asked again after a longer wait
  EXPECT_EQ(f.client.sent.size(), 2u);

  {  // The game closed while the run waited: the next one asks after it at once.
    FakeClient client;
    Sender restarted(f.outbox, client, kServer, f.home.string());
    EXPECT_EQ(restarted.Watching(), "r7");
    restarted.Tick(kNow + 4);
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].url, "http://scores.test/api/v1/runs/r7");
  }

  f.sender.Tick(kNow + 5);
  ASSERT_EQ(f.client.sent.size(), 3u);
  f.client.Answer(200, R"({"id":"r7","status":"verified","score":900,"rank":12,"of":3456})");
  f.sender.Tick(kNow + 5);
  ASSERT_TRUE(f.sender.LatestResult());
  EXPECT_EQ(f.sender.LatestResult()->rank, 12);
  EXPECT_EQ(f.sender.Watching(), "");
  f.sender.Tick(kNow + 1000);
  EXPECT_EQ(f.client.sent.size(), 3u);  // judged: asked no more

  FakeClient client;
  Sender later(f.outbox, client, kServer, f.home.string());
  ASSERT_TRUE(later.LatestResult());
  EXPECT_EQ(later.LatestResult()->id, "r7");
  EXPECT_EQ(later.LatestResult()->status, "verified");
  EXPECT_EQ(later.LatestResult()->rank, 12);
  EXPECT_EQ(later.LatestResult()->of, 3456);
  EXPECT_EQ(later.Watching(), "");
}

TEST(OnlineSender, ARejectedRunKeepsItsReasonAndAnOddIdIsNeverAsked) {
  SenderFixture f("sender-rejected");
  f.Add("{}");
  f.Add("{}");
  f.sender.Tick(kNow);
  f.client.Answer(202, R"({"id":"../../admin"})");  // stored, but no address of ours
  f.sender.Tick(kNow);
  EXPECT_EQ(f.sender.Watching(), "");
  f.client.Answer(202, R"({"id":"r8"})");
  f.sender.Tick(kNow + 2);
  f.sender.Tick(kNow + 4);
  ASSERT_EQ(f.client.sent.size(), 3u);
  f.client.Answer(
      200, R"({"id":"r8","status":"rejected","reason":"the score differs\nfrom the replay"})");
  f.sender.Tick(kNow + 5);
  ASSERT_TRUE(f.sender.LatestResult());
  EXPECT_EQ(f.sender.LatestResult()->status, "rejected");
  EXPECT_EQ(f.sender.LatestResult()->reason, "the score differs from the replay");
  EXPECT_EQ(f.sender.LatestResult()->rank, -1);
}

TEST(OnlineSeedKeeper, KeepsOneTokenAcrossRestartsAndHandsItOutOnce) {
  const fs::path home = TempDir("seed-keep");
  FakeClient client;
  {
    SeedKeeper keeper(client, kServer, home.string());
    keeper.Tick(kNow);
    keeper.Tick(kNow);  // one request at a time
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].method, "POST");
    EXPECT_EQ(client.sent[0].url, "http://scores.test/api/v1/seeds");
    client.Answer(200, R"({"seed":77,"token":"t0k3n","expires":"2027-01-01T01:00:00Z"})");
    keeper.Tick(kNow);
    ASSERT_TRUE(keeper.Kept());
    EXPECT_EQ(keeper.Kept()->expires, kNow + 3600);
  }
  SeedKeeper keeper(client, kServer, home.string());  // the game started again
  keeper.Tick(kNow + 10);
  EXPECT_EQ(client.sent.size(), 1u);
  const auto token = keeper.Take(kNow + 10);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->seed, 77u);
  EXPECT_EQ(token->token, "t0k3n");
  EXPECT_FALSE(keeper.Take(kNow + 10));                             // played once
  EXPECT_FALSE(SeedKeeper(client, kServer, home.string()).Kept());  // gone from the folder
  keeper.Tick(kNow + 11);
  EXPECT_EQ(client.sent.size(), 2u);  // and a new one asked for
}

// A token binds runs to its own server: after a change of servers the next
// session plays its own seed (the new server would refuse the old one's
// token), and a token of the new server is asked for.
TEST(OnlineSeedKeeper, ATokenOfAnotherServerIsNotPlayed) {
  const fs::path home = TempDir("seed-other");
  FakeClient client;
  {
    SeedKeeper keeper(client, kServer, home.string());
    keeper.Tick(kNow);
    client.Answer(200, R"({"seed":77,"token":"t0k3n","expires":1798790000})");
    keeper.Tick(kNow);
    ASSERT_TRUE(keeper.Kept());
  }
  EXPECT_TRUE(SeedKeeper(client, kServer, home.string()).Kept());
  for (const char* file : {"", R"({"seed":77,"token":"t0k3n","expires":1798790000})"}) {
    SCOPED_TRACE(file);
    if (*file) WriteText(home / "seed-token.json", file);  // a file without its server
    SeedKeeper keeper(client, "http://elsewhere.test/", home.string());
    EXPECT_FALSE(keeper.Kept());
    EXPECT_FALSE(keeper.Take(kNow));
    const size_t asked = client.sent.size();
    keeper.Tick(kNow);
    ASSERT_EQ(client.sent.size(), asked + 1);
    EXPECT_EQ(client.sent.back().url, "http://elsewhere.test/api/v1/seeds");
  }
}

TEST(OnlineSeedKeeper, ExpiredBadAndFailedTokensAreNotKept) {
  const fs::path home = TempDir("seed-bad");
  WriteText(home / "seed-token.json",
            R"({"server":"http://scores.test/","seed":5,"token":"old","expires":1798761630})");
  FakeClient client;
  SeedKeeper keeper(client, kServer, home.string());
  ASSERT_TRUE(keeper.Kept());
  EXPECT_FALSE(keeper.Take(kNow));  // too close to its end for a game
  keeper.Tick(kNow);
  ASSERT_EQ(client.sent.size(), 1u);

  for (const char* answer : {R"({"seed":5,"token":"two words","expires":1798790000})",
                             R"({"seed":-5,"token":"t","expires":1798790000})",
                             R"({"seed":5,"token":"t","expires":"tomorrow"})",
                             R"({"seed":5,"token":"t","expires":1798761601})", "not json"}) {
    SCOPED_TRACE(answer);
    client.Answer(200, answer);
    keeper.Tick(kNow);
    EXPECT_FALSE(keeper.Kept());
    keeper.Tick(kNow + 100000);  // asked again, after a wait
  }
  client.Answer(503, "", 120);
  keeper.Tick(kNow);
  keeper.Tick(kNow + 119);
  EXPECT_EQ(client.Waiting(), 0u);  // the server asked for two minutes
  keeper.Tick(kNow + 120);
  EXPECT_EQ(client.Waiting(), 1u);
}

// The API against a real store (SQLite in a temporary folder, and a
// PostgreSQL of the tests' own) over real HTTP: seeds, submissions and their refusals, bound runs,
// a run's state and public recording, the tables with paging and neighbours, deletion and
// moderation.
#include <set>

#include "runner/verify_run.h"
#include "server/crypto.h"
#include "tests/server/pg_fixture.h"
#include "tests/server/test_http_helpers.h"

using namespace http_test;
using nlohmann::json;

namespace {

constexpr const char* kModerator = "moderators-secret-0123456789";

struct Seeded {
  int64_t seed;
  std::string token;
};

Seeded NewSeed(TestServer& s) {
  const Reply r = s.Call("POST", "/api/v1/seeds");
  EXPECT_EQ(r.status, 200) << r.body;
  const json j = r.Json();
  return {j["seed"].get<int64_t>(), j["token"].get<std::string>()};
}

// Each test on both engines: the API's answers must not depend on which.
class Api : public ::testing::TestWithParam<std::string> {
 protected:
  ServerSettings Settings() const {
    ServerSettings s;
    if (GetParam() == "postgresql") s.db = PgTest::FreshDatabase();
    return s;
  }
};

TEST_P(Api, Seeds_EachIsFreshAndOnlyItsHashIsKept) {
  TestServer s(Settings());
  std::set<std::string> tokens;
  for (int i = 0; i < 3; ++i) {
    const json j = s.Call("POST", "/api/v1/seeds").Json();
    const auto token = j["token"].get<std::string>();
    EXPECT_GE(token.size(), 22u);  // 128 bits or more in base64url
    EXPECT_EQ(
        token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
        std::string::npos);
    EXPECT_GE(j["seed"].get<int64_t>(), 1);
    EXPECT_LE(j["seed"].get<int64_t>(), 2147483647);
    EXPECT_EQ(j["expires"].get<int64_t>(), kStart + 30 * 86400);
    EXPECT_TRUE(s.store->FindSeed(Sha256Hex(token)));
    EXPECT_FALSE(s.store->FindSeed(token));
    tokens.insert(token);
  }
  EXPECT_EQ(tokens.size(), 3u);
  EXPECT_EQ(s.Call("GET", "/api/v1/seeds").status, 405);
}

struct Refused {
  const char* what;
  std::string body;
  int status;
  const char* reason;  // a part of the error's line
};

TEST_P(Api, Submissions_MalformedOnesAreRefusedWithTheirReason) {
  TestServer s(Settings());
  const std::string good = Recording(7, "", 5000);
  const auto with = [&](const char* key, json value) {
    json j = json::parse(Body(good, 5000));
    j[key] = std::move(value);
    return j.dump();
  };
  const std::vector<Refused> cases = {
      {"not JSON", "{\"recording\": ", 400, "not JSON"},
      {"bad UTF-8", std::string("{\"recording\": \"\xff\xfe\", \"end_tick\": 1}"), 400, "UTF-8"},
      {"not an object", "[1, 2]", 400, "object"},
      {"deep nesting", std::string(100, '[') + std::string(100, ']'), 400, "nested"},
      {"recording a number", with("recording", 12), 400, "recording"},
      {"end_tick a string", with("end_tick", "5000"), 400, "end_tick"},
      {"end_tick a fraction", with("end_tick", 50.5), 400, "end_tick"},
      {"end_tick zero", Body(Recording(7, "", 0), 0), 400, "end_tick"},
      {"end_tick past ten hours", with("end_tick", 3600001), 400, "end_tick"},
      {"end_tick huge", with("end_tick", 18446744073709551615ull), 400, "end_tick"},
      {"end_tick not the close", with("end_tick", 5001), 400, "close with '5001 end'"},
      {"an input after the close", Body("seed 7\nrules 1\n6000 down X\n5000 end\n", 5000), 400,
       "after the end"},
      {"no close at all", Body("seed 7\nrules 1\n100 down LEFT\n", 5000), 400, "close with"},
      {"a dump line", Body("seed 7\nrules 1\n10 dump /tmp/x\n5000 end\n", 5000), 400, "line 3"},
      {"a NUL", Body(std::string("seed 7\n\0\n5000 end\n", 19), 5000), 400, "NUL"},
      {"too large", Body(std::string(kMaxRecordingBytes + 1, '#'), 5000), 413, "1 MiB"},
      {"bad name", Body(good, 5000, "<b>"), 400, "name"},
      {"long name", Body(good, 5000, "ABCDEFGHIJK"), 400, "name"},
      {"no client", with("client", nullptr), 400, "client"},
      {"client system unprintable", with("client", {{"version", "1"}, {"system", "a\nb"}}), 400,
       "client.system"},
      {"client version long", with("client", {{"version", std::string(65, 'v')}, {"system", "x"}}),
       400, "client.version"},
  };
  for (const auto& c : cases) {
    const Reply r = s.Call("POST", "/api/v1/runs", c.body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    EXPECT_NE(r.Json().value("error", "").find(c.reason), std::string::npos)
        << c.what << ": " << r.body;
  }
  EXPECT_EQ(s.store->QueueDepth(), 0);
}

TEST_P(Api, Submissions_TheSameRunTwiceIsOneRun) {
  TestServer s(Settings());
  const std::string body = Body(Recording(7, "", 5000), 5000, "ace");
  const Reply first = s.Call("POST", "/api/v1/runs", body);
  ASSERT_EQ(first.status, 202) << first.body;
  const json j = first.Json();
  EXPECT_EQ(j["status"], "queued");
  EXPECT_FALSE(j["delete_token"].get<std::string>().empty());
  EXPECT_EQ(s.wakes, 1);

  const Reply again = s.Call("POST", "/api/v1/runs", body);
  EXPECT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(again.Json()["id"], j["id"]);
  EXPECT_FALSE(again.Json().contains("delete_token"));  // handed back only once
  EXPECT_EQ(s.store->QueueDepth(), 1);

  const json run = s.Call("GET", "/api/v1/runs/" + std::to_string(j["id"].get<int64_t>())).Json();
  EXPECT_EQ(run["status"], "queued");
  EXPECT_EQ(run["name"], "ACE");
  EXPECT_EQ(run["bound"], false);
  EXPECT_TRUE(run["rank"].is_null());
}

TEST_P(Api, Submissions_AFullQueueIsToldToComeBackLater) {
  ServerSettings set = Settings();
  set.api.queue_limit = 1;
  TestServer s(set);
  ASSERT_EQ(s.Call("POST", "/api/v1/runs", Body(Recording(1, "", 5000), 5000)).status, 202);
  ++s.now;  // the depth is read anew each second
  const Reply r = s.Call("POST", "/api/v1/runs", Body(Recording(2, "", 5000), 5000));
  EXPECT_EQ(r.status, 503);
  EXPECT_FALSE(r.Header("retry-after").empty());
}

TEST_P(Api, BoundRuns_OnlyAnIssuedTokenItsSeedAndOneSessionAreTaken) {
  TestServer s(Settings());
  const Seeded a = NewSeed(s);
  s.now += 100;  // time enough for games of up to 100 s
  const auto post = [&](const std::string& recording, long end) {
    return s.Call("POST", "/api/v1/runs", Body(recording, end));
  };
  // The session: a first game closing at 5000, a second one at 9000 whose
  // inputs up to 5000 are the first's.
  const std::string first = Recording(a.seed, a.token, 5000);
  const std::string second =
      Recording(a.seed, a.token, 9000, "100 down LEFT\n200 up LEFT\n6000 down UP\n");

  struct Case {
    const char* what;
    std::string recording;
    long end;
    int status;
    const char* reason;
  };
  const std::vector<Case> before = {
      {"a foreign token", Recording(a.seed, "not-one-of-ours", 5000), 5000, 400, "not issued"},
      {"another seed", Recording(a.seed + 1, a.token, 5000), 5000, 400, "seed"},
      {"too soon", Recording(a.seed, a.token, 20000), 20000, 400, "sooner"},
  };
  for (const auto& c : before) {
    const Reply r = post(c.recording, c.end);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    EXPECT_NE(r.Json().value("error", "").find(c.reason), std::string::npos)
        << c.what << ": " << r.body;
  }

  const Reply one = post(first, 5000);
  ASSERT_EQ(one.status, 202) << one.body;
  EXPECT_EQ(post(first, 5000).status, 200);  // the same run again
  ASSERT_EQ(post(second, 9000).status, 202);
  const int64_t id = one.Json()["id"].get<int64_t>();
  const std::string copy = s.Call("GET", "/api/v1/runs/" + std::to_string(id) + "/recording").body;

  const std::vector<Case> after = {
      {"the seed in another session", Recording(a.seed, a.token, 7000, "150 down RIGHT\n"), 7000,
       409, "another session"},
      {"a game sent already, edited", Recording(a.seed, a.token, 5000, "100 down LEFT\n"), 5000,
       409, "sent already"},
      {"a public copy", copy, 5000, 409, "copy of a listed run"},
      {"a public copy, inputs added",
       Recording(a.seed, "sha256:" + Sha256Hex(a.token), 5000,
                 "100 down LEFT\n200 up LEFT\n300 down X\n"),
       5000, 409, "copy of a listed run"},
  };
  for (const auto& c : after) {
    const Reply r = post(c.recording, c.end);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    EXPECT_NE(r.Json().value("error", "").find(c.reason), std::string::npos)
        << c.what << ": " << r.body;
  }

  s.now += 31 * 86400;
  const Reply late =
      post(Recording(a.seed, a.token, 12000, "100 down LEFT\n200 up LEFT\n6000 down UP\n"), 12000);
  EXPECT_EQ(late.status, 400);
  EXPECT_NE(late.body.find("expired"), std::string::npos) << late.body;
}

TEST_P(Api, Runs_ThePublicRecordingCarriesTheTokensHashNeverTheToken) {
  TestServer s(Settings());
  const Seeded a = NewSeed(s);
  s.now += 100;
  const std::string rec = Recording(a.seed, a.token, 5000);
  const int64_t id = s.Call("POST", "/api/v1/runs", Body(rec, 5000)).Json()["id"].get<int64_t>();
  const Reply r = s.Call("GET", "/api/v1/runs/" + std::to_string(id) + "/recording");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.Header("content-type").rfind("text/plain", 0), 0u);
  EXPECT_EQ(r.body.find(a.token), std::string::npos);
  EXPECT_NE(r.body.find("token sha256:" + Sha256Hex(a.token) + "\n"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("100 down LEFT\n"), std::string::npos);
  EXPECT_EQ(s.Call("GET", "/api/v1/runs/999/recording").status, 404);
}

// Runs with scores 100, 200, ... judged one second apart.
std::vector<int64_t> Listed(TestServer& s, int n) {
  std::vector<int64_t> ids;
  for (int i = 0; i < n; ++i) {
    const Reply r = s.Call("POST", "/api/v1/runs", Body(Recording(1000 + i, "", 5000), 5000));
    const int64_t id = r.Json()["id"].get<int64_t>();
    s.Judge(id, 100 * (i + 1));
    ids.push_back(id);
    ++s.now;
  }
  return ids;
}

TEST_P(Api, Scores_PagesFollowTheCursorAndAroundShowsNeighbours) {
  TestServer s(Settings());
  const auto ids = Listed(s, 7);
  // Unbound runs are a table apart from the main one.
  const json bound = s.Call("GET", "/api/v1/scores").Json();
  EXPECT_TRUE(bound["entries"].empty());

  std::vector<int64_t> seen;
  std::string cursor;
  for (int page = 0; page < 4; ++page) {
    const Reply r = s.Call(
        "GET", "/api/v1/scores?bound=false&limit=3" + (cursor.empty() ? "" : "&cursor=" + cursor));
    ASSERT_EQ(r.status, 200) << r.body;
    const json j = r.Json();
    for (const auto& e : j["entries"]) {
      seen.push_back(e["id"].get<int64_t>());
      EXPECT_EQ(e["rank"].get<size_t>(), seen.size());
      EXPECT_EQ(e["date"], "2027-01-01");
      EXPECT_EQ(e["system"], "linux");
    }
    if (j["next"].is_null()) break;
    cursor = j["next"].get<std::string>();
  }
  EXPECT_EQ(seen, (std::vector<int64_t>{ids[6], ids[5], ids[4], ids[3], ids[2], ids[1], ids[0]}));

  const json run = s.Call("GET", "/api/v1/runs/" + std::to_string(ids[4])).Json();
  EXPECT_EQ(run["status"], "verified");
  EXPECT_EQ(run["score"], 500);
  EXPECT_EQ(run["rank"], 3);
  EXPECT_EQ(run["of"], 7);

  const json around = s.Call("GET", "/api/v1/scores/around/" + std::to_string(ids[0])).Json();
  ASSERT_FALSE(around["entries"].empty());
  EXPECT_EQ(around["entries"].back()["id"], ids[0]);
  EXPECT_EQ(around["entries"].back()["rank"], 7);
  EXPECT_EQ(s.Call("GET", "/api/v1/scores/around/9999").status, 404);

  for (const char* bad : {"period=year", "limit=0", "limit=101", "limit=x", "start_level=26",
                          "bound=maybe", "cursor=12", "cursor=a.b.c"})
    EXPECT_EQ(s.Call("GET", std::string("/api/v1/scores?") + bad).status, 400) << bad;
}

TEST_P(Api, Runs_DeletionWantsTheTokenHandedBack) {
  TestServer s(Settings());
  const json j = s.Call("POST", "/api/v1/runs", Body(Recording(3, "", 5000), 5000)).Json();
  const std::string path = "/api/v1/runs/" + std::to_string(j["id"].get<int64_t>());
  const std::string token = j["delete_token"];
  EXPECT_EQ(s.Call("DELETE", path).status, 403);
  EXPECT_EQ(s.Call("DELETE", path, "", {{"Authorization", "Bearer wrong"}}).status, 403);
  EXPECT_EQ(s.Call("DELETE", path, "", {{"Authorization", "Basic " + token}}).status, 403);
  EXPECT_EQ(s.Call("GET", path).status, 200);
  EXPECT_EQ(s.Call("DELETE", path, "", {{"Authorization", "Bearer " + token}}).status, 204);
  EXPECT_EQ(s.Call("GET", path).status, 404);
  EXPECT_EQ(s.Call("DELETE", path, "", {{"Authorization", "Bearer " + token}}).status, 404);
}

TEST_P(Api, Runs_ModeratorsHideARunWithTheirTokenOnly) {
  ServerSettings set = Settings();
  set.api.moderation_token = kModerator;
  TestServer s(set);
  const auto ids = Listed(s, 2);
  const std::string hide = "/api/v1/runs/" + std::to_string(ids[1]) + "/hide";
  EXPECT_EQ(s.Call("POST", hide).status, 403);
  EXPECT_EQ(
      s.Call("POST", hide, "", {{"Authorization", "Bearer moderators-secret-012345678"}}).status,
      403);
  EXPECT_EQ(
      s.Call("POST", hide, "", {{"Authorization", std::string("Bearer ") + kModerator}}).status,
      204);
  EXPECT_EQ(s.Call("GET", "/api/v1/runs/" + std::to_string(ids[1])).status, 404);
  const json table = s.Call("GET", "/api/v1/scores?bound=false").Json();
  ASSERT_EQ(table["entries"].size(), 1u);
  EXPECT_EQ(table["entries"][0]["id"], ids[0]);
  EXPECT_EQ(s.Call("POST", "/api/v1/runs/9999/hide", "",
                   {{"Authorization", std::string("Bearer ") + kModerator}})
                .status,
            404);

  // Without a token configured nobody can hide.
  TestServer plain(Settings());
  EXPECT_EQ(plain.Call("POST", "/api/v1/runs/1/hide", "", {{"Authorization", "Bearer "}}).status,
            403);
}

INSTANTIATE_TEST_SUITE_P(Engines, Api, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace

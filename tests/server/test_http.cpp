// The HTTP side against hostile or careless clients: the limits on headers,
// bodies and time, path tricks, CORS, the client's address behind a proxy,
// the rate limit, the database away, stalled connections; and the program
// itself: its options, its log, a clean stop on SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <fstream>
#include <thread>

#include "server/page.h"
#include "tests/server/test_http_helpers.h"

using namespace http_test;

namespace {

// A socket of our own, for what a well-behaved client would not send.
class RawClient {
 public:
  // A constructor cannot use gtest's ASSERT macros, so a failed connect is only remembered in
  // connected_ for the test to check.
  explicit RawClient(uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawClient() { close(fd_); }
  bool connected() const { return connected_; }
  void Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      // Without MSG_NOSIGNAL a write to a connection the server has closed would raise SIGPIPE and
      // end the whole test process.
      const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;  // the server may close early: what it said is read next
      sent += static_cast<size_t>(n);
    }
  }
  // Everything until the server closes or `ms` pass.
  std::string ReadAll(int ms) {
    std::string out;
    // The deadline is fixed once, so a server that trickles bytes cannot stretch the wait beyond
    // `ms`.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      // Running out of time returns what has come so far and leaves closed_ false, which is how a
      // test tells a silent server from one that hung up.
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return out;
      char buf[4096];
      const ssize_t n = recv(fd_, buf, sizeof buf, 0);
      // Zero is an orderly close, a negative result an error such as a reset; both count as the
      // server having ended the connection.
      if (n <= 0) {
        closed_ = true;
        return out;
      }
      out.append(buf, static_cast<size_t>(n));
    }
  }
  bool closed() const { return closed_; }

 private:
  int fd_ = -1;
  bool connected_ = false, closed_ = false;
};

// Gives 0 for an empty or foreign reply, so a missing answer fails the comparison instead of
// making stoi throw. In "HTTP/1.1 431 ..." the prefix takes 9 characters and the next 3 are the
// code.
int StatusOf(const std::string& response) {
  if (response.rfind("HTTP/1.1 ", 0) != 0) return 0;
  return std::stoi(response.substr(9, 3));
}

TEST(HttpLimits, BigHeadersAndBodiesAreRefusedEarly) {
  TestServer s;
  {
    RawClient c(s.Port());
    c.Send("GET /livez HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'a') + "\r\n\r\n");
    EXPECT_EQ(StatusOf(c.ReadAll(5000)), 431);
  }
  {
    // Refused on the length alone, before the body is read.
    RawClient c(s.Port());
    // Only the first bytes of the announced 3000000 are sent, so the request never completes and a
    // 413 can come from Content-Length alone.
    c.Send(
        "POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
        "Content-Length: 3000000\r\n\r\n{\"recording\": \"");
    EXPECT_EQ(StatusOf(c.ReadAll(5000)), 413);
  }
  {
    // Chunked, with no length told: refused once the body passes the limit.
    RawClient c(s.Port());
    c.Send("POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk(1 << 20, 'a');
    // The size line is hexadecimal: 100000 is 1048576, the 1 << 20 bytes of `chunk`. Three of them
    // make 3 MiB, and the closing zero chunk is never sent, so the refusal must come in the middle
    // of the body. If the server closes early, Send just returns and the answer is read
    // afterwards.
    for (int i = 0; i < 3; ++i) c.Send("100000\r\n" + chunk + "\r\n");
    EXPECT_EQ(StatusOf(c.ReadAll(5000)), 413);
  }
  RawClient garbage(s.Port());
  garbage.Send("NOT HTTP AT ALL\r\n\r\n");
  EXPECT_EQ(StatusOf(garbage.ReadAll(5000)), 400);
  EXPECT_EQ(s.Call("GET", "/livez").status, 200);  // and the server goes on
}

TEST(HttpLimits, AClientTooSlowWithItsHeaderIsDisconnected) {
  ServerSettings set;
  // One second keeps the test short and well inside the 5 seconds that ReadAll waits.
  set.limits.header_time = std::chrono::seconds(1);
  TestServer s(set);
  RawClient c(s.Port());
  c.Send("GET /livez HTTP/1.1\r\nHost: x\r\n");  // and never the blank line
  // An empty result alone would also fit a server that is still waiting; only together with
  // closed() does it show a disconnect.
  EXPECT_EQ(c.ReadAll(5000), "");
  EXPECT_TRUE(c.closed());
}

TEST(HttpLimits, HundredsOfStalledConnectionsDoNotStopOthers) {
  TestServer s;
  // Held until the test ends, so the connections stay open during the requests below. They are
  // held by pointer because RawClient closes its descriptor when destroyed: growing the vector
  // then moves pointers and leaves the sockets alone.
  std::vector<std::unique_ptr<RawClient>> stalled;
  for (int i = 0; i < 400; ++i) {
    stalled.push_back(std::make_unique<RawClient>(s.Port()));
    ASSERT_TRUE(stalled.back()->connected());
    // Half send a part of a header, half send nothing at all.
    if (i % 2) stalled.back()->Send("GET /api/v1/scores HTTP/1.1\r\nHo");
  }
  for (int i = 0; i < 20; ++i) {
    const Reply r = s.Call("GET", "/api/v1/scores");
    ASSERT_EQ(r.status, 200) << "request " << i;
  }
}

// The targets go out as written, since the client neither decodes nor tidies them. They cover
// plain and encoded dot segments, encoded slashes and backslashes, a NUL, an empty segment, a
// broken escape and an encoded line break; the last also holds a raw space, which a request line
// does not allow inside a target. The expected answer is 400, not the 404 of a path that is merely
// unknown.
TEST(HttpRoutes, PathTricksAreRefusedEverywhere) {
  TestServer s;
  for (const char* path :
       {"/api/v1/../livez", "/api/v1/%2e%2e/seeds", "/api/v1/runs/%2E%2e", "/play/../etc/passwd",
        "/play/%2e%2e/%2e%2e/etc/passwd", "/play/..%2fetc", "/play/a%2Fb", "/play/%5c..",
        "/play/a%00b", "/play/./index.html", "/play//etc/passwd", "/static/%2e%2e", "/play/%zz",
        "/runs/1%0d%0aX: y"}) {
    const Reply r = s.Call("GET", path);
    EXPECT_EQ(r.status, 400) << path;
  }
}

TEST(HttpRoutes, UnknownRoutesAndWrongMethodsAreTold) {
  TestServer s;
  // A known path with the wrong method is 405, an unknown path 404. A run id that is not a number,
  // or is 0, counts as an unknown path and not as a bad request.
  const std::vector<std::tuple<const char*, const char*, int>> cases = {
      {"GET", "/api/v1/nothing", 404},
      {"GET", "/api/v2/scores", 404},
      {"GET", "/nothing", 404},
      {"PUT", "/api/v1/runs", 405},
      {"POST", "/api/v1/scores", 405},
      {"GET", "/api/v1/runs/abc", 404},
      {"GET", "/api/v1/runs/0", 404},
      {"PATCH", "/api/v1/runs/1", 405},
      {"POST", "/", 405},
  };
  for (const auto& [method, path, status] : cases) {
    const Reply r = s.Call(method, path);
    EXPECT_EQ(r.status, status) << method << " " << path;
    // Checked on the error replies here, so the header cannot depend on a route having been found.
    EXPECT_EQ(r.Header("x-content-type-options"), "nosniff") << path;
  }
}

TEST(HttpRoutes, TheBrowserGameIsServedFromItsFolderOnly) {
  const auto root =
      std::filesystem::temp_directory_path() / ("zandrok-web-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "web" / "sub");
  std::ofstream(root / "web" / "index.html") << "<html>game</html>";
  std::ofstream(root / "web" / "zandrok.wasm") << "\0asm";
  std::ofstream(root / "web" / "sub" / "index.html") << "sub";
  std::ofstream(root / "secret.txt") << "secret";
  // The link itself lies inside the served folder and only its target is outside, so a check of
  // the requested path alone would let it through.
  std::filesystem::create_symlink(root / "secret.txt", root / "web" / "leak.txt");
  ServerSettings set;
  set.routes.web_dir = (root / "web").string();
  TestServer s(set);

  const Reply index = s.Call("GET", "/play/");
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.body, "<html>game</html>");
  EXPECT_EQ(index.Header("content-type"), "text/html; charset=utf-8");
  // The entry page must be asked for anew on each visit, while the wasm file below may be kept for
  // a time.
  EXPECT_EQ(index.Header("cache-control"), "no-cache");
  EXPECT_EQ(index.Header("content-security-policy"), kPlayCsp);
  const Reply wasm = s.Call("GET", "/play/zandrok.wasm");
  EXPECT_EQ(wasm.Header("content-type"), "application/wasm");
  EXPECT_NE(wasm.Header("cache-control").find("max-age"), std::string::npos);
  // A folder below the root answers with its own index.html even without the closing slash.
  EXPECT_EQ(s.Call("GET", "/play/sub").body, "sub");
  // The root without its slash is redirected instead, because a browser resolves the page's
  // relative links against the address: from /play they would point beside the folder, from /play/
  // into it.
  EXPECT_EQ(s.Call("GET", "/play").Header("location"), "/play/");
  EXPECT_EQ(s.Call("GET", "/play/leak.txt").status, 404);  // a link out of the folder
  EXPECT_EQ(s.Call("GET", "/play/missing.js").status, 404);

  const Reply page = s.Call("GET", "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.Header("content-security-policy"), kPageCsp);
  std::filesystem::remove_all(root);
}

TEST(HttpCors, OnlyANamedOriginMayCallFromAnotherSite) {
  ServerSettings set;
  set.routes.allow_origins = {"https://games.example"};
  TestServer s(set);
  // What a browser sends by itself before a cross-site POST with a JSON body, to ask whether the
  // real request is allowed.
  const auto preflight = [&](const std::string& origin) {
    return s.Call("OPTIONS", "/api/v1/runs", "",
                  {{"Origin", origin},
                   {"Access-Control-Request-Method", "POST"},
                   {"Access-Control-Request-Headers", "content-type"}});
  };
  const Reply ok = preflight("https://games.example");
  EXPECT_EQ(ok.status, 204);
  EXPECT_EQ(ok.Header("access-control-allow-origin"), "https://games.example");
  EXPECT_NE(ok.Header("access-control-allow-methods").find("POST"), std::string::npos);
  EXPECT_NE(ok.Header("access-control-allow-headers").find("Content-Type"), std::string::npos);

  const Reply refused = preflight("https://evil.example");
  EXPECT_EQ(refused.status, 403);
  // Header() gives "" for a header that is absent, so this checks that the origin is not granted.
  EXPECT_EQ(refused.Header("access-control-allow-origin"), "");

  EXPECT_EQ(s.Call("GET", "/api/v1/scores", "", {{"Origin", "https://games.example"}})
                .Header("access-control-allow-origin"),
            "https://games.example");
  // For a plain GET only the grant is withheld; without it the browser keeps the answer from the
  // calling page.
  EXPECT_EQ(s.Call("GET", "/api/v1/scores", "", {{"Origin", "https://evil.example"}})
                .Header("access-control-allow-origin"),
            "");
}

// Two requests at once from each address, then 429 with the wait.
ServerSettings Limited(std::vector<std::string> proxies) {
  ServerSettings set;
  // Half a request per second means that one more is allowed after 1 / 0.5 = 2 seconds, the
  // Retry-After expected below. TestServer keeps a rate that differs from the default and lifts
  // the default one out of the way.
  set.routes.rate = 0.5;
  set.routes.burst = 2;
  set.routes.trusted_proxies = std::move(proxies);
  return set;
}

TEST(HttpRateLimit, EachAddressHasItsBucketAndIsToldHowLongToWait) {
  TestServer s(Limited({}));
  // These two use up the burst of 2, so the third, sent at once, is refused.
  EXPECT_EQ(s.Call("GET", "/api/v1/scores").status, 200);
  EXPECT_EQ(s.Call("GET", "/api/v1/scores").status, 200);
  const Reply limited = s.Call("GET", "/api/v1/scores");
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.Header("retry-after"), "2");
  // The health pages are never limited: a load balancer asks often. Nor are
  // fixed files, which one visit of the game fetches by the dozen.
  EXPECT_EQ(s.Call("GET", "/livez").status, 200);
  // Only the limit matters here: no web folder is set for this server, so the checks ask for
  // anything but 429 and not for 200.
  EXPECT_NE(s.Call("GET", "/static/page.css").status, 429);
  EXPECT_NE(s.Call("GET", "/play/index.html").status, 429);
  // An X-Forwarded-For from a peer that is no named proxy is the client's
  // own word: it changes nothing.
  EXPECT_EQ(s.Call("GET", "/api/v1/scores", "", {{"X-Forwarded-For", "203.0.113.9"}}).status, 429);
}

TEST(HttpRateLimit, BehindANamedProxyTheForwardedAddressCounts) {
  TestServer s(Limited({"127.0.0.1"}));
  const auto from = [&](const std::string& xff) {
    return s.Call("GET", "/api/v1/scores", "", {{"X-Forwarded-For", xff}}).status;
  };
  EXPECT_EQ(from("203.0.113.1"), 200);
  EXPECT_EQ(from("203.0.113.1"), 200);
  EXPECT_EQ(from("203.0.113.1"), 429);
  // The right-most untrusted address is the client: what it wrote to the
  // left of it is not believed.
  EXPECT_EQ(from("198.51.100.7, 203.0.113.1"), 429);
  EXPECT_EQ(from("203.0.113.2, 127.0.0.1"), 200);
  EXPECT_EQ(from("203.0.113.2"), 200);
  EXPECT_EQ(from("203.0.113.2"), 429);
}

TEST(HttpDatabase, AwayIsA503WithRetryAfterAndCounted) {
  TestServer s;
  // From here the store's calls throw StoreUnavailable, except Ping, which reports failure by its
  // return value.
  s.store->away = true;
  for (const auto& [method, path] :
       std::vector<std::pair<const char*, const char*>>{{"POST", "/api/v1/seeds"},
                                                        {"GET", "/api/v1/scores"},
                                                        {"GET", "/api/v1/runs/1"},
                                                        {"GET", "/"}}) {
    const Reply r = s.Call(method, path);
    EXPECT_EQ(r.status, 503) << path;
    EXPECT_FALSE(r.Header("retry-after").empty()) << path;
  }
  EXPECT_EQ(s.Call("GET", "/readyz").status, 503);
  // Being alive does not depend on the database; being ready does.
  EXPECT_EQ(s.Call("GET", "/livez").status, 200);
  s.store->away = false;
  EXPECT_EQ(s.Call("GET", "/readyz").status, 200);
  const std::string metrics = s.Call("GET", "/metrics").body;
  // One for each of the four requests in the loop; the failed /readyz is not among them.
  EXPECT_NE(metrics.find("zandrok_database_errors_total 4"), std::string::npos) << metrics;
  EXPECT_NE(metrics.find("route=\"/api/v1/seeds\""), std::string::npos) << metrics;
}

// ---- the program ----

TEST(HttpProgram, BadOptionsAndDatabasesEndWithOneLineAndTwo) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("zandrok-prog-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "short-token") << "short\n";
  // Some cases are wrong only as a pair: other tests here start the program with 0 verifiers, but
  // together with the role "verify" it is refused.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--listen", "nowhere"},
      {"--role", "king"},
      {"--verifiers", "-1"},
      {"--role", "verify", "--verifiers", "0"},
      {"--db", "mysql://db"},
      {"--db", (dir / "s.sqlite").string(), "--moderation-token-file", (dir / "none").string()},
      {"--db", (dir / "s.sqlite").string(), "--moderation-token-file",
       (dir / "short-token").string()},
      {"--db", (dir / "s.sqlite").string(), "--tls-cert", "x.pem"},
  };
  for (const auto& args : cases) {
    Process p = Start(args);
    // Exactly 2 tells a deliberate refusal from a failed exec, which gives 127, and from death by
    // a signal, which gives 128 or more. Wait must also come before the line count, as it collects
    // the log.
    EXPECT_EQ(Wait(p), 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), '\n'), 1) << p.log;
  }
  std::filesystem::remove_all(dir);
}

TEST(HttpProgram, OptionsComeFromTheEnvironmentAndFlagsWin) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("zandrok-env-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Set before Start, because the child inherits the environment when it is forked.
  setenv("ZANDROK_DB", (dir / "env.sqlite").c_str(), 1);
  setenv("ZANDROK_VERIFIERS", "0", 1);
  setenv("ZANDROK_LISTEN", "nowhere", 1);
  // No flags at all: the bad listen address can only come from the environment, so exit code 2
  // shows that it is read.
  Process bad = Start({});
  EXPECT_EQ(Wait(bad), 2) << bad.log;
  Process good = StartListening({});  // --listen 127.0.0.1:0 over the environment's
  // Cleared as soon as both children have started, and before the ASSERT below, which could leave
  // the test early and pass these values on to later ones.
  unsetenv("ZANDROK_DB");
  unsetenv("ZANDROK_VERIFIERS");
  unsetenv("ZANDROK_LISTEN");
  ASSERT_NE(good.port, 0) << good.log;
  EXPECT_EQ(Call(good.port, "GET", "/readyz").status, 200);
  // The file exists only if ZANDROK_DB was used, since no --db flag was given.
  EXPECT_TRUE(std::filesystem::exists(dir / "env.sqlite"));
  kill(good.pid, SIGTERM);
  EXPECT_EQ(Wait(good), 0) << good.log;
  std::filesystem::remove_all(dir);
}

TEST(HttpProgram, ServesLogsWithoutSecretsAndStopsCleanlyOnSigterm) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("zandrok-term-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  Process p = Start({"--listen", "127.0.0.1:0", "--db", (dir / "s.sqlite").string(), "--verifiers",
                     "0", "--data", ZANDROK_TEST_DATA_DIR});
  ASSERT_TRUE(WaitFor(p, "listening on http://127.0.0.1:")) << p.log;
  const auto at = p.log.find("127.0.0.1:") + 10;
  const uint16_t port = static_cast<uint16_t>(std::stoi(p.log.substr(at)));
  EXPECT_EQ(Call(port, "GET", "/livez").status, 200);
  EXPECT_EQ(Call(port, "GET", "/readyz").status, 200);
  // The same secret goes into the query and into the Authorization header, two places from which a
  // log line might copy it.
  EXPECT_EQ(Call(port, "DELETE", "/api/v1/runs/5?delete=hunter2-secret", "",
                 {{"Authorization", "Bearer hunter2-secret"}})
                .status,
            404);
  // The status follows the path directly, so the query must have been dropped. Waiting for the
  // line also makes sure that the request was logged before the log is searched for the secret.
  ASSERT_TRUE(WaitFor(p, "DELETE /api/v1/runs/5 404")) << p.log;

  // A request under way when the signal comes is still answered.
  RawClient slow(port);
  // Two bytes of body are announced and one is sent, which keeps this request unfinished until the
  // second arrives.
  slow.Send("GET /api/v1/scores HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{");
  // Gives the server time to read the partial request before the signal; the second pause lets it
  // begin to stop before the body is completed.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(p.pid, SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  slow.Send("}");
  EXPECT_EQ(StatusOf(slow.ReadAll(5000)), 200);
  EXPECT_EQ(Wait(p), 0) << p.log;
  // Searched only after Wait, when the rest of the log has been read, so lines written while
  // stopping are covered too.
  EXPECT_EQ(p.log.find("hunter2"), std::string::npos) << p.log;
  EXPECT_NE(p.log.find("GET /livez 200"), std::string::npos) << p.log;
  std::filesystem::remove_all(dir);
}

}  // namespace

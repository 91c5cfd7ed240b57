// The scores server as separate processes under faults: a replay that
// crashes costs only its run; a server killed with SIGKILL while it verifies
// and started again loses no run it confirmed and judges none twice; two API
// servers and two verifier processes on one PostgreSQL judge each run once.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "tests/server/pg_fixture.h"
#include "tests/server/test_http_helpers.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A port of 127.0.0.1 that nothing listens on, below the kernel's range of
// ports for itself: one from that range, free now, may be handed to another
// test's connection or port-0 server before the server here binds it.
uint16_t FreePort() {
  int low = 32768;
  if (std::FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
    if (std::fscanf(f, "%d", &low) != 1) low = 32768;
    std::fclose(f);
  }
  static std::mt19937 pick(std::random_device{}());
  for (;;) {
    const auto port = static_cast<uint16_t>(10000 + pick() % static_cast<unsigned>(low - 10000));
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool free = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    if (free) return port;
  }
}

http_test::Reply Call(uint16_t port, const std::string& method, const std::string& target,
                      const std::string& body = "") {
  try {
    return http_test::Call(port, method, target, body);
  } catch (const std::exception&) {
    return {};  // not listening (yet, or any more)
  }
}

// One zandrok-server process; its stderr goes to a log file.
class ServerProcess {
 public:
  ServerProcess(const fs::path& log, std::vector<std::string> args) : log_(log) {
    args.insert(args.begin(), ZANDROK_SERVER_EXE);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
  }
  ~ServerProcess() { End(SIGTERM); }
  // Ends it with the signal and waits; its exit status.
  int End(int signal) {
    if (pid_ <= 0) return status_;
    kill(pid_, signal);
    waitpid(pid_, &status_, 0);
    pid_ = -1;
    return status_;
  }
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  fs::path log_;
  pid_t pid_ = -1;
  int status_ = 0;
};

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

bool Ready(uint16_t port) {
  return WaitFor([&] { return Call(port, "GET", "/readyz").status == 200; }, 20s);
}

// Sends an unbound run; its id when the server confirmed it (202), else 0.
int64_t Submit(uint16_t port, int n, const std::string& name) {
  const long end_tick = 3000 + n;
  auto r = Call(port, "POST", "/api/v1/runs",
                http_test::Body(http_test::Recording(n, "", end_tick), end_tick, name));
  if (r.status != 202) return 0;
  return r.Json().value("id", int64_t{0});
}

std::string StatusOf(uint16_t port, int64_t id, std::string* reason = nullptr) {
  auto j = Call(port, "GET", "/api/v1/runs/" + std::to_string(id)).Json();
  if (!j.is_object()) return "";
  if (reason) *reason = j.value("reason", "");
  return j.value("status", "");
}

bool Judged(const std::string& status) {
  return status == "verified" || status == "rejected";
}

// Waits until every run is judged, each asked of the server port_of(id).
template <typename Ids, typename PortOf>
bool AllJudged(const Ids& ids, PortOf port_of, std::chrono::seconds bound) {
  return WaitFor(
      [&] {
        return std::all_of(ids.begin(), ids.end(),
                           [&](int64_t id) { return Judged(StatusOf(port_of(id), id)); });
      },
      bound);
}

// Runs judged in a process's life, from its /metrics.
int64_t VerdictsCounted(uint16_t port) {
  std::istringstream text(Call(port, "GET", "/metrics").body);
  int64_t total = 0;
  for (std::string line; std::getline(text, line);)
    if (line.starts_with("zandrok_verifications_total{"))
      total += std::stoll(line.substr(line.rfind(' ')));
  return total;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class ServerFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "zandrok-faults-XXXXXX").string();
    folder_ = mkdtemp(t.data());
    db_ = (folder_ / "scores.sqlite").string();
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::vector<std::string> Args(uint16_t port, std::vector<std::string> more = {}) {
    std::vector<std::string> a = {"--listen", "127.0.0.1:" + std::to_string(port),
                                  "--db",     db_,
                                  "--data",   ZANDROK_TEST_DATA_DIR,
                                  "--rate",   "100000",
                                  "--burst",  "100000"};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }
  fs::path folder_;
  std::string db_;
};

}  // namespace

TEST_F(ServerFaults, AReplayThatCrashesCostsOnlyItsRun) {
  const uint16_t port = FreePort();
  ServerProcess server(folder_ / "server.log", Args(port, {"--verifiers", "2", "--test-faults"}));
  ASSERT_TRUE(Ready(port)) << server.Log();
  std::vector<int64_t> ids;
  for (int n = 1; n <= 6; ++n) ids.push_back(Submit(port, n, n == 3 ? "CRASH-TEST" : "ACE"));
  for (int64_t id : ids) ASSERT_NE(id, 0);
  ASSERT_TRUE(AllJudged(
      ids, [&](int64_t) { return port; }, 30s))
      << server.Log();
  for (size_t i = 0; i < ids.size(); ++i) {
    std::string reason;
    StatusOf(port, ids[i], &reason);
    EXPECT_EQ(reason == "the replay crashed", i == 2) << ids[i] << ": " << reason;
  }
  EXPECT_EQ(Call(port, "GET", "/livez").status, 200);
  EXPECT_NE(Submit(port, 99, "ACE"), 0);
  EXPECT_EQ(server.End(SIGTERM), 0) << server.Log();
}

TEST_F(ServerFaults, KilledWhileVerifyingAndStartedAgainLosesNothingJudgesNothingTwice) {
  // Hanging replays (each stopped by its processor time) keep verifiers busy
  // when the kill comes; a short lease hands the killed server's claims on.
  const std::vector<std::string> more = {
      "--verifiers", "3", "--test-faults", "--lease-seconds", "2", "--replay-cpu-seconds", "1"};
  uint16_t port = FreePort();
  std::vector<int64_t> ids;
  {
    ServerProcess first(folder_ / "first.log", Args(port, more));
    ASSERT_TRUE(Ready(port)) << first.Log();
    for (int n = 1; n <= 40; ++n) {
      int64_t id = Submit(port, n, n % 5 == 0 ? "HANG-TEST" : "ACE");
      if (id) ids.push_back(id);
    }
    ASSERT_EQ(ids.size(), 40u);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(WIFSIGNALED(first.End(SIGKILL)));
  }
  // What the killed server judged, read from the database while no server runs.
  std::map<int64_t, RunRecord> judged_before;
  {
    std::string error;
    auto store = Store::Open(db_, error);
    ASSERT_TRUE(store) << error;
    for (int64_t id : ids) {
      auto run = store->FindRun(id);
      ASSERT_TRUE(run) << "run " << id << " was confirmed and is lost";
      if (run->status == RunStatus::Verified || run->status == RunStatus::Rejected)
        judged_before[id] = *run;
    }
  }
  ASSERT_LT(judged_before.size(), ids.size()) << "the kill came after every verdict";

  // The second server takes over the killed one's claims once their short
  // lease runs out, and claims for itself with a lease that outlasts any of
  // its replays even on a loaded machine, so none of its own is handed on.
  std::vector<std::string> second_more = more;
  second_more[std::find(second_more.begin(), second_more.end(), "--lease-seconds") -
              second_more.begin() + 1] = "60";
  port = FreePort();
  ServerProcess second(folder_ / "second.log", Args(port, second_more));
  ASSERT_TRUE(Ready(port)) << second.Log();
  ASSERT_TRUE(AllJudged(
      ids, [&](int64_t) { return port; }, 60s))
      << second.Log();
  // Each run not judged before the kill was judged once now; those judged
  // before kept their verdict.
  EXPECT_EQ(VerdictsCounted(port), static_cast<int64_t>(ids.size() - judged_before.size()));
  EXPECT_EQ(Count(second.Log(), "taken over by another verifier"), 0u) << second.Log();
  for (const auto& [id, before] : judged_before) {
    std::string reason;
    EXPECT_EQ(StatusOf(port, id, &reason), RunStatusName(before.status)) << id;
    EXPECT_EQ(reason, before.reason) << id;
  }
}

TEST_F(ServerFaults, TwoServersAndTwoVerifiersOnOnePostgresJudgeEachRunOnce) {
  db_ = PgTest::FreshDatabase();
  ASSERT_FALSE(db_.empty());
  const uint16_t api[2] = {FreePort(), FreePort()};
  std::vector<std::unique_ptr<ServerProcess>> processes;
  for (int i = 0; i < 2; ++i)
    processes.push_back(std::make_unique<ServerProcess>(
        folder_ / ("api" + std::to_string(i) + ".log"), Args(api[i], {"--role", "api"})));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Ready(api[i])) << processes[i]->Log();
  }
  // Submitted through both API servers from two clients at once, while the
  // verifiers, started meanwhile, work through the queue.
  std::vector<int64_t> ids[2];
  std::thread clients[2];
  for (int c = 0; c < 2; ++c)
    clients[c] = std::thread([&, c] {
      for (int n = 0; n < 250; ++n)
        if (int64_t id = Submit(api[c], 2 * n + c, "ACE")) ids[c].push_back(id);
    });
  for (int i = 0; i < 2; ++i)
    processes.push_back(std::make_unique<ServerProcess>(
        folder_ / ("verify" + std::to_string(i) + ".log"),
        Args(FreePort(), {"--role", "verify", "--verifiers", "3"})));
  for (auto& c : clients) c.join();
  ASSERT_EQ(ids[0].size() + ids[1].size(), 500u);
  std::set<int64_t> all(ids[0].begin(), ids[0].end());
  all.insert(ids[1].begin(), ids[1].end());
  ASSERT_EQ(all.size(), 500u);
  ASSERT_TRUE(AllJudged(
      all, [&](int64_t id) { return api[id % 2]; }, 120s));
  for (int i = 2; i < 4; ++i) {
    const std::string log = processes[i]->Log();
    EXPECT_EQ(Count(log, "taken over by another verifier"), 0u) << log;
    EXPECT_EQ(processes[i]->End(SIGTERM), 0) << log;
  }
}

TEST_F(ServerFaults, PostgresAwayUnderLoadAnswers503ThenHasEverythingConfirmed) {
  db_ = PgTest::FreshDatabase();
  ASSERT_FALSE(db_.empty());
  const uint16_t port = FreePort();
  ServerProcess server(folder_ / "server.log", Args(port, {"--verifiers", "2"}));
  ASSERT_TRUE(Ready(port)) << server.Log();

  std::atomic<bool> done{false};
  std::atomic<size_t> confirmed{0};
  std::vector<int64_t> ids;     // the client's own until it is joined
  std::map<int, int> statuses;  // likewise
  bool told_when = true;        // every 503 says when to come back
  std::thread client([&] {
    for (int n = 1; !done; ++n) {
      const long end_tick = 3000 + n;
      auto r = Call(port, "POST", "/api/v1/runs",
                    http_test::Body(http_test::Recording(n, "", end_tick), end_tick, "ACE"));
      ++statuses[r.status];
      if (r.status == 202) ids.push_back(r.Json().value("id", int64_t{0})), ++confirmed;
      if (r.status == 503 && r.Header("retry-after").empty()) told_when = false;
      std::this_thread::sleep_for(5ms);
    }
  });
  std::this_thread::sleep_for(500ms);
  PgTest::Stop();
  std::this_thread::sleep_for(1500ms);
  PgTest::Resume();
  // Until the store has made its connection again and confirms once more.
  const size_t before = confirmed;
  WaitFor([&] { return confirmed > before + 20; }, 30s);
  done = true;
  client.join();

  EXPECT_GT(statuses[503], 0) << "the database's absence went unnoticed";
  for (const auto& [status, count] : statuses)
    EXPECT_TRUE(status == 202 || status == 503) << count << " answers of " << status;
  EXPECT_TRUE(told_when);
  EXPECT_GT(ids.size(), before + 20) << server.Log();
  EXPECT_EQ(std::set<int64_t>(ids.begin(), ids.end()).size(), ids.size());
  // Everything confirmed, while the database was away too, is there and judged.
  ASSERT_TRUE(AllJudged(
      ids, [&](int64_t) { return port; }, 60s))
      << server.Log();
}

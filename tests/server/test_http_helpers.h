// The scores server started in this process on a free port of 127.0.0.1
// against a store of its own, and a plain HTTP client to talk to it.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/api.h"
#include "server/http_server.h"
#include "server/metrics.h"
#include "server/routes.h"
#include "server/store.h"

namespace http_test {

constexpr int64_t kStart = 1798804800;  // 2027-01-01 12:00 UTC

struct Reply {
  // Stays 0 when no complete response could be read, so a dropped connection shows up as a wrong
  // status in the test.
  int status = 0;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
  // With exceptions off, a body that is not JSON gives a discarded value instead of a throw.
  nlohmann::json Json() const { return nlohmann::json::parse(body, nullptr, false); }
  // `name` must be in lower case, as Call stores it. An absent header and an empty one both give
  // "".
  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// One request on a connection of its own.
inline Reply Call(uint16_t port, const std::string& method, const std::string& target,
                  const std::string& body = "", const Headers& headers = {}) {
  namespace beast = boost::beast;
  namespace http = beast::http;
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  // A refused connection throws here, and so does a failed write; only a failed read is turned
  // into a Reply with status 0.
  stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
  http::request<http::string_body> req(http::string_to_verb(method), target, 11);
  req.set(http::field::host, "127.0.0.1");
  // set() replaces, so a given header can override Host, and of a repeated name the last value
  // remains. Content-Type is set afterwards and wins over a given one when there is a body.
  for (const auto& [k, v] : headers) req.set(k, v);
  req.body() = body;
  if (!body.empty()) req.set(http::field::content_type, "application/json");
  // Works out Content-Length from the body, so it must come after the body is set.
  req.prepare_payload();
  http::write(stream, req);
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // Raises the parser's own limit to 64 MiB, so that a large reply is not mistaken for a failed
  // one.
  parser.body_limit(64 << 20);
  // A reply to HEAD may state a length but carries no body; without this the read would wait for
  // bytes that never come.
  if (method == "HEAD") parser.skip(true);
  beast::error_code ec;
  http::read(stream, buffer, parser, ec);
  Reply r;
  if (ec) return r;
  auto res = parser.release();
  r.status = res.result_int();
  for (const auto& f : res) {
    std::string name(f.name_string());
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    r.headers[name] = std::string(f.value());
  }
  r.body = res.body();
  return r;
}

// A Store that passes every call to the real one, or throws
// StoreUnavailable while `away` is set: the database gone for a while.
class AwayStore : public Store {
 public:
  // Keeps only a reference: the real store must outlive every call made through this one.
  explicit AwayStore(Store& real) : real_(real) {}
  // Atomic because the test changes it while the server's threads may be reading it.
  std::atomic<bool> away{false};

  // The comma runs Check() first, so while the store is away this throws before the real one is
  // touched; otherwise the right-hand result is returned. The calls below follow the same pattern.
  int SchemaVersion() override { return Check(), real_.SchemaVersion(); }
  bool Ping(std::string& e) override {
    // Ping answers with false and a message instead of throwing, so a health check sees an
    // ordinary failure.
    if (away) return e = "away", false;
    return real_.Ping(e);
  }
  void AddSeed(const SeedRecord& s) override { Check(), real_.AddSeed(s); }
  std::optional<SeedRecord> FindSeed(const std::string& h) override {
    return Check(), real_.FindSeed(h);
  }
  Added AddRun(const NewRun& r) override { return Check(), real_.AddRun(r); }
  std::optional<RunRecord> FindRun(int64_t id) override { return Check(), real_.FindRun(id); }
  std::optional<std::string> Recording(int64_t id) override { return Check(), real_.Recording(id); }
  std::vector<RunRecord> RunsOfToken(const std::string& h) override {
    return Check(), real_.RunsOfToken(h);
  }
  bool DeleteRun(int64_t id, const std::string& h) override {
    return Check(), real_.DeleteRun(id, h);
  }
  bool HideRun(int64_t id) override { return Check(), real_.HideRun(id); }
  std::vector<ScoreEntry> Scores(const TableKey& k, int limit, const std::optional<Cursor>& after,
                                 int64_t now) override {
    return Check(), real_.Scores(k, limit, after, now);
  }
  std::optional<int64_t> RankOf(int64_t id, Period p, int64_t now) override {
    return Check(), real_.RankOf(id, p, now);
  }
  int64_t TableSize(const TableKey& k, int64_t now) override {
    return Check(), real_.TableSize(k, now);
  }
  std::vector<ScoreEntry> Around(int64_t id, int radius, Period p, int64_t now) override {
    return Check(), real_.Around(id, radius, p, now);
  }
  std::optional<Claim> ClaimRun(const std::string& v, int lease, int64_t now) override {
    return Check(), real_.ClaimRun(v, lease, now);
  }
  bool FinishRun(int64_t id, const std::string& v, const Verdict& d, int64_t now) override {
    return Check(), real_.FinishRun(id, v, d, now);
  }
  void ReleaseRun(int64_t id, const std::string& v) override { Check(), real_.ReleaseRun(id, v); }
  int64_t QueueDepth() override { return Check(), real_.QueueDepth(); }

 private:
  void Check() {
    if (away) throw StoreUnavailable("away");
  }
  Store& real_;
};

struct ServerSettings {
  ApiConfig api;
  RoutesConfig routes;
  HttpLimits limits;
  std::string db;  // "" : a SQLite file in a temporary folder
};

// The server in this process; the clock is the test's (`now`).
class TestServer {
 public:
  explicit TestServer(ServerSettings s = {}) {
    folder_ = std::filesystem::temp_directory_path() /
              ("zandrok-http-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(folder_);
    std::string error;
    const std::string db = s.db.empty() ? (folder_ / "scores.sqlite").string() : s.db;
    real_ = Store::Open(db, error);
    if (!real_) throw std::runtime_error("cannot open the test store: " + error);
    store = std::make_unique<AwayStore>(*real_);
    // A test that left the rate at its default gets one too high to be hit by chance. The burst is
    // overwritten with it, so a test that wants its own burst must also choose a rate other than
    // the default.
    if (s.routes.rate == RoutesConfig{}.rate) s.routes.rate = 1e6, s.routes.burst = 1e6;
    // The first callback only counts how often the Api asks for a wake-up; the second hands it the
    // test's clock in place of real time.
    api_ = std::make_unique<Api>(
        *store, s.api, [this] { ++wakes; }, [this] { return now.load(); });
    routes_ =
        std::make_unique<Routes>(*store, metrics, *api_, s.routes, [this] { return now.load(); });
    http_ =
        std::make_unique<HttpServer>([this](const HttpRequest& r) { return routes_->Handle(r); });
    HttpServerConfig hc;
    hc.limits = s.limits;
    std::string err;
    if (!http_->Start(hc, err)) throw std::runtime_error(err);
  }
  ~TestServer() {
    // The server stops before its folder is deleted, so no request is still working on the
    // database file.
    http_->Stop(std::chrono::milliseconds(1000));
    std::error_code ec;
    // The form with an error code does not throw, which matters in a destructor.
    std::filesystem::remove_all(folder_, ec);
  }
  uint16_t Port() const { return http_->Port(); }
  Reply Call(const std::string& method, const std::string& target, const std::string& body = "",
             const Headers& headers = {}) {
    return http_test::Call(Port(), method, target, body, headers);
  }
  // Marks a queued run verified with these figures, as a verifier would.
  void Judge(int64_t id, int64_t score, int start_level = 1) {
    for (;;) {
      // Finishing and releasing use the same verifier name, "test", as the claim.
      auto claim = store->ClaimRun("test", 60, now);
      ASSERT_TRUE(claim) << "run " << id << " is not in the queue";
      Verdict v;
      v.verified = true;
      v.score = score;
      v.level = start_level + 1;
      v.start_level = start_level;
      v.name = claim->name_sent;
      v.game_number = 1;
      if (claim->run_id == id) {
        ASSERT_TRUE(store->FinishRun(id, "test", v, now));
        return;
      }
      store->ReleaseRun(claim->run_id, "test");
    }
  }

  // Atomic, as the server reads it through the callbacks while a test moves the time on.
  std::atomic<int64_t> now{kStart};
  std::atomic<int> wakes{0};
  Metrics metrics;
  std::unique_ptr<AwayStore> store;

 private:
  static inline int counter_ = 0;
  std::filesystem::path folder_;
  std::unique_ptr<Store> real_;
  std::unique_ptr<Api> api_;
  std::unique_ptr<Routes> routes_;
  // Declared last and therefore destroyed first, before the routes that its handler calls.
  std::unique_ptr<HttpServer> http_;
};

// A recording that passes the line checks: a seed, the rules, an optional
// token, a few inputs, and its close at end_tick.
inline std::string Recording(int64_t seed, const std::string& token, long end_tick,
                             const std::string& inputs = "100 down LEFT\n200 up LEFT\n") {
  // Recording(7, "", 300) gives the lines "seed 7", "rules 1", "100 down LEFT", "200 up LEFT" and
  // "300 end". Other `inputs` must end with a line break of their own, or the closing line would
  // run into the last one.
  std::string r = "seed " + std::to_string(seed) + "\nrules 1\n";
  if (!token.empty()) r += "token " + token + "\n";
  return r + inputs + std::to_string(end_tick) + " end\n";
}

inline std::string Body(const std::string& recording, long end_tick,
                        const std::string& name = "ACE") {
  // end_tick is sent beside the recording and not taken from it, so a test can make the two
  // disagree. dump() escapes the line breaks of the recording.
  return nlohmann::json{{"recording", recording},
                        {"end_tick", end_tick},
                        {"name", name},
                        {"client", {{"version", "1.0.0"}, {"system", "linux"}}}}
      .dump();
}

// ---- the program as a process of its own (ZANDROK_SERVER_EXE) ----

struct Process {
  pid_t pid = -1;
  // The read end of a pipe; open from Start until Wait closes it, so Wait is called once per
  // process.
  int err = -1;  // its stderr
  std::string log;
  uint16_t port = 0;
};

inline Process Start(std::vector<std::string> args) {
  int pipe_fds[2];
  EXPECT_EQ(pipe(pipe_fds), 0);
  Process p;
  p.pid = fork();
  if (p.pid == 0) {
    dup2(pipe_fds[1], 2);
    // Each side closes the end it does not use. If the parent kept its copy of the write end, it
    // would never see the end of the log.
    close(pipe_fds[0]);
    std::vector<char*> argv{const_cast<char*>(ZANDROK_SERVER_EXE)};
    for (auto& a : args) argv.push_back(a.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execv(ZANDROK_SERVER_EXE, argv.data());
    // Reached only when execv fails. _exit leaves without running the exit handlers copied from
    // the test program.
    _exit(127);
  }
  close(pipe_fds[1]);
  p.err = pipe_fds[0];
  return p;
}

// Reads the log until `what` shows or the process ends.
inline bool WaitFor(Process& p, const std::string& what, int ms = 10000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (p.log.find(what) == std::string::npos) {
    pollfd fd{p.err, POLLIN, 0};
    // Polls in steps of 100 ms, so the deadline is checked even when the program logs nothing.
    if (std::chrono::steady_clock::now() > until || poll(&fd, 1, 100) < 0) return false;
    // A closed pipe may report POLLHUP without POLLIN; it must still be read, as that read returns
    // 0 and ends the loop.
    if (!(fd.revents & (POLLIN | POLLHUP))) continue;
    char buf[4096];
    const ssize_t n = read(p.err, buf, sizeof buf);
    if (n <= 0) return p.log.find(what) != std::string::npos;
    p.log.append(buf, static_cast<size_t>(n));
  }
  return true;
}

inline int Wait(Process& p) {
  int status = 0;
  waitpid(p.pid, &status, 0);
  // A mark that is not expected in the log, so WaitFor keeps reading until the pipe ends or 100 ms
  // pass.
  WaitFor(p, "\x01", 100);  // the rest of its log
  close(p.err);
  // Death by a signal is kept apart from exit codes: SIGTERM, number 15, gives 143, while a clean
  // stop gives 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Starts the program on a free port and reads the port from its log.
inline Process StartListening(std::vector<std::string> args) {
  args.insert(args.begin(), {"--listen", "127.0.0.1:0"});
  Process p = Start(std::move(args));
  // On failure the port stays 0 and the process is still returned, so the caller can check the
  // port and print the log.
  if (!WaitFor(p, "listening on http://127.0.0.1:")) return p;
  // The text searched for is 10 characters long, so this is where the digits begin; stoi stops at
  // the first character that is not one.
  const auto at = p.log.find("127.0.0.1:") + 10;
  p.port = static_cast<uint16_t>(std::stoi(p.log.substr(at)));
  return p;
}

}  // namespace http_test

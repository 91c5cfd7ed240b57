// One throwaway PostgreSQL per test binary, for tests that run against a real
// PostgreSQL as well as SQLite.
//
//   #include "tests/server/pg_fixture.h"
//   std::string url = PgTest::Url();  // "postgresql://postgres@127.0.0.1:PORT/zandrok"
//   std::string db = PgTest::FreshDatabase();  // a new empty database's URL
//   PgTest::Restart();                         // stop and start it (same port)
//   PgTest::Stop(); ... PgTest::Resume();      // away for a while, then back
//
// The server is started by scripts/pg-test-server.sh on the first call (about
// a second, in a folder of its own under /tmp) and stopped when the binary's
// tests are over; a binary that never asks starts none (a binary that crashes
// leaves it running: `scripts/pg-test-server.sh stop /tmp/zandrok-pg-...`).
// When it cannot start, Url() fails the calling test and answers "".
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

class PgTest : public ::testing::Environment {
 public:
  static std::string Url() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.started && !s.failed) Start(s);
    if (s.failed) ADD_FAILURE() << "PostgreSQL did not start: " << s.dir << "/server.log";
    return s.url;
  }

  // A database of its own for a test that needs an empty one.
  static std::string FreshDatabase() {
    std::string url = Url();
    if (url.empty()) return url;
    State& s = state();
    std::string name = "t" + std::to_string(++s.databases);
    std::string cmd = "psql -q -h 127.0.0.1 -p " + s.port + " -U postgres -d zandrok -c " +
                      "'CREATE DATABASE " + name + "' >/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return url.substr(0, url.rfind('/') + 1) + name;
  }

  static void Restart() { EXPECT_EQ(Script("restart"), 0); }
  static void Stop() { EXPECT_EQ(Script("stop"), 0); }
  static void Resume() { EXPECT_EQ(Script("resume"), 0); }

  void TearDown() override {
    State& s = state();
    if (!s.started) return;
    Script("stop");
    std::error_code ec;
    std::filesystem::remove_all(s.dir, ec);
    s.started = false;
  }

 private:
  struct State {
    std::mutex mutex;
    bool started = false, failed = false;
    std::string dir, url, port;
    int databases = 0;
  };
  static State& state() {
    static State s;
    return s;
  }
  static int Script(const std::string& cmd) {
    std::string line =
        "bash " ZANDROK_SOURCE_DIR "/scripts/pg-test-server.sh " + cmd + " " + state().dir;
    return std::system(line.c_str());
  }
  static void Start(State& s) {
    char dir[] = "/tmp/zandrok-pg-XXXXXX";
    if (!mkdtemp(dir)) {
      s.failed = true;
      return;
    }
    s.dir = dir;
    std::string line = "bash " ZANDROK_SOURCE_DIR "/scripts/pg-test-server.sh start " + s.dir;
    FILE* out = popen(line.c_str(), "r");
    char buf[512] = {};
    if (out && fgets(buf, sizeof buf, out)) s.url = buf;
    if (out && pclose(out) != 0) s.url.clear();
    while (!s.url.empty() && (s.url.back() == '\n' || s.url.back() == '\r')) s.url.pop_back();
    s.failed = s.url.empty();
    s.started = !s.failed;
    if (s.started)
      s.port = s.url.substr(s.url.rfind(':') + 1, s.url.rfind('/') - s.url.rfind(':') - 1);
  }
};

// Registered once for every binary that includes this header.
inline ::testing::Environment* const kPgTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new PgTest);

// The scores server's options, by flag or by environment variable (the flag
// wins). Parsed once at start; a bad one ends the program with one line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class Role { All, Api, Verify };

struct ServerOptions {
  std::string listen_host = "127.0.0.1";
  uint16_t listen_port = 8080;
  std::string db;        // a SQLite file or a postgresql:// URL
  std::string web_dir;   // the browser release served at /play/; "" when none
  std::string data_dir;  // the game data the replays need
  int verifiers = 1;
  Role role = Role::All;
  std::vector<std::string> allow_origins;
  std::vector<std::string> trusted_proxies;
  double rate = 10;  // requests per second per client address
  double burst = 40;
  int64_t queue_limit = 10000;
  int token_days = 30;
  std::string moderation_token;  // "" when moderation is off; never logged
  std::string tls_cert, tls_key;
  int threads = 2;
  int shutdown_seconds = 10;
  int replay_cpu_seconds = 300;  // each replay's processor time
  int replay_memory_mb = 1024;   // each replay's address space
  int lease_seconds = 600;       // a verifier's hold on a run; longer than any replay
  bool test_faults = false;
};

// Parses argv. Returns the options, or nullopt with exit_code set: 0 after
// --help (printed), 2 after a bad option (one line on stderr).
std::optional<ServerOptions> ParseServerOptions(int argc, char** argv, int& exit_code);

// "host:port" into its parts; false when it is not one.
bool SplitListen(const std::string& text, std::string& host, uint16_t& port);

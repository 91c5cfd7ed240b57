/*
 * Turns the command line and the environment into a checked ServerOptions. CLI11 fills the fields
 * and range-checks single values. After that come the rules it is not given: splitting the listen
 * address, combinations of role and verifiers, the token's length and the TLS pair. Paths left
 * empty get their defaults in that second stage, and comma lists are split there. Every failure
 * prints one line through OneLine and returns nullopt with exit code 2.
 */
#include "server/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// An unset variable and one set to nothing both come back as "", so callers need just one empty()
// test.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// XDG_DATA_HOME wins, then HOME, then the working directory. With HOME=/home/u and no
// XDG_DATA_HOME the result is /home/u/.local/share/zandrok-server/scores.sqlite.
std::string DefaultDb() {
  std::string base = Env("XDG_DATA_HOME");
  if (base.empty()) base = Env("HOME").empty() ? "." : Env("HOME") + "/.local/share";
  return base + "/zandrok-server/scores.sqlite";
}

// Reads Linux's /proc link to the running binary, so the answer does not depend on the working
// directory; if the link cannot be read, "." stands in.
std::string ExecutableDir() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? "." : self.parent_path().string();
}

// A data directory next to the binary is preferred to the installed one, which lets a build tree
// run with its own data. The installed path is returned without checking that it exists.
std::string DefaultData() {
  const std::string beside = ExecutableDir() + "/data";
  if (fs::is_directory(beside)) return beside;
  return "/usr/share/zandrok-server/data";
}

std::string DefaultWeb() {
  const std::string installed = "/usr/share/zandrok-server/web";
  return fs::is_directory(installed) ? installed : "";
}

// "a,b" and repeated flags alike become one list.
std::vector<std::string> SplitCommas(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const auto& item : items) {
    std::stringstream in(item);
    std::string part;
    // Empty parts are dropped: "a,,b" followed by "c" gives a, b, c.
    while (std::getline(in, part, ','))
      if (!part.empty()) out.push_back(part);
  }
  return out;
}

// The token's file holds one line; surrounding whitespace is not part of it.
bool ReadTokenFile(const std::string& path, std::string& token) {
  std::ifstream in(path);
  if (!in) return false;
  std::getline(in, token);
  // getline has already removed the newline, but a file with CRLF endings leaves a '\r' that would
  // make the token differ from the one meant.
  while (!token.empty() && (token.back() == '\r' || token.back() == ' ' || token.back() == '\t'))
    token.pop_back();
  return true;
}

// Cuts at the first newline, so a parser message of several lines still prints as one; without a
// newline, find gives npos and substr keeps the whole text.
void OneLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  std::fprintf(stderr, "zandrok-server: %s\n", line.c_str());
}

}  // namespace

bool SplitListen(const std::string& text, std::string& host, uint16_t& port) {
  // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:8080"
  // gives host "::1" and port 8080. An empty host, as in ":8080", is refused.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  const std::string digits = text.substr(colon + 1);
  // Digits alone are let through, because stol would also take a sign or leading spaces. Five at
  // most keeps the value within 99999, so stol cannot overflow and the range test below does the
  // rest. The host may already be written when this returns false.
  if (digits.empty() || digits.size() > 5 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const long n = std::stol(digits);
  if (n > 65535) return false;
  port = static_cast<uint16_t>(n);
  return true;
}

std::optional<ServerOptions> ParseServerOptions(int argc, char** argv, int& exit_code) {
  ServerOptions o;
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
  o.verifiers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::string listen = "127.0.0.1:8080", role = "all", token_file;
  std::vector<std::string> origins, proxies;

  CLI::App app{"zandrok-server: Zandrok's world table, every score proven by replaying its run"};
  app.add_option("--listen", listen, "Address and port to listen on")
      ->envname("ZANDROK_LISTEN")
      ->default_str(listen);
  // default_str sets only what --help displays; o.db itself stays empty until DefaultDb fills it
  // after parsing.
  app.add_option("--db", o.db, "SQLite file or postgresql:// URL")
      ->envname("ZANDROK_DB")
      ->default_str("$XDG_DATA_HOME/zandrok-server/scores.sqlite");
  app.add_option("--web", o.web_dir, "The browser release served at /play/")
      ->envname("ZANDROK_WEB");
  app.add_option("--data", o.data_dir, "The game data the replays need")->envname("ZANDROK_DATA");
  app.add_option("--verifiers", o.verifiers, "Verifying processes at once (0: none)")
      ->envname("ZANDROK_VERIFIERS")
      ->check(CLI::Range(0, 256));
  app.add_option("--role", role, "all, api (no verifiers) or verify (no listening)")
      ->envname("ZANDROK_ROLE")
      ->check(CLI::IsMember({"all", "api", "verify"}));
  app.add_option("--allow-origin", origins, "Origin allowed to call the API (CORS); repeatable")
      ->envname("ZANDROK_ALLOW_ORIGIN");
  app.add_option("--trusted-proxy", proxies, "Proxy address whose X-Forwarded-For is believed")
      ->envname("ZANDROK_TRUSTED_PROXY");
  app.add_option("--rate", o.rate, "Requests per second per client address")
      ->envname("ZANDROK_RATE")
      ->check(CLI::Range(0.001, 1e9));
  app.add_option("--burst", o.burst, "Requests a client address may send at once")
      ->envname("ZANDROK_BURST")
      ->check(CLI::Range(1.0, 1e9));
  app.add_option("--queue-limit", o.queue_limit, "Runs waiting before submissions get 503")
      ->envname("ZANDROK_QUEUE_LIMIT")
      ->check(CLI::Range(int64_t{1}, int64_t{1} << 40));
  app.add_option("--token-days", o.token_days, "Days a session's token is good for")
      ->envname("ZANDROK_TOKEN_DAYS")
      ->check(CLI::Range(1, 3650));
  app.add_option("--moderation-token-file", token_file, "File holding the moderators' token")
      ->envname("ZANDROK_MODERATION_TOKEN_FILE");
  app.add_option("--tls-cert", o.tls_cert, "PEM certificate chain for native TLS")
      ->envname("ZANDROK_TLS_CERT");
  app.add_option("--tls-key", o.tls_key, "PEM private key for native TLS")
      ->envname("ZANDROK_TLS_KEY");
  app.add_option("--threads", o.threads, "Threads answering requests")
      ->envname("ZANDROK_THREADS")
      ->check(CLI::Range(1, 256));
  app.add_option("--shutdown-seconds", o.shutdown_seconds, "Bound on a graceful stop")
      ->envname("ZANDROK_SHUTDOWN_SECONDS")
      ->check(CLI::Range(0, 3600));
  app.add_option("--replay-cpu-seconds", o.replay_cpu_seconds, "Processor seconds per replay")
      ->envname("ZANDROK_REPLAY_CPU_SECONDS")
      ->check(CLI::Range(1, 36000));
  app.add_option("--replay-memory-mb", o.replay_memory_mb, "Memory (MiB) per replay")
      ->envname("ZANDROK_REPLAY_MEMORY_MB")
      ->check(CLI::Range(64, 65536));
  app.add_option("--lease-seconds", o.lease_seconds,
                 "A verifier's hold on a run before another may take it over")
      ->envname("ZANDROK_LEASE_SECONDS")
      ->check(CLI::Range(1, 86400));
  app.add_flag("--test-faults", o.test_faults,
               "Test only: let recordings ask the verifier to fail");

  try {
    // CallForHelp derives from ParseError, so its handler must come first, or --help would be
    // reported as a bad option.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    exit_code = app.exit(e);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    OneLine(e.what());
    exit_code = 2;
    return std::nullopt;
  }

  // Set to failure ahead of the checks, so each early return below needs only its message; success
  // resets it at the very end.
  exit_code = 2;
  if (!SplitListen(listen, o.listen_host, o.listen_port)) {
    OneLine("--listen wants HOST:PORT, not '" + listen + "'");
    return std::nullopt;
  }
  // IsMember has already limited role to three words, so what is neither api nor verify is all.
  o.role = role == "api" ? Role::Api : role == "verify" ? Role::Verify : Role::All;
  // The api role overrides any --verifiers value, while the verify role with none is an error,
  // since it would have no work.
  if (o.role == Role::Api) o.verifiers = 0;
  if (o.role == Role::Verify && o.verifiers == 0) {
    OneLine("--role verify runs verifiers only: --verifiers 0 leaves it nothing to do");
    return std::nullopt;
  }
  // Defaults are looked up only now, so the file system is not probed for paths the user gave. A
  // value given as empty counts as not given.
  if (o.db.empty()) o.db = DefaultDb();
  if (o.web_dir.empty()) o.web_dir = DefaultWeb();
  if (o.data_dir.empty()) o.data_dir = DefaultData();
  o.allow_origins = SplitCommas(origins);
  o.trusted_proxies = SplitCommas(proxies);
  if (!token_file.empty()) {
    if (!ReadTokenFile(token_file, o.moderation_token)) {
      OneLine("cannot read the moderation token file " + token_file);
      return std::nullopt;
    }
  } else {
    // The token itself has no flag, only a file or this variable; when a file is named, the
    // variable is ignored.
    o.moderation_token = Env("ZANDROK_MODERATION_TOKEN");
  }
  // A token short enough to guess is no lock at all.
  if (!o.moderation_token.empty() && o.moderation_token.size() < 16) {
    OneLine("the moderation token is shorter than 16 characters");
    return std::nullopt;
  }
  // True when exactly one of the two is empty; both or neither pass.
  if (o.tls_cert.empty() != o.tls_key.empty()) {
    OneLine("--tls-cert and --tls-key go together");
    return std::nullopt;
  }
  exit_code = 0;
  return o;
}

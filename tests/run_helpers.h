// Running the game binary from tests and reading what it wrote.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

struct RunOutput {
  int exit_code = -1;
  std::string output;  // stdout and stderr together
};

#ifndef _WIN32
// The player's folder of every game a test starts: one of the test's own
// (each test runs in a process of its own), never the real one.
inline std::string TestUserDataHome() {
  return (std::filesystem::temp_directory_path() /
          ("zandrok-test-home-" + std::to_string(getpid())))
      .string();
}
#endif

// Whether taking a folder's write permission away stops this process writing
// in it: not as root, and not on Windows, where fs::permissions only sets a
// file's read-only flag.
inline bool FolderPermissionsHold() {
#ifdef _WIN32
  return false;
#else
  return geteuid() != 0;
#endif
}

inline RunOutput RunCommand(const std::string& command) {
  RunOutput r;
#ifdef _WIN32
  // Windows names the player's folder itself (%APPDATA%\zandrok).
  FILE* p = _popen((command + " 2>&1").c_str(), "rb");
#else
  const std::string home = command.find("XDG_DATA_HOME=") == std::string::npos
                               ? "export XDG_DATA_HOME=" + TestUserDataHome() + "; "
                               : "";
  FILE* p = popen((home + command + " 2>&1").c_str(), "r");
#endif
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
#ifdef _WIN32
  r.exit_code = _pclose(p);  // the exit code itself
#else
  const int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return r;
}

// The start of a command line that runs the rest in `dir` (cmd.exe needs /d
// to change the drive as well).
inline std::string InFolder(const std::filesystem::path& dir) {
#ifdef _WIN32
  return "cd /d \"" + dir.string() + "\" && ";
#else
  return "cd " + dir.string() + " && ";
#endif
}

inline RunOutput RunGame(const std::string& args) {
  return RunCommand(std::string(ZANDROK_EXE) + " --data " + ZANDROK_TEST_DATA_DIR + " " + args);
}

inline nlohmann::json ReadJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in);
}

// A fresh temporary folder per test, of this process alone (two test runs at
// once must not share one), removed when the process ends unless
// ZANDROK_KEEP_TEST_DIRS is set.
inline std::filesystem::path TempDir(const std::string& name) {
#ifdef _WIN32
  const int pid = _getpid();
#else
  const int pid = getpid();
#endif
  auto dir = std::filesystem::temp_directory_path() /
             ("zandrok-test-" + name + "-" + std::to_string(pid));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  struct Cleanup {
    std::vector<std::filesystem::path> dirs;
    ~Cleanup() {
      if (std::getenv("ZANDROK_KEEP_TEST_DIRS")) return;
      std::error_code ec;
      for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
    }
  };
  static Cleanup cleanup;
  cleanup.dirs.push_back(dir);
  return dir;
}

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
  // Binary, so that the file holds these very bytes on Windows too.
  std::ofstream(p, std::ios::binary) << text;
}

// A whole file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

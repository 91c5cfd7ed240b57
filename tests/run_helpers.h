// Running the game binary from tests and reading what it wrote.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#ifdef _WIN32
#include <process.h>

#include "platform/wide_text.h"
#else
#include <signal.h>
#include <sys/resource.h>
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

inline RunOutput RunCommandOnce(const std::string& command) {
  RunOutput r;
#ifdef _WIN32
  // Windows names the player's folder itself (%APPDATA%\zandrok). The
  // command is UTF-8 and goes to the shell in UTF-16, whatever the code page.
  FILE* p = _wpopen(WideText(command + " 2>&1").c_str(), L"rb");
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
  r.exit_code = _pclose(p);  // the exit code itself (also of _wpopen)
#else
  const int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return r;
}

inline RunOutput RunCommand(const std::string& command) {
  RunOutput r = RunCommandOnce(command);
#ifdef _WIN32
  // cmd.exe under Wine now and then fails to start a program that is there
  // when the machine is busy, and says so with its "not recognized" code
  // 9009; the program itself never ran, so starting it again is the same run.
  for (int again = 0; again < 2 && r.exit_code == 9009; ++again) r = RunCommandOnce(command);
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
  auto dir =
      std::filesystem::temp_directory_path() / ("zandrok-test-" + name + "-" + std::to_string(pid));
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

// The temporary files a save left in `dir` (there should be none).
inline std::vector<std::string> TemporariesIn(const std::filesystem::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find(".tmp") != std::string::npos)
      found.push_back(e.path().filename().string());
  return found;
}

#ifndef _WIN32
struct ChildRun {
  std::string err;     // the child's lines on stderr
  std::string result;  // what the body returned ("" when the child died)
};
// Runs `body` in a child process on a full disk: every write that makes a
// file longer fails (RLIMIT_FSIZE 0, its signal ignored), as where no space
// is left. The child's stderr comes back through a pipe (a captured stderr
// would go to a file, which the full disk refuses).
inline ChildRun InChildWithFullDisk(const std::function<std::string()>& body) {
  int out[2];
  if (pipe(out) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    dup2(out[1], 2);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
    const std::string result = "\x01" + body();
    std::fflush(stderr);
    (void)!write(out[1], result.data(), result.size());
    _exit(0);
  }
  close(out[1]);
  std::string all;
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  const size_t mark = all.rfind('\x01');
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || mark == std::string::npos) return {all, ""};
  return {all.substr(0, mark), all.substr(mark + 1)};
}
#endif

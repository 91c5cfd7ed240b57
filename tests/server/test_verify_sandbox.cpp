// The replay's process: what the server's spawn gives the child (its input,
// an empty folder of its own, no environment, a deadline) and what the
// child's own limits keep it from (files, processes, processor time,
// memory, the server's descriptors).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/landlock.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "server/sandbox.h"

namespace fs = std::filesystem;

namespace {

ChildOutcome Spawn(std::vector<std::string> argv, std::string input = "",
                   std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
  ChildRequest request;
  request.argv = std::move(argv);
  request.input = std::move(input);
  request.deadline = deadline;
  return RunChild(request);
}

ChildOutcome Shell(const std::string& script) {
  return Spawn({"/bin/sh", "-c", script});
}

struct TempDir {
  fs::path path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "zandrok-sandbox-test-XXXXXX").string();
    path = mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

// Forks, enters the sandbox in `folder` and runs `body` there; its exit
// status. The test's own process has no other threads, so fork is safe here.
template <typename Body>
int Sandboxed(const SandboxLimits& limits, const fs::path& folder, Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    std::string error;
    if (!EnterSandbox(limits, error)) _exit(121);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

int Exec(const char* script) {
  execl("/bin/sh", "sh", "-c", script, static_cast<char*>(nullptr));
  return 122;
}

}  // namespace

TEST(ReplayProcess, FeedsALargeInputAndReadsTheOutputTogether) {
  // More than a pipe holds both ways: a spawn that wrote all before reading
  // would wait forever on a child that echoes as it reads.
  std::string input(3 << 20, 'x');
  for (size_t i = 0; i < input.size(); i += 100) input[i] = '\n';
  ChildRequest request;
  request.argv = {"/bin/cat"};
  request.input = input;
  request.max_output = 4 << 20;
  ChildOutcome out = RunChild(request);
  EXPECT_EQ(out.end, ChildOutcome::End::Exited);
  EXPECT_EQ(out.code, 0);
  EXPECT_TRUE(out.output == input);
}

TEST(ReplayProcess, RunsInAFreshEmptyFolderRemovedAfterwards) {
  ChildOutcome out = Shell("pwd; ls -A; echo left > behind");
  ASSERT_EQ(out.end, ChildOutcome::End::Exited);
  const std::string folder = out.output.substr(0, out.output.find('\n'));
  EXPECT_EQ(out.output, folder + "\n") << "the folder was not empty";
  EXPECT_NE(folder, fs::current_path().string());
  EXPECT_FALSE(fs::exists(folder));
}

TEST(ReplayProcess, GetsNoneOfTheServersEnvironmentOrDescriptors) {
  setenv("ZANDROK_MODERATOR_TOKEN", "secret-of-the-test", 1);
  const int null_fd = open("/dev/null", O_RDONLY);
  const int open_fd = fcntl(null_fd, F_DUPFD, 60);  // not close-on-exec
  close(null_fd);
  ChildOutcome out = Shell("env; ls /proc/$$/fd");
  unsetenv("ZANDROK_MODERATOR_TOKEN");
  close(open_fd);
  EXPECT_EQ(out.output.find("secret-of-the-test"), std::string::npos);
  EXPECT_EQ(out.output.find("\n" + std::to_string(open_fd) + "\n"), std::string::npos)
      << out.output;
}

TEST(ReplayProcess, EndsAreToldApart) {
  struct Case {
    const char* script;
    ChildOutcome::End end;
    int code;
  } cases[] = {
      {"exit 7", ChildOutcome::End::Exited, 7},
      {"kill -SEGV $$", ChildOutcome::End::Signalled, SIGSEGV},
      {"kill -ABRT $$", ChildOutcome::End::Signalled, SIGABRT},
      {"yes", ChildOutcome::End::OutputFull, 0},
  };
  for (const Case& c : cases) {
    ChildOutcome out = Shell(c.script);
    EXPECT_EQ(out.end, c.end) << c.script;
    if (c.end != ChildOutcome::End::OutputFull) {
      EXPECT_EQ(out.code, c.code) << c.script;
    }
  }
}

TEST(ReplayProcess, AChildGoneBeforeReadingItsInputCostsTheServerNothing) {
  ChildOutcome out = Spawn({"/bin/true"}, std::string(8 << 20, 'x'));  // would raise SIGPIPE
  EXPECT_EQ(out.end, ChildOutcome::End::Exited);
  EXPECT_EQ(Spawn({"/nonexistent/zandrok-server"}).end, ChildOutcome::End::SpawnFailed);
}

TEST(ReplayProcess, IsKilledAtItsDeadlineOrWhenCancelled) {
  const auto start = std::chrono::steady_clock::now();
  ChildOutcome out = Spawn({"/bin/sleep", "30"}, "", std::chrono::milliseconds(300));
  EXPECT_EQ(out.end, ChildOutcome::End::TimedOut);
  EXPECT_GE(out.wall_seconds, 0.3);

  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = true;
  });
  ChildRequest request;
  request.argv = {"/bin/sleep", "30"};
  request.cancel = &cancel;
  out = RunChild(request);
  canceller.join();
  EXPECT_EQ(out.end, ChildOutcome::End::Cancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ReplaySandbox, WritesNoFileInItsFolderNorElsewhere) {
  TempDir own, elsewhere;
  // The shell ignores SIGXFSZ so that it goes on to each write in turn.
  const std::string script =
      "trap '' XFSZ; read line < in && [ \"$line\" = data ] || exit 9; "
      "echo x > f; echo y > '" +
      (elsewhere.path / "g").string() + "'; mkdir d; exit 0";
  std::ofstream(own.path / "in") << "data\n";
  int status = Sandboxed({}, own.path, [&] { return Exec(script.c_str()); });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "it could not read: " << status;
  // RLIMIT_FSIZE alone stops every byte but lets empty files and folders be
  // made; Landlock, where the kernel has it, not even those.
  const bool landlock =
      syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 1;
  for (const fs::path& p : {own.path / "f", elsewhere.path / "g", own.path / "d"}) {
    if (landlock) {
      EXPECT_FALSE(fs::exists(p)) << p;
    }
    if (fs::is_regular_file(p)) {
      EXPECT_EQ(fs::file_size(p), 0u) << p;
    }
  }
}

TEST(ReplaySandbox, StartsNoProcess) {
  // Root is not held to RLIMIT_NPROC: the child takes nobody's uid first.
  TempDir own;
  int status = Sandboxed({}, own.path, [] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 123;
    return Exec("/bin/true && echo started");
  });
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(ReplaySandbox, ClosesInheritedDescriptors) {
  TempDir own;
  int fd = open("/dev/null", O_RDONLY);
  int status = Sandboxed({}, own.path, [fd] { return fcntl(fd, F_GETFD) == -1 ? 0 : 1; });
  close(fd);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ReplaySandbox, DiesWithTheServer) {
  // A stand-in server forks a replay that would sleep for a minute, then dies.
  TempDir own;
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t server = fork();
  if (server == 0) {
    pid_t replay = fork();
    if (replay == 0) {
      // Its report goes out on stdout: the sandbox closes every other descriptor.
      if (dup2(report[1], 1) < 0) _exit(120);
      std::string error;
      if (!EnterSandbox({}, error)) _exit(121);
      const pid_t self[2] = {getpid(), getpid()};  // one for each reader
      if (write(1, self, sizeof self) != sizeof self) _exit(122);
      execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
      _exit(123);
    }
    close(report[1]);
    pid_t got = 0;
    _exit(read(report[0], &got, sizeof got) == sizeof got ? 0 : 1);  // once it is fenced in
  }
  close(report[1]);
  pid_t replay = 0;
  ASSERT_EQ(read(report[0], &replay, sizeof replay), static_cast<ssize_t>(sizeof replay));
  waitpid(server, nullptr, 0);
  close(report[0]);
  // Gone, or a zombie its new parent has not reaped yet.
  auto alive = [replay] {
    std::ifstream stat("/proc/" + std::to_string(replay) + "/stat");
    std::string pid, name, state;
    return stat >> pid >> name >> state && state != "Z";
  };
  for (int i = 0; i < 200 && alive(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(alive());
}

TEST(ReplaySandbox, EndsABusyReplayAtItsProcessorTime) {
  TempDir own;
  int status = Sandboxed({.cpu_seconds = 1}, own.path, [] { return Exec("while :; do :; done"); });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) << status;
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(ReplaySandbox, RefusesMemoryPastItsLimit) {
  TempDir own;
  int status = Sandboxed({.memory_mb = 64}, own.path, [] {
    volatile size_t bytes = size_t{256} << 20;
    return malloc(bytes) == nullptr ? 0 : 1;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
#endif

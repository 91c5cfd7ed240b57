// The replay's process, both sides: the limits the child sets on itself and
// the server's spawn, feed and reap. posix_spawn rather than fork, because
// the server has many threads and a forked copy of them could hold a lock
// forever.
#include "server/sandbox.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Lowers a limit; never asks for more than the hard limit already set, which
// an unprivileged process could not get.
bool Lower(int resource, rlim_t soft, rlim_t hard, const char* name, std::string& error) {
  rlimit old{};
  getrlimit(resource, &old);
  rlimit limit{};
  limit.rlim_max = std::min(hard, old.rlim_max);
  limit.rlim_cur = std::min(soft, limit.rlim_max);
  if (setrlimit(resource, &limit) == 0) return true;
  error = std::string("cannot limit ") + name + ": " + std::strerror(errno);
  return false;
}

// The kernel's Landlock attribute as of its sixth version; older kernels
// take a shorter prefix of it.
struct RulesetAttr {
  uint64_t handled_access_fs = 0;
  uint64_t handled_access_net = 0;
  uint64_t scoped = 0;
};

// Handles every kind of write and names no path that allows one: the child
// may still read the game's data, but cannot create, change or remove any
// file or folder, open a TCP connection, or signal a process outside itself.
// Kernels without Landlock keep the limits alone (RLIMIT_FSIZE 0 still stops
// every byte written).
void ForbidWrites() {
  long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (abi < 1) return;
  RulesetAttr attr;
  attr.handled_access_fs = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                           LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                           LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                           LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                           LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
  size_t size = sizeof attr.handled_access_fs;
  if (abi >= 2) attr.handled_access_fs |= 1ULL << 13;  // refer (links and renames)
  if (abi >= 3) attr.handled_access_fs |= 1ULL << 14;  // truncate
  if (abi >= 4) {
    attr.handled_access_net = (1ULL << 0) | (1ULL << 1);  // bind and connect TCP
    size = offsetof(RulesetAttr, scoped);
  }
  if (abi >= 6) {
    attr.scoped = (1ULL << 0) | (1ULL << 1);  // abstract unix sockets, signals
    size = sizeof attr;
  }
  int fd = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, size, 0));
  if (fd < 0) return;
  syscall(SYS_landlock_restrict_self, fd, 0);
  close(fd);
}

void SetNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Only the sanitizers' options pass to the child: the server's environment
// may hold its moderation token or database password.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view v(*e);
    for (std::string_view prefix : {"ASAN_OPTIONS=", "UBSAN_OPTIONS=", "LSAN_OPTIONS="})
      if (v.starts_with(prefix)) env.emplace_back(v);
  }
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Reads what is there; false at end of file or on an error.
bool Drain(int fd, std::string& kept, size_t bound, size_t& total) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      total += static_cast<size_t>(n);
      if (kept.size() < bound)
        kept.append(buf, std::min(static_cast<size_t>(n), bound - kept.size()));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;
  }
}

struct Fds {
  int in = -1, out = -1, err = -1, pid = -1;
  ~Fds() {
    for (int fd : {in, out, err, pid})
      if (fd >= 0) close(fd);
  }
};

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

bool EnterSandbox(const SandboxLimits& limits, std::string& error) {
  // A replay outlives no server: killed with SIGKILL, the server takes its
  // replays with it (they run in a process group of their own, so nothing
  // else would), even one that went while this line ran.
  const pid_t parent = getppid();
  prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
  if (getppid() != parent) {
    error = "the server is gone";
    return false;
  }
  // Descriptors first, so that the small descriptor limit below fits.
  syscall(SYS_close_range, 3U, ~0U, 0U);
  const rlim_t cpu = static_cast<rlim_t>(std::max(1, limits.cpu_seconds));
  if (!Lower(RLIMIT_CPU, cpu, cpu + 1, "processor time", error)) return false;
  // AddressSanitizer reserves terabytes of address space for its shadow; its
  // builds replay without this one limit.
  if (!kAddressSanitizer) {
    const rlim_t bytes = static_cast<rlim_t>(std::max(16, limits.memory_mb)) << 20;
    if (!Lower(RLIMIT_AS, bytes, bytes, "memory", error)) return false;
  }
  if (!Lower(RLIMIT_FSIZE, 0, 0, "file size", error)) return false;
  if (!Lower(RLIMIT_NOFILE, 32, 32, "open files", error)) return false;
  if (!Lower(RLIMIT_NPROC, 0, 0, "processes", error)) return false;
  if (!Lower(RLIMIT_CORE, 0, 0, "core dumps", error)) return false;
  if (!Lower(RLIMIT_MEMLOCK, 0, 0, "locked memory", error)) return false;
  if (!Lower(RLIMIT_MSGQUEUE, 0, 0, "message queues", error)) return false;
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
    error = std::string("cannot forbid new privileges: ") + std::strerror(errno);
    return false;
  }
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);  // no other process of the user may trace it
  ForbidWrites();
  return true;
}

ChildOutcome RunChild(const ChildRequest& request) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto deadline = start + request.deadline;
  ChildOutcome outcome;
  if (request.argv.empty()) {
    outcome.errors = "no program to start";
    return outcome;
  }

  std::error_code ec;
  std::string folder =
      (std::filesystem::temp_directory_path(ec) / "zandrok-replay-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    outcome.errors = std::string("cannot make the replay's folder: ") + std::strerror(errno);
    return outcome;
  }
  // stdin is a socket so that a child gone before reading all of it makes
  // send() fail with EPIPE instead of raising SIGPIPE in the server.
  int in[2], out[2], err[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) in[0] = in[1] = -1;
  if (pipe2(out, O_CLOEXEC) != 0) out[0] = out[1] = -1;
  if (pipe2(err, O_CLOEXEC) != 0) err[0] = err[1] = -1;
  Fds fds{in[0], out[0], err[0], -1};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[1], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // Its own process group (to kill whatever it left behind), every signal
  // at its default and none blocked, whatever the server's thread had.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  std::vector<std::string> args = request.argv, env = ChildEnvironment();
  auto argp = Pointers(args), envp = Pointers(env);
  pid_t pid = -1;
  int spawned = in[0] < 0 || out[0] < 0 || err[0] < 0
                    ? EMFILE
                    : posix_spawn(&pid, argp[0], &actions, &attr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  for (int fd : {in[1], out[1], err[1]})
    if (fd >= 0) close(fd);
  if (spawned != 0) {
    std::filesystem::remove_all(folder, ec);
    outcome.errors = "cannot start " + request.argv[0] + ": " + std::strerror(spawned);
    return outcome;
  }

  SetNonBlocking(fds.in);
  SetNonBlocking(fds.out);
  SetNonBlocking(fds.err);
  fds.pid = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  size_t written = 0, out_total = 0, err_total = 0;
  if (request.input.empty()) CloseFd(fds.in);
  int status = 0;
  rusage usage{};
  bool ended = false, killed = false;
  auto kill_child = [&](ChildOutcome::End why) {
    outcome.end = why;
    killed = true;
    kill(pid, SIGKILL);
  };

  // Feed and read until the child ends (its pidfd turns readable then; on a
  // kernel without pidfds, look every 10 ms), the deadline, or the cancel.
  while (!killed) {
    const auto now = Clock::now();
    if (request.cancel && request.cancel->load()) {
      kill_child(ChildOutcome::End::Cancelled);
      break;
    }
    if (now >= deadline) {
      kill_child(ChildOutcome::End::TimedOut);
      break;
    }
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    int timeout = static_cast<int>(std::min<long long>(left, request.cancel ? 50 : 1000));
    if (fds.pid < 0) timeout = std::min(timeout, 10);
    pollfd p[4] = {
        {fds.in, POLLOUT, 0}, {fds.out, POLLIN, 0}, {fds.err, POLLIN, 0}, {fds.pid, POLLIN, 0}};
    if (poll(p, 4, timeout) < 0 && errno != EINTR) break;
    if (fds.in >= 0 && (p[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = send(fds.in, request.input.data() + written,
                       std::min<size_t>(request.input.size() - written, 65536),
                       MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) written += static_cast<size_t>(n);
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == request.input.size())
        CloseFd(fds.in);
    }
    if (fds.out >= 0 && p[1].revents) {
      if (!Drain(fds.out, outcome.output, request.max_output + 1, out_total)) CloseFd(fds.out);
      if (out_total > request.max_output) kill_child(ChildOutcome::End::OutputFull);
    }
    if (fds.err >= 0 && p[2].revents)
      if (!Drain(fds.err, outcome.errors, request.max_errors, err_total)) CloseFd(fds.err);
    if (fds.pid < 0 || p[3].revents) {
      siginfo_t info{};
      ended = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
              info.si_pid == pid;
    }
    if (ended) break;
  }
  // Whatever is left of its group goes before the child is reaped: until
  // then its process group's number cannot be another child's.
  kill(-pid, SIGKILL);
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  // What it wrote just before it ended.
  if (fds.out >= 0 && !killed) Drain(fds.out, outcome.output, request.max_output + 1, out_total);
  if (fds.err >= 0) Drain(fds.err, outcome.errors, request.max_errors, err_total);
  std::filesystem::remove_all(folder, ec);

  if (!killed && out_total > request.max_output) {
    outcome.end = ChildOutcome::End::OutputFull;
  } else if (!killed && WIFSIGNALED(status)) {
    outcome.end = ChildOutcome::End::Signalled;
    outcome.code = WTERMSIG(status);
  } else if (!killed) {
    outcome.end = ChildOutcome::End::Exited;
    outcome.code = WEXITSTATUS(status);
  }
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  outcome.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  outcome.wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return outcome;
}

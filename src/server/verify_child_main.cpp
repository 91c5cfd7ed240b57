// The replay's child: fences itself in before it reads a byte, then replays
// the one run it is given and writes its verdict. Apart from verify_child.cpp
// so that the server's side links without the replay.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <nlohmann/json.hpp>
#include <string_view>

#include "runner/verify_run.h"
#include "server/verify_child.h"

namespace {

// JSON may spell a byte of the recording in up to six.
constexpr size_t kMaxRequestBytes = 6 * kMaxRecordingBytes + 4096;

// Gives back the exit code for the caller to return; the reason goes to stderr, so stdout carries
// nothing but a verdict line.
int Refuse(const char* why) {
  std::fprintf(stderr, "zandrok-server --verify-child: %s\n", why);
  return kChildBadRequest;
}

// True only at end of input, so the writer must close its side before the child goes on. The size
// is tested before the append: text of exactly `bound` bytes passes, one byte more fails, and
// `text` never grows past it.
bool ReadAll(int fd, std::string& text, size_t bound) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) return false;
    if (text.size() + static_cast<size_t>(n) > bound) return false;
    text.append(buf, static_cast<size_t>(n));
  }
}

// The volatile counter makes every turn a side effect, so the loop cannot be optimised away and
// keeps using processor time.
[[noreturn]] void Spin() {
  volatile unsigned long turns = 0;
  for (;;) turns = turns + 1;
}

}  // namespace

int VerifyChildMain(int argc, char** argv) {
  SandboxLimits limits;
  std::string data_dir;
  bool test_faults = false;
  // Options start after the program's name and --verify-child. An option that lacks its value
  // falls through to the refusal.
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--data" && has_value) {
      data_dir = argv[++i];
    } else if (arg == "--cpu-seconds" && has_value) {
      limits.cpu_seconds = std::atoi(argv[++i]);
    } else if (arg == "--memory-mb" && has_value) {
      limits.memory_mb = std::atoi(argv[++i]);
    } else if (arg == "--test-faults") {
      test_faults = true;
    } else {
      return Refuse("unknown option");
    }
  }
  std::string error;
  if (!EnterSandbox(limits, error)) {
    std::fprintf(stderr, "zandrok-server --verify-child: %s\n", error.c_str());
    return kChildNoSandbox;
  }

  // Reading, parsing and replaying can each run into the memory limit. Caught here, that becomes
  // an exit code of its own; uncaught, it would end the child by a signal like a crash.
  try {
    std::string input;
    if (!ReadAll(0, input, kMaxRequestBytes)) return Refuse("the request is too large");
    // With exceptions turned off, malformed JSON yields a discarded value, which is no object and
    // fails the same check as a wrong shape.
    auto request = nlohmann::json::parse(input, nullptr, false);
    if (!request.is_object() || !request.contains("recording") ||
        !request["recording"].is_string() || !request.contains("end_tick") ||
        !request["end_tick"].is_number_integer() || !request.contains("name_sent") ||
        !request["name_sent"].is_string())
      return Refuse("the request is not a run");
    // Both strings are references into `request`, which must stay alive and unchanged until the
    // replay is over.
    const auto& recording = request["recording"].get_ref<const std::string&>();
    const auto& name_sent = request["name_sent"].get_ref<const std::string&>();
    const long end_tick = request["end_tick"].get<long>();
    // The bound on the input leaves room for escapes, so a recording spelt without them could pass
    // it at several times the permitted size. The decoded bytes are counted here.
    if (recording.size() > kMaxRecordingBytes || end_tick < 0 || end_tick > kMaxRunTicks)
      return Refuse("the run is out of bounds");

    if (test_faults && name_sent == "CRASH-TEST") std::abort();
    if (test_faults && name_sent == "HANG-TEST") Spin();

    RunVerdict v = VerifyRun(recording, end_tick, name_sent, data_dir);
    nlohmann::json verdict = {{"verified", v.verified},
                              {"reason", v.reason},
                              {"score", v.score},
                              {"level", v.level},
                              {"start_level", v.start_level},
                              {"name", v.name},
                              {"game_number", v.game_number}};
    // Invalid UTF-8 is replaced, since dump would otherwise throw an exception that the handler
    // below does not catch. Line breaks inside strings are escaped, so the verdict stays on one
    // line.
    std::string line =
        verdict.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // The flush brings out a write error while it can still change the exit code.
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout))
      return Refuse("cannot write the verdict");
  } catch (const std::bad_alloc&) {
    return kChildOutOfMemory;
  }
  // Zero means that a verdict was written, whether or not the run was verified.
  return 0;
}

// Zandrok: reads the command line and runs the game in one of its three ways.
#include <optional>

#include "app/options.h"
#include "app/run_modes.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  const uint64_t started_ns = MonotonicNs();  // the pace log counts start-up from here
  Options options;
  if (const std::optional<int> stop = ParseOptions(argc, argv, options)) return *stop;
  switch (options.mode) {
    case RunMode::Window:
      return RunInWindow(options, started_ns);
    case RunMode::Headless:
      return RunHeadlessGame(options);
    case RunMode::Timedemo:
      return RunTimedemo(options);
  }
  return 2;
}

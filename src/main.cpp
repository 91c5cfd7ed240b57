// Zandrok: reads the command line and runs the game in one of its three ways.
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run_modes.h"
#include "platform/files.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  const uint64_t started_ns = MonotonicNs();  // the pace log counts start-up from here
  // The arguments in UTF-8, as every path inside the game is.
  const std::vector<std::string> args = Utf8Arguments(argc, argv);
  std::vector<const char*> arg_texts;
  for (const std::string& a : args) arg_texts.push_back(a.c_str());
  Options options;
  if (const std::optional<int> stop =
          ParseOptions(static_cast<int>(arg_texts.size()), arg_texts.data(), options))
    return *stop;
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

// zandrok-server: the scores server. Its rooms are in src/server/; the same
// program is the replay's child when started with --verify-child.
#include <cstring>
#include <filesystem>

#include "server/options.h"
#include "server/server.h"
#include "server/verify_child.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--verify-child") == 0) return VerifyChildMain(argc, argv);
  int exit_code = 0;
  const auto options = ParseServerOptions(argc, argv, exit_code);
  if (!options) return exit_code;
  // The verifiers start this very program for each replay.
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return RunServer(*options, ec ? argv[0] : self.c_str());
}

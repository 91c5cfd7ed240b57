#include "server/log.h"

#include <cstdio>

namespace {
constexpr size_t kMaxPath = 200;
}

std::string LoggablePath(std::string_view target) {
  target = target.substr(0, target.find('?'));
  std::string out;
  for (char c : target.substr(0, kMaxPath)) {
    const auto b = static_cast<unsigned char>(c);
    out += (b < 0x21 || b >= 0x7f) ? '?' : c;
  }
  if (target.size() > kMaxPath) out += "...";
  return out;
}

void LogRequest(std::string_view method, std::string_view target, int status, double ms) {
  // One fprintf per line, so that lines of several threads never interleave.
  std::fprintf(stderr, "%s %s %d %.1fms\n", LoggablePath(method.substr(0, 16)).c_str(),
               LoggablePath(target).c_str(), status, ms);
}

void LogLine(const std::string& text) {
  std::fprintf(stderr, "zandrok-server: %s\n", text.c_str());
}

// The runner's script reader on any text: it either accepts the script or
// names the bad line, never crashes; every accepted event that a session can
// produce is written back by the recorder's formatter into a line that reads
// as the same event.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "replay/script.h"

namespace {

// What a window session can type: characters from the text input (no
// control characters) and Backspace, Enter and Escape. A script may hold
// other bytes, which the line format has no way to write back.
bool Typable(const std::string& text) {
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 && b != 8 && b != 13 && b != 27) return false;
  }
  return true;
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_script: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  Script script;
  std::string error;
  if (!ParseScript(in, script, error)) {
    if (error.rfind("script line ", 0) != 0 || error.find('\n') != std::string::npos)
      Fail("error is not one line naming the line: " + error);
    return 0;
  }
  for (const ScriptEvent& e : script.events) {
    if (e.tick < 0) Fail("negative tick");
    if (e.type == ScriptEvent::Type::Typed && !Typable(e.text)) continue;
    const std::string line = FormatEvent(e);
    std::istringstream again(line + "\n");
    Script back;
    if (!ParseScript(again, back, error))
      Fail("formatted line does not read: " + line + ": " + error);
    if (back.events.size() != 1) Fail("formatted line is not one event: " + line);
    const ScriptEvent& b = back.events[0];
    if (b.tick != e.tick || b.type != e.type || b.text != e.text || b.x != e.x || b.y != e.y ||
        ((e.type == ScriptEvent::Type::Down || e.type == ScriptEvent::Type::Up) && b.key != e.key))
      Fail("formatted line reads as another event: " + line);
  }
  return 0;
}

// The settings reader on any bytes: every setting within its range, what was
// wrong told in one line (no control character from the file in it), and the
// game's own file of the result reads back as the same settings with nothing
// wrong.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "persist/settings.h"

namespace {

void Fail(const std::string& what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_settings: %s: %s\n", what.c_str(), detail.c_str());
  std::abort();
}

bool OneLine(const std::string& text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problems;
  const Settings s =
      ParseSettings(std::string_view(reinterpret_cast<const char*>(data), size), problems);
  if (!OneLine(problems)) Fail("problems are not one line", problems);
  const std::string text = FormatSettings(s);
  RendererChoice renderer = RendererChoice::Auto;
  if (s.scale < 1 || s.scale > kMaxScale || s.music_volume < 0 || s.music_volume > 100 ||
      s.sound_volume < 0 || s.sound_volume > 100 || s.touch.size < kMinTouchSize ||
      s.touch.size > kMaxTouchSize || s.touch.opacity < kMinTouchOpacity ||
      s.touch.opacity > kMaxTouchOpacity ||
      !ParseRendererChoice(RendererChoiceName(s.renderer), renderer) || renderer != s.renderer)
    Fail("a setting out of its range", text);
  std::string again;
  if (!(ParseSettings(text, again) == s) || !again.empty())
    Fail("the written file reads back otherwise", again + "\n" + text);
  return 0;
}

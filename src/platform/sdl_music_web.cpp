// Music in the browser, which has no MIDI synthesizer: the build renders each
// piece with the Linux build's synthesizer and sound font to musik/NAME.ogg
// beside the page, and the browser plays those (web_sound.pre.js). As on
// the desktop a piece plays once and the game starts it again by its own
// clock; it waits for the player's first gesture like every sound.
#include <emscripten.h>

#include <algorithm>
#include <string>

#include "platform/sdl_audio.h"

namespace {

// "musik/NAME.mid" (any folder, any ending): NAME.
std::string PieceName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

class WebMusic : public MusicDevice {
 public:
  explicit WebMusic(int volume_percent) {
    EM_ASM(ZandrokWeb.sound.music.setVolume($0), std::clamp(volume_percent, 0, 100));
  }
  ~WebMusic() override { Stop(); }
  bool Play(const std::string& path) override {
    const std::string name = PieceName(path);
    if (name.empty()) return false;
    EM_ASM(ZandrokWeb.sound.music.play(UTF8ToString($0)), name.c_str());
    return true;
  }
  void Stop() override { EM_ASM(ZandrokWeb.sound.music.stop()); }
};

}  // namespace

std::unique_ptr<MusicDevice> OpenSdlMusic(const std::string&, const std::string&, std::string&,
                                          int volume_percent) {
  return std::make_unique<WebMusic>(volume_percent);
}

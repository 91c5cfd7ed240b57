#include "platform/web_page.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

void OpenPlayerFolder(const std::string& dir, void (*ready)()) {
  EM_ASM(ZandrokWeb.storage.open(
             UTF8ToString($0), function() { dynCall('v', $1); }),
         dir.c_str(), ready);
}

namespace {

// How to make each stored file's last save again, and the file whose save
// runs again now (its store is the one under way already).
std::map<std::string, std::function<void()>> saves_again;
const std::string* saving_again = nullptr;

}  // namespace

void PersistPlayerFile(const std::string& path, std::function<void()> again) {
  saves_again[path] = std::move(again);
  if (saving_again && *saving_again == path) return;
  // Under Node the files are on the disk already.
  EM_ASM(if (typeof ZandrokWeb == 'object') ZandrokWeb.storage.save(UTF8ToString($0)),
         path.c_str());
}

// Called by the page's storage (web_storage.pre.js) in the middle of storing
// `path`, after another tab's copy of it came into the folder.
extern "C" EMSCRIPTEN_KEEPALIVE void zandrok_save_again(const char* path) {
  const auto save = saves_again.find(path);
  if (save == saves_again.end() || !save->second) return;
  const std::string name = path;
  const std::function<void()> again = save->second;
  saving_again = &name;
  again();
  saving_again = nullptr;
}

void OfferDownload(const std::string& path) {
  EM_ASM(ZandrokWeb.offerDownload(UTF8ToString($0)), path.c_str());
}

void TypeFromPage(const std::string& utf8) {
  // In pieces that fit one text event, never cutting a character in two.
  constexpr size_t kRoom = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
  for (size_t at = 0; at < utf8.size();) {
    size_t end = std::min(utf8.size(), at + kRoom);
    while (end < utf8.size() && end > at + 1 && (static_cast<uint8_t>(utf8[end]) & 0xC0) == 0x80)
      --end;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.timestamp = SDL_GetTicks();
    std::memcpy(e.text.text, utf8.data() + at, end - at);
    SDL_PushEvent(&e);  // dropped while text input is off (before the start-up tick)
    at = end;
  }
}

namespace {

class GestureGate : public SoundDevice {
 public:
  explicit GestureGate(std::function<std::unique_ptr<SoundDevice>(std::string&)> open)
      : open_(std::move(open)) {
    EM_ASM(ZandrokWeb.sound.awaitGesture());
  }
  void Play(int sound, int pan, int volume) override {
    if (!EM_ASM_INT(return ZandrokWeb.sound.effectPasses() ? 1 : 0)) return;
    if (!effects_ && open_) {
      std::string why;
      effects_ = open_(why);
      open_ = nullptr;  // tried once
      if (!effects_) std::fprintf(stderr, "zandrok: playing without sound: %s\n", why.c_str());
    }
    if (effects_) effects_->Play(sound, pan, volume);
  }

 private:
  std::function<std::unique_ptr<SoundDevice>(std::string&)> open_;
  std::unique_ptr<SoundDevice> effects_;
};

}  // namespace

std::unique_ptr<SoundDevice> HoldUntilGesture(
    std::function<std::unique_ptr<SoundDevice>(std::string& why)> open) {
  return std::make_unique<GestureGate>(std::move(open));
}

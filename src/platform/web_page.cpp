#include "platform/web_page.h"

#include <emscripten.h>

#include <cstdio>

void OpenPlayerFolder(const std::string& dir, void (*ready)()) {
  EM_ASM(ZandrokWeb.storage.open(
             UTF8ToString($0), function() { dynCall('v', $1); }),
         dir.c_str(), ready);
}

void PersistPlayerFiles(const std::string& path) {
  EM_ASM(if (typeof ZandrokWeb == 'object') ZandrokWeb.storage.persist(UTF8ToString($0)),
         path.c_str());
}

void OfferDownload(const std::string& path) {
  EM_ASM(ZandrokWeb.offerDownload(UTF8ToString($0)), path.c_str());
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

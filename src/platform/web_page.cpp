#include "platform/web_page.h"

#include <emscripten.h>

void OpenPlayerFolder(const std::string& dir, void (*ready)()) {
  EM_ASM(ZandrokWeb.storage.open(
             UTF8ToString($0), function() { dynCall('v', $1); }),
         dir.c_str(), ready);
}

void PersistPlayerFiles(const std::string& path) {
  EM_ASM(if (typeof ZandrokWeb == 'object') ZandrokWeb.storage.persist(UTF8ToString($0)), path.c_str());
}

void OfferDownload(const std::string& path) {
  EM_ASM(ZandrokWeb.offerDownload(UTF8ToString($0)), path.c_str());
}

namespace {

class GestureGate : public SoundDevice {
 public:
  explicit GestureGate(std::unique_ptr<SoundDevice> effects) : effects_(std::move(effects)) {
    EM_ASM(ZandrokWeb.sound.awaitGesture());
  }
  void Play(int sound, int pan, int volume) override {
    if (EM_ASM_INT(return ZandrokWeb.sound.effectPasses() ? 1 : 0)) effects_->Play(sound, pan, volume);
  }

 private:
  std::unique_ptr<SoundDevice> effects_;
};

}  // namespace

std::unique_ptr<SoundDevice> HoldUntilGesture(std::unique_ptr<SoundDevice> effects) {
  return std::make_unique<GestureGate>(std::move(effects));
}

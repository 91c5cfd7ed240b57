#include "platform/sdl_audio.h"

std::unique_ptr<SoundDevice> OpenSdlSound(std::string& message) {
  message = "sound effects are not available in this build";
  return nullptr;
}

std::unique_ptr<MusicDevice> OpenSdlMusic(const std::string&, const std::string&,
                                          std::string& message) {
  message = "music is not available in this build";
  return nullptr;
}

void CloseSdlAudio() {}

// The web page's sound bank: the twelve effects are not compiled into its
// program, where they would be downloaded before the menu could show, but
// are WAVE files that the page's loader writes to /data/sounds/ after it
// (cmake/emscripten.cmake links this file in place of the generated bank).
#include <array>
#include <string>

#include "audio/sound.h"
#include "audio/sound_bank.h"

const std::array<SoundAsset, 12> kSoundBank = [] {
  static std::array<std::string, 12> paths;
  std::array<SoundAsset, 12> bank{};
  for (size_t i = 0; i < bank.size(); ++i) {
    // kSoundNames is constant-initialised, so it is there before this runs.
    paths[i] = "/data/sounds/" + std::string(kSoundNames[i]);
    bank[i] = {kSoundNames[i].data(), nullptr, 0, paths[i].c_str()};
  }
  return bank;
}();

// The twelve sound effects as complete WAVE files, generated at build time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct SoundAsset {
  const char* name;
  const uint8_t* wave;  // a whole RIFF/WAVE file
  size_t size;
};

// In the order of kSoundNames (shell/sound.h).
extern const std::array<SoundAsset, 12> kSoundBank;

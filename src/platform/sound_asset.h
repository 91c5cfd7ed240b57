// A sound effect as the game hands it to the sound device: a whole WAVE file
// in memory.
#pragma once

#include <cstddef>
#include <cstdint>

struct SoundAsset {
  const char* name;
  const uint8_t* wave;  // a whole RIFF/WAVE file
  size_t size;
};

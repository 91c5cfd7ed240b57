// A sound effect as the game hands it to the sound device: a whole WAVE file
// in memory, or the name of one to read when the sound is first played.
#pragma once

#include <cstddef>
#include <cstdint>

struct SoundAsset {
  const char* name;
  const uint8_t* wave;  // a whole RIFF/WAVE file, or null: see file
  size_t size;
  // Where wave is null: the WAVE file to read when the sound is played (a web
  // page's effects arrive after its menu shows). A sound played before its
  // file is there is not heard.
  const char* file = nullptr;
};

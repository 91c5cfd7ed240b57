// The twelve sound effects: their formats and their synthesis as WAVE files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SoundFormat {
  const char* name;
  int channels, rate, data_bytes;
};

// In the order of the game's sound table.
constexpr std::array<SoundFormat, 12> kSoundFormats = {{
    {"explgr.wav", 2, 24000, 62208},
    {"explkl.wav", 2, 24000, 73728},
    {"explkl2.wav", 2, 24000, 78108},
    {"explosion2.WAV", 2, 44100, 348316},
    {"laser.wav", 1, 22050, 10726},
    {"levelbe.wav", 1, 22050, 134582},
    {"rakete3.wav", 1, 44100, 11588},
    {"flaser.wav", 1, 22050, 14314},
    {"schild.wav", 1, 22050, 9280},
    {"trieb.wav", 1, 22050, 4640},
    {"einsamm.wav", 1, 44100, 4176},
    {"maser1.wav", 1, 22050, 28636},
}};
static_assert(kSoundFormats.size() == 12);

// A whole RIFF/WAVE file (PCM, 16 bits) from interleaved samples.
std::vector<uint8_t> WaveFile(int channels, int rate, const std::vector<int16_t>& samples);

// The interleaved 16-bit samples of sound `index` (0..11), exactly as many as
// its format row asks for. Deterministic.
std::vector<int16_t> SynthesizeSound(int index);

// Index of a sound by name without regard to case, or -1.
int SoundIndexByName(const std::string& name);

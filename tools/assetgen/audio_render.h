// Listening without the game: MIDI files rendered offline through FluidSynth,
// sound effects written out as WAVE files, and their levels measured.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The synthesizer gain the game's music device uses too, so renders sound as
// in the game.
constexpr double kMusicSynthGain = 0.6;

// Plays the whole file through a synthesizer with the given sound font and
// returns interleaved 16-bit stereo samples.
bool RenderMidi(const std::string& midi_file, const std::string& soundfont, int rate,
                std::vector<int16_t>& stereo, std::string& error);

struct Levels {
  double peak_dbfs = -200, rms_dbfs = -200;
  long clipped = 0;  // samples at full scale
  double loudest_second_rms_dbfs = -200;
};
Levels MeasureLevels(const std::vector<int16_t>& samples, int channels, int rate);

bool WriteWaveToFile(const std::string& path, int channels, int rate,
                     const std::vector<int16_t>& samples, std::string& error);

// The command line actions: render a music file or a sound effect to WAVE and
// print its levels. Return the process exit code.
int RenderMusicCommand(const std::string& midi_file, const std::string& wav_file,
                       const std::string& soundfont);
int RenderSoundCommand(const std::string& name, const std::string& wav_file);

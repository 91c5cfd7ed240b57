// The twelve sound effects and the seven music pieces of the game.
#pragma once

#include <filesystem>
#include <string>

// Writes the MIDI files under data_dir/musik.
bool WriteMusic(const std::filesystem::path& data_dir, std::string& error);
// Writes a C++ source defining kSoundBank (see src/audio/sound_bank.h): the
// twelve WAVE files, compiled into the game.
bool WriteSoundSource(const std::filesystem::path& cpp_file, std::string& error);
// Writes the same twelve WAVE files, each under its own name, into dir (the
// web page loads them as files after its menu shows).
bool WriteSoundFiles(const std::filesystem::path& dir, std::string& error);

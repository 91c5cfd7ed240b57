// Sound effects on SDL_mixer and music through one FluidSynth synthesizer.
#pragma once

#include <memory>
#include <string>

#include "platform/machine.h"

// Opens the audio device in stereo and loads the twelve sound effects. Returns
// null and a one-line reason when there is no usable audio device.
std::unique_ptr<SoundDevice> OpenSdlSound(std::string& message);

// Music through the already opened mixer. data_dir holds musik/; soundfont is
// the General MIDI font to load once. Returns null and a reason when music
// cannot play (no mixer, no sound font); the game then goes on in silence.
std::unique_ptr<MusicDevice> OpenSdlMusic(const std::string& data_dir, const std::string& soundfont,
                                          std::string& message);

// Closes the mixer and the audio subsystem (after the devices are gone).
void CloseSdlAudio();

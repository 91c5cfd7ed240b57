// Sound effects on SDL_mixer; music through one FluidSynth synthesizer on
// Linux and through the system's own MIDI synthesizer on Windows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/machine.h"
#include "platform/sound_asset.h"

// Opens the audio device in stereo and loads the game's sound effects (played
// by their index). volume_percent scales every effect: 100 plays them at the
// game's own levels, 0 silences them. Returns null and a one-line reason when
// there is no usable audio device.
std::unique_ptr<SoundDevice> OpenSdlSound(std::span<const SoundAsset> effects, std::string& message,
                                          int volume_percent = 100);

// Music through the already opened mixer. data_dir holds musik/; soundfont is
// the General MIDI font to load once (Linux; Windows plays through the
// system's own synthesizer); volume_percent as for the effects.
// Returns null and a reason when music cannot play (no mixer, no sound font);
// the game then goes on in silence.
std::unique_ptr<MusicDevice> OpenSdlMusic(const std::string& data_dir, const std::string& soundfont,
                                          std::string& message, int volume_percent = 100);

// The open mixer's sample rate and whether it mixes 16-bit stereo, for the
// music devices. Null and a reason when no mixer is open.
struct MixerSpec {
  int rate;
  bool s16_stereo;
};
std::optional<MixerSpec> QueryMixer(std::string& message);

// Closes the mixer and the audio subsystem (after the devices are gone).
void CloseSdlAudio();

// ---- Parts of the devices that work without an audio device (tests, tools) ----

// Linear gains of the left and right channel for a pan and a volume in
// hundredths of a decibel (gain = 10^(cB/2000)): the volume lowers both
// channels, a pan lowers the opposite channel by its size (pan -300: the right
// channel 3 dB quieter). Volume is clamped to -10000..0, pan to -10000..10000.
struct StereoGains {
  double left, right;
};
StereoGains GainsForPanVolume(int pan, int volume);

// What the mixer is told for one play: the channel volume (0..128, 0 = not
// played) carries the louder side and the panning bytes lower the other. The
// player's effects volume (percent) scales both sides.
struct MixLevels {
  int volume;
  uint8_t left, right;
};
MixLevels MixLevelsFor(int pan, int volume, int volume_percent);

// The music engine behind the Linux music device: one FluidSynth synthesizer whose
// sound font is loaded once, playing one MIDI file at a time, rendered on
// demand (by the mixer's music hook, or offline). Play, Stop and Render may
// be called from different threads.
class MidiSynth {
 public:
  // Null and a one-line reason when the sound font cannot be loaded.
  static std::unique_ptr<MidiSynth> Open(const std::string& soundfont, int rate,
                                         std::string& message);
  ~MidiSynth();
  // Stops what plays and starts the file once from its beginning. False, and
  // silence, when the file cannot be opened as MIDI.
  bool Play(const std::string& file);
  // Scales the music: 100 is the game's own level, 0 silence.
  void SetVolume(int percent);
  // Stops the file and silences every note at once.
  void Stop();
  bool Playing();
  // Jumps the playing file to a MIDI tick (effective from the next block).
  bool Seek(int tick);
  // Renders interleaved 16-bit stereo frames.
  void Render(int16_t* stereo, int frames);

  struct Impl;

 private:
  explicit MidiSynth(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Mixer channels allocated, and how many of them play now.
int SdlMixerChannels();
int SdlMixerChannelsPlaying();
// The SDL audio driver in use ("pulseaudio", "alsa", "dummy"...), or "none".
std::string SdlAudioDriverName();

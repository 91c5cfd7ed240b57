// Music on Linux: one FluidSynth synthesizer fed into the mix by the mixer's
// music hook. The sound font is loaded once, so starting a piece only parses
// a MIDI file.
#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/background_task.h"
#include "platform/sdl_audio.h"

namespace {

// The same gain as the offline renderer of the asset tool, so that rendered
// pieces sound as in the game.
constexpr double kSynthGain = 0.6;

void MusicHook(void* synth, Uint8* stream, int len) {
  static_cast<MidiSynth*>(synth)->Render(reinterpret_cast<int16_t*>(stream), len / 4);
}

// The music device opens at once; its synthesizer loads the sound font on a
// thread of its own (a tenth of a second), so the window's first frames never
// wait for it. A piece asked for meanwhile starts as soon as the font is in.
class SdlMusic : public MusicDevice {
 public:
  SdlMusic(std::filesystem::path data_dir, std::string soundfont, int rate, int volume_percent)
      : data_dir_(std::move(data_dir)) {
    loader_ = std::make_unique<BackgroundTask>(
        [this, soundfont = std::move(soundfont), rate, volume_percent] {
          std::string message;
          std::unique_ptr<MidiSynth> synth = MidiSynth::Open(soundfont, rate, message);
          if (synth) synth->SetVolume(volume_percent);
          std::lock_guard<std::mutex> hold(lock_);
          if (!synth) {
            std::fprintf(stderr, "zandrok: playing without music: %s\n", message.c_str());
            return;
          }
          synth_ = std::move(synth);
          if (!pending_.empty()) synth_->Play(pending_);
          Mix_HookMusic(MusicHook, synth_.get());
        });
  }
  ~SdlMusic() override {
    loader_.reset();  // waits for the loader
    // After this returns the audio thread no longer calls into the synth.
    Mix_HookMusic(nullptr, nullptr);
  }
  bool Play(const std::string& path) override {
    const std::string file = (data_dir_ / path).string();
    std::lock_guard<std::mutex> hold(lock_);
    if (synth_) return synth_->Play(file);
    pending_ = fluid_is_midifile(file.c_str()) ? file : "";
    return !pending_.empty();
  }
  void Stop() override {
    std::lock_guard<std::mutex> hold(lock_);
    pending_.clear();
    if (synth_) synth_->Stop();
  }

 private:
  std::filesystem::path data_dir_;
  std::mutex lock_;  // between the game thread and the loader
  std::unique_ptr<MidiSynth> synth_;
  std::string pending_;                     // the piece to start once the synthesizer is there
  std::unique_ptr<BackgroundTask> loader_;  // last: the first member to go
};

}  // namespace

// ---- MidiSynth ----------------------------------------------------------------

struct MidiSynth::Impl {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  bool silent = false;  // volume 0: the music runs on but nothing is heard
  std::mutex lock;      // between the audio thread (Render) and the game thread

  ~Impl() {
    if (player) delete_fluid_player(player);
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
  void DropPlayer() {
    if (!player) return;
    fluid_player_stop(player);
    delete_fluid_player(player);
    player = nullptr;
    // Every voice ends now (only the reverb rings out); the next file resets
    // the channels when it loads.
    fluid_synth_all_sounds_off(synth, -1);
  }
};

MidiSynth::MidiSynth(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MidiSynth::~MidiSynth() = default;

std::unique_ptr<MidiSynth> MidiSynth::Open(const std::string& soundfont, int rate,
                                           std::string& message) {
  // Our own messages say what matters; FluidSynth's chatter stays quiet.
  for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid_set_log_function(level, nullptr, nullptr);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(soundfont, ec)) {
    message = "no sound font at " + soundfont;
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->settings = new_fluid_settings();
  if (!impl->settings) {
    message = "cannot set up the music synthesizer";
    return nullptr;
  }
  fluid_settings_setnum(impl->settings, "synth.sample-rate", rate);
  fluid_settings_setnum(impl->settings, "synth.gain", kSynthGain);
  // The player advances with the rendered samples: no timer thread, and the
  // music stays in step with the mixer.
  fluid_settings_setstr(impl->settings, "player.timing-source", "sample");
  fluid_settings_setint(impl->settings, "synth.lock-memory", 0);
  impl->synth = new_fluid_synth(impl->settings);
  if (!impl->synth) {
    message = "cannot set up the music synthesizer";
    return nullptr;
  }
  if (fluid_synth_sfload(impl->synth, soundfont.c_str(), 1) == FLUID_FAILED) {
    message = "cannot load the sound font " + soundfont;
    return nullptr;
  }
  return std::unique_ptr<MidiSynth>(new MidiSynth(std::move(impl)));
}

bool MidiSynth::Play(const std::string& file) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->DropPlayer();
  if (!fluid_is_midifile(file.c_str())) return false;
  fluid_player_t* player = new_fluid_player(impl_->synth);
  if (!player) return false;
  // Played once, no loop; the file is parsed by the first rendered block.
  if (fluid_player_add(player, file.c_str()) != FLUID_OK || fluid_player_play(player) != FLUID_OK) {
    delete_fluid_player(player);
    return false;
  }
  impl_->player = player;
  return true;
}

void MidiSynth::SetVolume(int percent) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  percent = std::clamp(percent, 0, 100);
  fluid_synth_set_gain(impl_->synth, static_cast<float>(kSynthGain * percent / 100.0));
  // The synthesizer dithers its output; silence has to be made outright.
  impl_->silent = percent == 0;
}

void MidiSynth::Stop() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->DropPlayer();
}

bool MidiSynth::Playing() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->player && fluid_player_get_status(impl_->player) == FLUID_PLAYER_PLAYING;
}

bool MidiSynth::Seek(int tick) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->player && fluid_player_seek(impl_->player, tick) == FLUID_OK;
}

void MidiSynth::Render(int16_t* stereo, int frames) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  if (fluid_synth_write_s16(impl_->synth, frames, stereo, 0, 2, stereo, 1, 2) != FLUID_OK ||
      impl_->silent)
    std::fill(stereo, stereo + 2 * frames, 0);
}

// ---- Opening --------------------------------------------------------------------

std::unique_ptr<MusicDevice> OpenSdlMusic(const std::string& data_dir, const std::string& soundfont,
                                          std::string& message, int volume_percent) {
  const std::optional<MixerSpec> mixer = QueryMixer(message);
  if (!mixer) return nullptr;
  if (!mixer->s16_stereo) {
    message = "the mixer is not 16-bit stereo";
    return nullptr;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(soundfont, ec)) {
    message = "no sound font at " + soundfont;
    return nullptr;
  }
  return std::make_unique<SdlMusic>(data_dir, soundfont, mixer->rate, volume_percent);
}

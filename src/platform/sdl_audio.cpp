// Sound effects on SDL_mixer channels; music from one FluidSynth synthesizer
// fed into the mix by the mixer's music hook. The sound font is loaded once,
// so starting a piece only parses a MIDI file.
#include "platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/background_task.h"

namespace {

constexpr int kMixRate = 44100;
constexpr int kMixFrames = 1024;  // about 23 ms per mixer block
constexpr int kFirstChannels = 16;
// The same gain as the offline renderer of the asset tool, so that rendered
// pieces sound as in the game.
constexpr double kSynthGain = 0.6;

double CentibelsToGain(int cb) {
  return std::pow(10.0, cb / 2000.0);
}

class SdlSound : public SoundDevice {
 public:
  explicit SdlSound(int volume_percent) : volume_percent_(volume_percent) {}
  ~SdlSound() override {
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks_)
      if (c) Mix_FreeChunk(c);
  }

  bool Load(std::span<const SoundAsset> effects, std::string& message) {
    chunks_.assign(effects.size(), nullptr);
    for (size_t i = 0; i < effects.size(); ++i) {
      SDL_RWops* rw = SDL_RWFromConstMem(effects[i].wave, static_cast<int>(effects[i].size));
      chunks_[i] = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
      if (!chunks_[i]) {
        message = std::string("cannot load sound ") + effects[i].name + ": " + Mix_GetError();
        return false;
      }
    }
    return true;
  }

  void Play(int sound, int pan, int volume) override {
    if (sound < 0 || sound >= static_cast<int>(chunks_.size())) return;
    const MixLevels m = MixLevelsFor(pan, volume, volume_percent_);
    if (m.volume == 0) return;  // inaudible
    const int channel = FreeChannel();
    if (channel < 0) return;
    Mix_Volume(channel, m.volume);
    if (Mix_SetPanning(channel, m.left, m.right) == 0) Report("panning");
    if (Mix_PlayChannel(channel, chunks_[sound], 0) < 0) Report("playing a sound");
  }

 private:
  // A channel that plays nothing; when all are busy the mixer gets twice as
  // many, so a new play never cuts off a running one. Only this device starts
  // channels, so the one found stays free until it is used.
  int FreeChannel() {
    const int count = Mix_AllocateChannels(-1);
    for (int i = 0; i < count; ++i)
      if (!Mix_Playing(i)) return i;
    const int grown = Mix_AllocateChannels(std::max(kFirstChannels, 2 * count));
    if (grown <= count) {
      Report("adding mixer channels");
      return -1;
    }
    return count;
  }

  // One line on the first failure of each kind; the game goes on.
  void Report(const char* what) {
    if (reported_) return;
    reported_ = true;
    std::fprintf(stderr, "zandrok: sound: %s failed: %s\n", what, Mix_GetError());
  }

  std::vector<Mix_Chunk*> chunks_;
  int volume_percent_;
  bool reported_ = false;
};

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

StereoGains GainsForPanVolume(int pan, int volume) {
  volume = std::clamp(volume, -10000, 0);
  pan = std::clamp(pan, -10000, 10000);
  return {CentibelsToGain(volume - std::max(pan, 0)), CentibelsToGain(volume + std::min(pan, 0))};
}

MixLevels MixLevelsFor(int pan, int volume, int volume_percent) {
  const double scale = std::clamp(volume_percent, 0, 100) / 100.0;
  const StereoGains g = GainsForPanVolume(pan, volume);
  const double loudest = std::max(g.left, g.right);
  MixLevels m{static_cast<int>(std::lround(loudest * scale * MIX_MAX_VOLUME)), 0, 0};
  if (m.volume == 0) return m;
  m.left = static_cast<uint8_t>(std::lround(255 * g.left / loudest));
  m.right = static_cast<uint8_t>(std::lround(255 * g.right / loudest));
  return m;
}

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

// ---- Opening and closing ----------------------------------------------------------

std::unique_ptr<SoundDevice> OpenSdlSound(std::span<const SoundAsset> effects, std::string& message,
                                          int volume_percent) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    message = std::string("no audio device (") + SDL_GetError() + ")";
    return nullptr;
  }
  // Stereo 16-bit as asked; only the rate may differ from the request.
  if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, 2, kMixFrames, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
    message = std::string("cannot open the audio device (") + Mix_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  if (Mix_AllocateChannels(kFirstChannels) != kFirstChannels) {
    message = std::string("cannot set up mixer channels (") + Mix_GetError() + ")";
    CloseSdlAudio();
    return nullptr;
  }
  auto device = std::make_unique<SdlSound>(volume_percent);
  if (!device->Load(effects, message)) {
    device.reset();
    CloseSdlAudio();
    return nullptr;
  }
  return device;
}

std::unique_ptr<MusicDevice> OpenSdlMusic(const std::string& data_dir, const std::string& soundfont,
                                          std::string& message, int volume_percent) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
    message = "no audio device for music";
    return nullptr;
  }
  if (format != AUDIO_S16SYS || channels != 2) {
    message = "the mixer is not 16-bit stereo";
    return nullptr;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(soundfont, ec)) {
    message = "no sound font at " + soundfont;
    return nullptr;
  }
  return std::make_unique<SdlMusic>(data_dir, soundfont, rate, volume_percent);
}

void CloseSdlAudio() {
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerChannels() {
  return Mix_AllocateChannels(-1);
}
int SdlMixerChannelsPlaying() {
  return Mix_Playing(-1);
}

std::string SdlAudioDriverName() {
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "none";
}

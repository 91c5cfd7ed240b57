// Sound effects on SDL_mixer channels, the same on every system. The music
// device lives beside this file, one per system: FluidSynth on Linux, the
// system's own MIDI synthesizer on Windows.
#include "platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#ifdef __EMSCRIPTEN__
#include "platform/web_page.h"
#endif

namespace {

constexpr int kMixRate = 44100;
constexpr int kMixFrames = 1024;  // about 23 ms per mixer block
constexpr int kFirstChannels = 16;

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

  // The effects held in memory are decoded now; those that are files follow
  // when they are first played.
  bool Load(std::span<const SoundAsset> effects, std::string& message) {
    effects_ = effects;
    chunks_.assign(effects.size(), nullptr);
    failed_.assign(effects.size(), false);
    for (size_t i = 0; i < effects.size(); ++i) {
      if (!effects[i].wave) continue;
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
    Mix_Chunk* chunk = Chunk(sound);
    if (!chunk) return;
    const int channel = FreeChannel();
    if (channel < 0) return;
    Mix_Volume(channel, m.volume);
    if (Mix_SetPanning(channel, m.left, m.right) == 0) Report("panning");
    if (Mix_PlayChannel(channel, chunk, 0) < 0) Report("playing a sound");
  }

 private:
  // The decoded effect, read from its file the first time it is there.
  Mix_Chunk* Chunk(int sound) {
    if (chunks_[sound] || failed_[sound] || !effects_[sound].file) return chunks_[sound];
    SDL_RWops* rw = SDL_RWFromFile(effects_[sound].file, "rb");
    if (!rw) return nullptr;  // not there yet
    chunks_[sound] = Mix_LoadWAV_RW(rw, 1);
    if (!chunks_[sound]) {
      failed_[sound] = true;
      std::fprintf(stderr, "zandrok: sound: cannot load %s: %s\n", effects_[sound].file,
                   Mix_GetError());
    }
    return chunks_[sound];
  }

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

  std::span<const SoundAsset> effects_;
  std::vector<Mix_Chunk*> chunks_;
  std::vector<bool> failed_;  // a file that is there but holds no sound: said once
  int volume_percent_;
  bool reported_ = false;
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

// ---- Opening and closing ----------------------------------------------------------

namespace {

std::unique_ptr<SoundDevice> OpenMixer(std::span<const SoundAsset> effects, std::string& message,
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

}  // namespace

std::unique_ptr<SoundDevice> OpenSdlSound(std::span<const SoundAsset> effects,
                                          [[maybe_unused]] std::string& message,
                                          int volume_percent) {
#ifdef __EMSCRIPTEN__
  // A page sounds only after the player's first gesture, and opening the
  // browser's audio can hold up its start for most of a second: the mixer
  // opens with the first effect after that gesture.
  return HoldUntilGesture([effects, volume_percent](std::string& why) {
    return OpenMixer(effects, why, volume_percent);
  });
#else
  return OpenMixer(effects, message, volume_percent);
#endif
}

std::optional<MixerSpec> QueryMixer(std::string& message) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
    message = "no audio device for music";
    return std::nullopt;
  }
  return MixerSpec{rate, format == AUDIO_S16SYS && channels == 2};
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

// Music on Windows: SDL_mixer's native MIDI hands the files to the system's
// own MIDI synthesizer. It plays a piece once; the game starts it again by its
// own clock, as on Linux.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// mmsystem.h builds on windows.h's types (kept in this order by hand).
// clang-format off
#include <mmsystem.h>
// clang-format on

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>

#include "platform/files.h"
#include "platform/sdl_audio.h"

namespace {

class NativeMusic : public MusicDevice {
 public:
  NativeMusic(std::filesystem::path data_dir, int volume_percent) : data_dir_(std::move(data_dir)) {
    Mix_VolumeMusic(MIX_MAX_VOLUME * std::clamp(volume_percent, 0, 100) / 100);
  }
  ~NativeMusic() override { Stop(); }

  bool Play(const std::string& path) override {
    Stop();
    piece_ = Mix_LoadMUS(Utf8FromPath(data_dir_ / path).c_str());
    if (!piece_) return false;
    if (Mix_PlayMusic(piece_, 0) != 0) {
      Stop();
      return false;
    }
    return true;
  }

  // Halting first: the mixer must no longer play a piece that is freed.
  void Stop() override {
    if (!piece_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(piece_);
    piece_ = nullptr;
  }

 private:
  std::filesystem::path data_dir_;
  Mix_Music* piece_ = nullptr;
};

}  // namespace

std::unique_ptr<MusicDevice> OpenSdlMusic(const std::string& data_dir, const std::string&,
                                          std::string& message, int volume_percent) {
  if (!QueryMixer(message)) return nullptr;
  // SDL_mixer's player opens a MIDI stream for every piece and keeps quiet
  // when that fails, so without a MIDI output it would only fail again at
  // each piece; and Wine's winmm (8.0) leaves a stream that failed to open
  // in its table, so the second failed open crashes the game.
  if (midiOutGetNumDevs() == 0) {
    message = "no MIDI output device";
    return nullptr;
  }
  // Loads the MIDI player now rather than at the first piece.
  if ((Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) == 0) {
    message = std::string("no MIDI player (") + Mix_GetError() + ")";
    return nullptr;
  }
  return std::make_unique<NativeMusic>(PathFromUtf8(data_dir), volume_percent);
}

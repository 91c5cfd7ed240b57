// The cost of starting a piece of music on the real music device (the sound
// font is loaded once, so a start only swaps the MIDI player), and of the
// audio thread's work per mixer block. Without a sound card the benchmark
// runs on SDL's dummy driver, which still runs the mixer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_bank.h"
#include "platform/sdl_audio.h"

namespace {

const std::string kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct Devices {
  std::unique_ptr<SoundDevice> sound;
  std::unique_ptr<MusicDevice> music;
  std::string driver;
};

Devices OpenDevices(benchmark::State& state) {
  Devices d;
  std::string message;
  d.sound = OpenSdlSound(kSoundBank, message);
  if (!d.sound) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    d.sound = OpenSdlSound(kSoundBank, message);
  }
  d.driver = SdlAudioDriverName();
  if (d.sound) d.music = OpenSdlMusic(ZANDROK_TEST_DATA_DIR, kSoundFont, message);
  if (!d.music) state.SkipWithError(message.c_str());
  return d;
}

// StopMusic then PlayMusic of a level track, as a level start does.
void BM_PlayMusic(benchmark::State& state) {
  Devices d = OpenDevices(state);
  if (d.music) {
    for (auto _ : state) {
      d.music->Stop();
      benchmark::DoNotOptimize(d.music->Play("musik/freefall.mid"));
    }
    d.music->Stop();
  }
  state.SetLabel("driver " + d.driver);
  d.music.reset();
  d.sound.reset();
  CloseSdlAudio();
}
BENCHMARK(BM_PlayMusic)->Unit(benchmark::kMicrosecond);

// A start as the audio thread sees it: the player parses the file in the first
// block it renders after Play.
void BM_PlayAndFirstBlock(benchmark::State& state) {
  std::string message;
  auto synth = MidiSynth::Open(kSoundFont, 44100, message);
  if (!synth) {
    state.SkipWithError(message.c_str());
    return;
  }
  std::vector<int16_t> block(2 * 1024);
  const std::string path = std::string(ZANDROK_TEST_DATA_DIR) + "/musik/freefall.mid";
  for (auto _ : state) {
    synth->Play(path);
    synth->Render(block.data(), 1024);
  }
}
BENCHMARK(BM_PlayAndFirstBlock)->Unit(benchmark::kMicrosecond);

// One 1024-frame mixer block of the busy middle of a level track at 44.1 kHz
// (23 ms of sound): the music's share of the audio thread.
void BM_RenderMusicBlock(benchmark::State& state) {
  std::string message;
  auto synth = MidiSynth::Open(kSoundFont, 44100, message);
  if (!synth) {
    state.SkipWithError(message.c_str());
    return;
  }
  std::vector<int16_t> block(2 * 1024);
  synth->Play(std::string(ZANDROK_TEST_DATA_DIR) + "/musik/freefall.mid");
  // Into the first theme (about 30 s at 138 beats per minute, 480 ticks a beat).
  synth->Render(block.data(), 256);
  synth->Seek(70 * 480);
  for (int i = 0; i < 20; ++i) synth->Render(block.data(), 1024);
  for (auto _ : state) synth->Render(block.data(), 1024);
}
BENCHMARK(BM_RenderMusicBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

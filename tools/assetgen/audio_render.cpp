// Offline rendering: a FluidSynth player driven by the synthesizer's own
// sample clock, pulled block by block until the file has played out.
#include "audio_render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "audio_wave.h"

// Produces 16-bit samples for music or a sound effect, writes them as a WAVE file and prints their
// levels. Both command functions follow one path: obtain interleaved samples, hand them to
// WriteWaveToFile, then measure and print. Music comes from RenderMidi, effects from
// SynthesizeSound. RenderMidi and WriteWaveToFile report failure as false plus an error text,
// which the commands print to stderr before returning 1.
bool RenderMidi(const std::string& midi_file, const std::string& soundfont, int rate,
                std::vector<int16_t>& stereo, std::string& error) {
  for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid_set_log_function(level, nullptr, nullptr);
  // Checked before any FluidSynth object exists, so this early return has nothing to release.
  if (!fluid_is_midifile(midi_file.c_str())) {
    error = "not a MIDI file: " + midi_file;
    return false;
  }
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", rate);
  fluid_settings_setnum(settings, "synth.gain", kMusicSynthGain);
  // With sample timing the player advances only as audio is pulled from the synth, so the loop
  // below can run faster than real time.
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  fluid_player_t* player = nullptr;
  bool ok = false;
  if (fluid_synth_sfload(synth, soundfont.c_str(), 1) == FLUID_FAILED) {
    error = "cannot load sound font " + soundfont;
  } else if ((player = new_fluid_player(synth)) == nullptr ||
             fluid_player_add(player, midi_file.c_str()) != FLUID_OK ||
             fluid_player_play(player) != FLUID_OK) {
    error = "cannot play " + midi_file;
  } else {
    constexpr int kBlock = 512;
    int16_t block[2 * kBlock];
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
      // Both channels go into one buffer, left from offset 0 and right from offset 1, each with
      // stride 2, which gives interleaved frames.
      fluid_synth_write_s16(synth, kBlock, block, 0, 2, block, 1, 2);
      stereo.insert(stereo.end(), block, block + 2 * kBlock);
    }
    // Let the last notes and the reverb ring out for a second.
    for (int i = 0; i < rate / kBlock; ++i) {
      fluid_synth_write_s16(synth, kBlock, block, 0, 2, block, 1, 2);
      stereo.insert(stereo.end(), block, block + 2 * kBlock);
    }
    // The player reports the end only when its last voices have died away,
    // seconds after they fell silent: drop that inaudible stretch.
    size_t end = stereo.size();
    while (end > 0 && std::abs(stereo[end - 1]) < 4) --end;
    // end may fall in the middle of a frame, so it is rounded up to an even count, then a
    // twentieth of a second is kept after it. At 44100 Hz an end of 1001 becomes 1002 + 4410 =
    // 5412 samples, unless the buffer is shorter.
    stereo.resize(std::min(stereo.size(), (end + 1) / 2 * 2 + 2 * static_cast<size_t>(rate / 20)));
    ok = true;
  }
  // Released in reverse order of creation, since the player uses the synth and the synth uses the
  // settings. player is still null if the sound font failed to load.
  if (player) delete_fluid_player(player);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return ok;
}

Levels MeasureLevels(const std::vector<int16_t>& samples, int channels, int rate) {
  Levels l;
  if (samples.empty()) return l;
  // Silence has no finite logarithm, so it maps to -200, the same floor as the defaults in Levels.
  // An amplitude of 0.5 gives about -6 dB.
  auto db = [](double x) { return x > 0 ? 20 * std::log10(x) : -200.0; };
  double sum = 0, peak = 0;
  // One second counted in samples across all channels: 88200 for 44100 Hz stereo.
  const size_t window = static_cast<size_t>(rate) * channels;
  double window_sum = 0, loudest = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double v = samples[i] / 32768.0;
    peak = std::max(peak, std::fabs(v));
    sum += v * v;
    window_sum += v * v;
    if (samples[i] >= 32767 || samples[i] <= -32768) ++l.clipped;
    if ((i + 1) % window == 0 || i + 1 == samples.size()) {
      // The windows do not overlap, and the last may be short, so its energy is divided by its own
      // length. With a window of 4 and 6 samples, the divisors are 4 and 2.
      const size_t n = (i % window) + 1;
      loudest = std::max(loudest, window_sum / n);
      window_sum = 0;
    }
  }
  l.peak_dbfs = db(peak);
  l.rms_dbfs = db(std::sqrt(sum / samples.size()));
  l.loudest_second_rms_dbfs = db(std::sqrt(loudest));
  return l;
}

bool WriteWaveToFile(const std::string& path, int channels, int rate,
                     const std::vector<int16_t>& samples, std::string& error) {
  const std::vector<uint8_t> bytes = WaveFile(channels, rate, samples);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers opening and
  // writing.
  if (!out) error = "cannot write " + path;
  return static_cast<bool>(out);
}

namespace {

void PrintLevels(const char* what, double seconds, const Levels& l) {
  std::printf(
      "%s: %.3f s, peak %.1f dBFS, RMS %.1f dBFS, loudest second %.1f dBFS, %ld clipped samples\n",
      what, seconds, l.peak_dbfs, l.rms_dbfs, l.loudest_second_rms_dbfs, l.clipped);
}

}  // namespace

int RenderMusicCommand(const std::string& midi_file, const std::string& wav_file,
                       const std::string& soundfont) {
  constexpr int kRate = 44100;
  std::vector<int16_t> stereo;
  std::string error;
  // The short circuit skips writing when rendering fails, so error holds the message of the first
  // failure.
  if (!RenderMidi(midi_file, soundfont, kRate, stereo, error) ||
      !WriteWaveToFile(wav_file, 2, kRate, stereo, error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
  PrintLevels(wav_file.c_str(), stereo.size() / 2.0 / kRate, MeasureLevels(stereo, 2, kRate));
  return 0;
}

int RenderSoundCommand(const std::string& name, const std::string& wav_file) {
  const int index = SoundIndexByName(name);
  if (index < 0) {
    std::fprintf(stderr, "assetgen: no sound named %s\n", name.c_str());
    return 1;
  }
  const SoundFormat& f = kSoundFormats[index];
  const std::vector<int16_t> samples = SynthesizeSound(index);
  std::string error;
  if (!WriteWaveToFile(wav_file, f.channels, f.rate, samples, error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
  PrintLevels(wav_file.c_str(), samples.size() / static_cast<double>(f.channels) / f.rate,
              MeasureLevels(samples, f.channels, f.rate));
  return 0;
}

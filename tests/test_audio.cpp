// The generated sound effects and music files, and the SDL audio devices
// (under SDL's dummy driver: the mixer runs without a sound card).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "audio/sound_bank.h"
#include "platform/sdl_audio.h"

namespace {

const std::string kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const std::string kDataDir = ZANDROK_TEST_DATA_DIR;

uint32_t Le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// ---- Sound effects ------------------------------------------------------------------

struct WaveRow {
  const char* name;
  int channels, rate, data_bytes;
};
constexpr WaveRow kWaveRows[12] = {
    {"explgr.wav", 2, 24000, 62208},  {"explkl.wav", 2, 24000, 73728},
    {"explkl2.wav", 2, 24000, 78108}, {"explosion2.WAV", 2, 44100, 348316},
    {"laser.wav", 1, 22050, 10726},   {"levelbe.wav", 1, 22050, 134582},
    {"rakete3.wav", 1, 44100, 11588}, {"flaser.wav", 1, 22050, 14314},
    {"schild.wav", 1, 22050, 9280},   {"trieb.wav", 1, 22050, 4640},
    {"einsamm.wav", 1, 44100, 4176},  {"maser1.wav", 1, 22050, 28636},
};

TEST(SoundBank, EachWaveHasTheFormatOfItsRowAndSoundsCleanly) {
  for (int i = 0; i < 12; ++i) {
    const SoundAsset& s = kSoundBank[i];
    const WaveRow& row = kWaveRows[i];
    SCOPED_TRACE(row.name);
    EXPECT_STREQ(s.name, row.name);
    ASSERT_EQ(s.size, 44u + row.data_bytes);
    const uint8_t* w = s.wave;
    EXPECT_EQ(0, std::memcmp(w, "RIFF", 4));
    EXPECT_EQ(Le(w + 4, 4), s.size - 8);
    EXPECT_EQ(0, std::memcmp(w + 8, "WAVEfmt ", 8));
    EXPECT_EQ(Le(w + 16, 4), 16u);
    EXPECT_EQ(Le(w + 20, 2), 1u);  // PCM
    EXPECT_EQ(Le(w + 22, 2), uint32_t(row.channels));
    EXPECT_EQ(Le(w + 24, 4), uint32_t(row.rate));
    EXPECT_EQ(Le(w + 28, 4), uint32_t(row.rate * row.channels * 2));
    EXPECT_EQ(Le(w + 32, 2), uint32_t(row.channels * 2));
    EXPECT_EQ(Le(w + 34, 2), 16u);
    EXPECT_EQ(0, std::memcmp(w + 36, "data", 4));
    EXPECT_EQ(Le(w + 40, 4), uint32_t(row.data_bytes));

    // Audible, never at full scale, and silent at both ends (no clicks).
    const int count = row.data_bytes / 2;
    int peak = 0;
    for (int k = 0; k < count; ++k)
      peak = std::max(peak, std::abs(static_cast<int16_t>(Le(w + 44 + 2 * k, 2))));
    EXPECT_GT(peak, 32768 / 4);
    EXPECT_LT(peak, 32767);
    for (int c = 0; c < row.channels; ++c) {
      EXPECT_EQ(static_cast<int16_t>(Le(w + 44 + 2 * c, 2)), 0);
      EXPECT_EQ(static_cast<int16_t>(Le(w + 44 + 2 * (count - row.channels + c), 2)), 0);
    }
  }
}

// ---- Music files ----------------------------------------------------------------------

// What the tests need of a Standard MIDI File: its length by the tempo map and
// the last event, and the note-ons per channel with their times.
struct MidiSummary {
  bool ok = false;
  int division = 0;
  double seconds = 0;
  std::map<int, int> notes_per_channel;
  std::vector<double> note_on_seconds;
  std::vector<std::pair<long, int>> tempos;  // tick, microseconds per quarter

  double SecondsAt(long tick) const {
    double s = 0;
    long at = 0;
    int mpq = 500000;
    for (const auto& [t, m] : tempos) {
      if (t >= tick) break;
      s += double(t - at) * mpq / 1e6 / division;
      at = t;
      mpq = m;
    }
    return s + double(tick - at) * mpq / 1e6 / division;
  }
};

MidiSummary ReadMidi(const std::string& path) {
  MidiSummary m;
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), {});
  auto be = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | d.at(at + i);
    return v;
  };
  if (d.size() < 14 || std::memcmp(d.data(), "MThd", 4) != 0) return m;
  const int tracks = be(10, 2);
  m.division = be(12, 2);
  size_t pos = 8 + be(4, 4);
  long last_tick = 0;
  std::vector<std::pair<long, int>> note_ticks;
  for (int t = 0; t < tracks; ++t) {
    if (std::memcmp(&d.at(pos), "MTrk", 4) != 0) return m;
    const size_t end = pos + 8 + be(pos + 4, 4);
    pos += 8;
    long tick = 0;
    uint8_t status = 0;
    auto varlen = [&] {
      uint32_t v = 0;
      uint8_t b;
      do v = (v << 7) | ((b = d.at(pos++)) & 0x7F);
      while (b & 0x80);
      return v;
    };
    while (pos < end) {
      tick += varlen();
      if (d.at(pos) == 0xFF) {
        const uint8_t type = d.at(pos + 1);
        pos += 2;
        const uint32_t len = varlen();
        if (type == 0x51) m.tempos.push_back({tick, int(be(pos, 3))});
        pos += len;
      } else if (d.at(pos) == 0xF0 || d.at(pos) == 0xF7) {
        ++pos;
        pos += varlen();
      } else {
        if (d.at(pos) & 0x80) status = d.at(pos++);
        const int kind = status >> 4;
        if (kind == 0x9 && d.at(pos + 1) > 0) {
          ++m.notes_per_channel[status & 15];
          note_ticks.push_back({tick, status & 15});
        }
        pos += (kind == 0xC || kind == 0xD) ? 1 : 2;
      }
      last_tick = std::max(last_tick, tick);
    }
    pos = end;
  }
  std::sort(m.tempos.begin(), m.tempos.end());
  m.seconds = m.SecondsAt(last_tick);
  for (const auto& [tick, channel] : note_ticks) m.note_on_seconds.push_back(m.SecondsAt(tick));
  std::sort(m.note_on_seconds.begin(), m.note_on_seconds.end());
  m.ok = true;
  return m;
}

struct Piece {
  const char* file;
  double seconds;  // 0: free length
};
constexpr Piece kPieces[] = {
    {"wallsof.mid", 0},   {"2k.mid", 0},    {"freefall.mid", 310}, {"flatbeat.mid", 200},
    {"outlook.mid", 176}, {"pan.mid", 292}, {"running.mid", 210},
};

TEST(Music, LevelTracksLastTheirTableLengths) {
  for (const Piece& p : kPieces) {
    SCOPED_TRACE(p.file);
    const MidiSummary m = ReadMidi(kDataDir + "/musik/" + p.file);
    ASSERT_TRUE(m.ok);
    if (p.seconds > 0)
      EXPECT_NEAR(m.seconds, p.seconds, 1.0);
    else
      EXPECT_GT(m.seconds, 30.0);
  }
}

// Drums, bass, harmony and melody all play, and no stretch of a piece is
// without new notes for long.
TEST(Music, EveryPieceHasAllVoicesAndNoLongSilence) {
  for (const Piece& p : kPieces) {
    SCOPED_TRACE(p.file);
    MidiSummary m = ReadMidi(kDataDir + "/musik/" + p.file);
    ASSERT_TRUE(m.ok);
    EXPECT_GT(m.notes_per_channel[9], 100) << "drums";
    for (int channel = 0; channel <= 5; ++channel)
      EXPECT_GT(m.notes_per_channel[channel], 10) << "channel " << channel;
    ASSERT_FALSE(m.note_on_seconds.empty());
    double gap = m.note_on_seconds.front();
    for (size_t i = 1; i < m.note_on_seconds.size(); ++i)
      gap = std::max(gap, m.note_on_seconds[i] - m.note_on_seconds[i - 1]);
    EXPECT_LT(gap, 3.0);
  }
}

#ifndef _WIN32  // FluidSynth is the music engine of the Linux build only
// A stretch from the busy middle of each piece, rendered by the music engine
// itself: clearly audible and never clipped.
TEST(Music, RenderedMiddleOfEachPieceIsAudibleAndUnclipped) {
  constexpr int kRate = 22050;
  std::string message;
  auto synth = MidiSynth::Open(kSoundFont, kRate, message);
  ASSERT_TRUE(synth) << message;
  std::vector<int16_t> block(2 * 3 * kRate);
  for (const Piece& p : kPieces) {
    SCOPED_TRACE(p.file);
    const std::string path = kDataDir + "/musik/" + p.file;
    const MidiSummary m = ReadMidi(path);
    ASSERT_TRUE(synth->Play(path));
    synth->Render(block.data(), 256);  // the player loads the file
    // 45% into the piece, in ticks (the pieces keep one tempo).
    const double at = 0.45 * m.seconds;
    ASSERT_TRUE(synth->Seek(int(at * 1e6 / m.tempos.front().second * m.division)));
    synth->Render(block.data(), kRate / 2);  // notes of the jump settle
    synth->Render(block.data(), 3 * kRate);
    EXPECT_TRUE(synth->Playing());
    double sum = 0;
    int peak = 0;
    for (int16_t s : block) {
      sum += double(s) * s;
      peak = std::max(peak, std::abs(int(s)));
    }
    const double rms_db = 20 * std::log10(std::sqrt(sum / block.size()) / 32768 + 1e-12);
    EXPECT_GT(rms_db, -35.0);
    EXPECT_LT(peak, 32767);
  }
  // Stop ends every note (the reverb rings out within a second); a missing
  // file plays nothing.
  synth->Stop();
  EXPECT_FALSE(synth->Playing());
  synth->Render(block.data(), kRate);
  EXPECT_FALSE(synth->Play(kDataDir + "/musik/none.mid"));
  synth->Render(block.data(), kRate / 2);
  int peak = 0;
  for (int i = 0; i < kRate; ++i) peak = std::max(peak, std::abs(int(block[i])));
  EXPECT_LT(peak, 8);
}

#endif

// ---- The SDL devices --------------------------------------------------------------------

TEST(SdlAudio, PanAndVolumeBecomeChannelGains) {
  struct Case {
    int pan, volume;
    double left_db, right_db;
  };
  const Case cases[] = {
      {0, 0, 0, 0},        {0, -1000, -10, -10}, {600, 0, -6, 0},
      {-300, 0, 0, -3},    {-300, -500, -5, -8}, {1200, -700, -19, -7},
      {20000, 0, -100, 0}, {0, 500, 0, 0},       {0, -20000, -100, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pan " << c.pan << " volume " << c.volume);
    const StereoGains g = GainsForPanVolume(c.pan, c.volume);
    EXPECT_NEAR(g.left, std::pow(10.0, c.left_db / 20), 1e-9);
    EXPECT_NEAR(g.right, std::pow(10.0, c.right_db / 20), 1e-9);
  }
}

// The player's effects volume scales what the mixer is told; 100 keeps the
// game's own levels (full channel volume for a centred play at 0 cB).
TEST(SdlAudio, EffectsVolumeScalesTheMixLevels) {
  struct Case {
    int pan, volume, percent;
    int mix_volume, left, right;
  };
  const Case cases[] = {
      {0, 0, 100, 128, 255, 255},   {0, -1000, 100, 40, 255, 255}, {-300, -500, 100, 72, 255, 181},
      {600, 0, 100, 128, 128, 255}, {0, 0, 50, 64, 255, 255},      {0, -1000, 50, 20, 255, 255},
      {0, 0, 0, 0, 0, 0},           {600, -700, 0, 0, 0, 0},       {0, 0, 250, 128, 255, 255},
      {0, 0, -5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "pan " << c.pan << " volume " << c.volume << " at " << c.percent << "%");
    const MixLevels m = MixLevelsFor(c.pan, c.volume, c.percent);
    EXPECT_EQ(m.volume, c.mix_volume);
    EXPECT_EQ(m.left, c.left);
    EXPECT_EQ(m.right, c.right);
  }
}

#ifndef _WIN32
// The music volume scales the synthesizer's output: 0 is silence, 50 half of
// what 100 (the game's own level) gives.
TEST(Music, VolumeScalesTheRenderedMusic) {
  constexpr int kRate = 22050;
  // A synthesizer of its own for each volume: no reverb rings over.
  auto rms_at = [&](int percent) {
    std::string message;
    auto synth = MidiSynth::Open(kSoundFont, kRate, message);
    EXPECT_TRUE(synth) << message;
    if (!synth) return -1.0;
    synth->SetVolume(percent);
    EXPECT_TRUE(synth->Play(kDataDir + "/musik/wallsof.mid"));
    std::vector<int16_t> block(2 * 2 * kRate);
    synth->Render(block.data(), 2 * kRate);
    double sum = 0;
    for (int16_t s : block) sum += double(s) * s;
    return std::sqrt(sum / block.size());
  };
  const double full = rms_at(100);
  EXPECT_GT(full, 100.0);
  EXPECT_NEAR(rms_at(50) / full, 0.5, 0.02);
  EXPECT_EQ(rms_at(0), 0.0);
}
#endif

TEST(SdlAudio, OverlappingPlaysGrowTheChannelsAndMusicNeedsAMixer) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string message;
  auto sound = OpenSdlSound(kSoundBank, message);
  ASSERT_TRUE(sound) << message;
  {
    // 20 copies of the 2-second explosion: none cuts off another.
    for (int i = 0; i < 20; ++i) sound->Play(3, (i - 10) * 100, -200);
    EXPECT_EQ(SdlMixerChannelsPlaying(), 20);
    EXPECT_GE(SdlMixerChannels(), 20);
    sound->Play(-1, 0, 0);  // no such sound: nothing
    sound->Play(12, 0, 0);
    EXPECT_EQ(SdlMixerChannelsPlaying(), 20);
  }
  sound.reset();
  CloseSdlAudio();

  // Without an open mixer there is no music device, and it says why.
  std::string why;
  EXPECT_FALSE(OpenSdlMusic(kDataDir, kSoundFont, why));
  EXPECT_FALSE(why.empty());
}

#ifndef _WIN32
TEST(SdlAudio, FluidSynthMusicNeedsItsFontAndStartsByPath) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string message;
  auto sound = OpenSdlSound(kSoundBank, message);
  ASSERT_TRUE(sound) << message;
  {
    std::string why;
    EXPECT_FALSE(OpenSdlMusic(kDataDir, "/nonexistent/font.sf2", why));
    EXPECT_NE(why.find("font.sf2"), std::string::npos);

    auto music = OpenSdlMusic(kDataDir, kSoundFont, message);
    ASSERT_TRUE(music) << message;
    EXPECT_TRUE(music->Play("musik/freefall.mid"));
    music->Stop();
    EXPECT_TRUE(music->Play("musik/wallsof.mid"));
    EXPECT_FALSE(music->Play("musik/missing.mid"));
    music->Stop();
  }
  sound.reset();
  CloseSdlAudio();
}
#else
// Windows: the system's MIDI player, piece after piece, or no music at all
// where there is no MIDI output (as under Wine without a sequencer, whose
// winmm crashed on the second piece that found none).
TEST(SdlAudio, NativeMusicPlaysPieceAfterPieceOrSaysThereIsNoMidiOutput) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string message;
  auto sound = OpenSdlSound(kSoundBank, message);
  ASSERT_TRUE(sound) << message;
  {
    auto music = OpenSdlMusic(kDataDir, "", message);
    if (music) {
      // Every piece in turn, twice over, as the game starts them.
      for (int round = 0; round < 2; ++round)
        for (const auto& piece : std::filesystem::directory_iterator(kDataDir + "/musik")) {
          SCOPED_TRACE(piece.path().string());
          EXPECT_TRUE(music->Play("musik/" + piece.path().filename().string()));
          music->Stop();
        }
      EXPECT_FALSE(music->Play("musik/missing.mid"));
      music->Stop();
    } else {
      EXPECT_EQ(message, "no MIDI output device");
    }
  }
  sound.reset();
  CloseSdlAudio();
}
#endif

}  // namespace

// Sound effect synthesis: filtered noise for explosions, thrust and clicks,
// band-limited oscillators and FM for lasers, hums and the level jingle. Every
// sound is made in floating point per channel, scaled to its peak level,
// faded in and out over a few milliseconds (no clicks) and rounded to 16 bits.
#include "audio_wave.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

using Channel = std::vector<double>;
using Channels = std::vector<Channel>;

// Fixed-seed white noise in -1..1 (xorshift64*).
class Noise {
 public:
  explicit Noise(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  double Next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    const uint64_t r = s_ * 0x2545F4914F6CDD1DULL;
    return static_cast<double>(r >> 11) / static_cast<double>(1ULL << 52) - 1.0;
  }
  double Uniform() { return 0.5 * (Next() + 1.0); }

 private:
  uint64_t s_;
};

// Chamberlin state-variable filter; cutoff may change every sample.
class Svf {
 public:
  Svf(int rate, double q) : rate_(rate), damp_(1.0 / q) {}
  void Run(double x, double cutoff) {
    const double f = 2.0 * std::sin(kPi * std::min(cutoff, rate_ / 6.5) / rate_);
    low += f * band;
    const double high = x - low - damp_ * band;
    band += f * high;
  }
  double low = 0, band = 0;

 private:
  double rate_, damp_;
};

// Exponential glide from a to b as t runs 0..1.
double Glide(double a, double b, double t) {
  return a * std::pow(b / a, std::clamp(t, 0.0, 1.0));
}

// A band-limited sawtooth (all harmonics) or square (odd harmonics) from its phase.
double Additive(double phase, double freq, int rate, bool odd_only) {
  double s = 0;
  const int step = odd_only ? 2 : 1;
  for (int k = 1; k * freq < 0.45 * rate && k <= 24; k += step) s += std::sin(k * phase) / k;
  return s;
}

Channels Make(int channels, int frames) {
  return Channels(channels, Channel(frames, 0.0));
}

// ---- Explosions ---------------------------------------------------------------

struct Blast {
  uint64_t seed;
  double cutoff_start, cutoff_end;  // noise low-pass sweep (Hz)
  double decay;                     // time constant of the noise body (s)
  double thump_hz, thump_amount;    // the falling sine punch at the start
  double rumble_amount;             // slow low rumble under the body
  double crackle;                   // sparse debris clicks per second
  double second_burst;              // time of a second, smaller burst (0 = none)
};

Channels Explosion(const SoundFormat& f, const Blast& b) {
  const int frames = f.data_bytes / (2 * f.channels);
  Channels out = Make(f.channels, frames);
  Noise shared(b.seed);
  std::vector<double> common(frames);
  for (double& v : common) v = shared.Next();
  for (int c = 0; c < f.channels; ++c) {
    Noise own(b.seed * 31 + c + 7), debris(b.seed * 77 + c);
    Svf body(f.rate, 0.9), rumble(f.rate, 1.4), crack(f.rate, 2.0), soften(f.rate, 0.7);
    double thump_phase = 0;
    for (int i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / f.rate;
      const double pos = static_cast<double>(i) / frames;
      // Mostly shared noise, some per channel: wide but centred.
      const double n = 0.75 * common[i] + 0.25 * own.Next();
      const double attack = std::min(1.0, t / 0.004);
      // Exponential decay, bent to reach zero at the end of the sound.
      double env = attack * std::exp(-t / b.decay) * (1.0 - pos * pos);
      if (b.second_burst > 0 && t > b.second_burst)
        env += 0.55 * std::exp(-(t - b.second_burst) / (0.8 * b.decay)) *
               std::min(1.0, (t - b.second_burst) / 0.01);
      body.Run(n, Glide(b.cutoff_start, b.cutoff_end, pos));
      rumble.Run(n, 90.0);
      double s = body.low * env;
      s += b.rumble_amount * rumble.low * 3.0 * attack * std::exp(-t / (2.2 * b.decay));
      // The punch: a sine falling an octave and a half in 120 ms.
      const double thump_f = b.thump_hz * std::pow(0.35, std::min(t / 0.12, 1.0));
      thump_phase += kTwoPi * thump_f / f.rate;
      s += b.thump_amount * std::sin(thump_phase) * attack * std::exp(-t / 0.09);
      // Debris: rare impulses through a resonant band.
      const double impulse = debris.Uniform() < b.crackle / f.rate
                                 ? debris.Next() * 6.0 * std::exp(-t / (1.5 * b.decay))
                                 : 0.0;
      crack.Run(impulse, 2500.0 - 1500.0 * pos);
      soften.Run(crack.band, 3000.0);
      s += 1.5 * soften.low;
      out[c][i] = s;
    }
  }
  return out;
}

// ---- Lasers and hum -----------------------------------------------------------

// Side guns: a bright square "pew" falling from 1900 to 320 Hz.
Channels Laser(const SoundFormat& f) {
  const int frames = f.data_bytes / 2;
  Channels out = Make(1, frames);
  Noise noise(5);
  double phase = 0;
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / f.rate;
    const double freq = Glide(1900, 320, t / 0.2);
    phase += kTwoPi * freq / f.rate;
    const double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.07);
    out[0][i] = env * (Additive(phase, freq, f.rate, true) + 0.08 * noise.Next());
  }
  return out;
}

// Main gun: two detuned saws and a sub sine diving from 1300 to 90 Hz, with a
// fast tremolo that makes it crackle like a charged beam.
Channels MainGun(const SoundFormat& f) {
  const int frames = f.data_bytes / 2;
  Channels out = Make(1, frames);
  Svf tone(f.rate, 1.8);
  double p1 = 0, p2 = 0, p3 = 0;
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / f.rate;
    const double freq = Glide(1300, 90, t / 0.45);
    p1 += kTwoPi * freq / f.rate;
    p2 += kTwoPi * freq * 1.013 / f.rate;
    p3 += kTwoPi * freq * 0.5 / f.rate;
    const double raw = Additive(p1, freq, f.rate, false) +
                       Additive(p2, freq * 1.013, f.rate, false) + 0.9 * std::sin(p3);
    tone.Run(raw, Glide(6000, 400, t / 0.6));
    const double tremolo = 0.85 + 0.15 * std::sin(kTwoPi * 34 * t);
    const double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.3);
    out[0][i] = env * tremolo * tone.low;
  }
  return out;
}

// Enemy laser: an FM zap that rises, then falls, with a wide vibrato.
Channels EnemyLaser(const SoundFormat& f) {
  const int frames = f.data_bytes / 2;
  Channels out = Make(1, frames);
  double pc = 0, pm = 0;
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / f.rate;
    const double pos = static_cast<double>(i) / frames;
    const double base =
        pos < 0.15 ? Glide(600, 1100, pos / 0.15) : Glide(1100, 220, (pos - 0.15) / 0.85);
    const double freq = base * (1.0 + 0.06 * std::sin(kTwoPi * 38 * t));
    pm += kTwoPi * freq * 1.5 / f.rate;
    const double index = 3.5 * std::exp(-t / 0.12) + 0.6;
    pc += kTwoPi * freq / f.rate;
    const double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.11);
    out[0][i] = env * std::sin(pc + index * std::sin(pm));
  }
  return out;
}

// Shield: a soft electric hum that swells in and out, so that the copies which
// overlap while the shield stays up blend into one steady drone.
Channels ShieldHum(const SoundFormat& f) {
  const int frames = f.data_bytes / 2;
  Channels out = Make(1, frames);
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / f.rate;
    const double pos = static_cast<double>(i) / frames;
    const double swell = std::pow(std::sin(kPi * pos), 2);
    const double hum = std::sin(kTwoPi * 110 * t) + 0.6 * std::sin(kTwoPi * 220.7 * t) +
                       0.35 * std::sin(kTwoPi * 331 * t) + 0.25 * std::sin(kTwoPi * 113 * t);
    const double shimmer =
        0.12 * std::sin(kTwoPi * 1760 * t) * (0.5 + 0.5 * std::sin(kTwoPi * 25 * t));
    out[0][i] = swell * (hum * (0.8 + 0.2 * std::sin(kTwoPi * 25 * t)) + shimmer);
  }
  return out;
}

// Thruster: a short band-passed noise puff over a low rumble.
Channels ThrustPuff(const SoundFormat& f) {
  const int frames = f.data_bytes / 2;
  Channels out = Make(1, frames);
  Noise noise(17);
  Svf band(f.rate, 1.2), low(f.rate, 0.8);
  for (int i = 0; i < frames; ++i) {
    const double pos = static_cast<double>(i) / frames;
    const double n = noise.Next();
    band.Run(n, Glide(900, 450, pos));
    low.Run(n, 160);
    out[0][i] = std::pow(std::sin(kPi * pos), 1.5) * (band.band + 1.5 * low.low);
  }
  return out;
}

// ---- Small signals --------------------------------------------------------------

// Pickup: two quick bright tones a fifth apart.
Channels PickupBlip(const SoundFormat& f) {
  const int frames = f.data_bytes / 2;
  Channels out = Make(1, frames);
  const double split = 0.45 * frames;
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / f.rate;
    const bool second = i >= split;
    const double freq = second ? 1975.5 : 1318.5;
    const double local = second ? (i - split) / f.rate : t;
    const double env = std::min(1.0, local / 0.0015) * std::exp(-local / (second ? 0.02 : 0.03));
    out[0][i] = env * (std::sin(kTwoPi * freq * t) + 0.25 * std::sin(kTwoPi * 2 * freq * t));
  }
  return out;
}

// Menu cursor: a tick followed by a short rising whoosh, like a tiny rocket.
Channels RocketClick(const SoundFormat& f) {
  const int frames = f.data_bytes / 2;
  Channels out = Make(1, frames);
  Noise noise(23);
  Svf band(f.rate, 3.0);
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / f.rate;
    const double pos = static_cast<double>(i) / frames;
    band.Run(noise.Next(), Glide(500, 5200, pos));
    const double whoosh = band.band * std::sin(kPi * std::pow(pos, 0.7)) * 0.9;
    const double click = std::sin(kTwoPi * 2100 * t) * std::exp(-t / 0.004);
    out[0][i] = whoosh + click;
  }
  return out;
}

// ---- Level start jingle ---------------------------------------------------------

// A bell-like FM voice with a soft saw body.
double JingleVoice(double t, double freq, double len) {
  if (t < 0) return 0;
  const double attack = std::min(1.0, t / 0.006);
  const double release = t > len ? std::exp(-(t - len) / 0.08) : 1.0;
  const double bell =
      std::sin(kTwoPi * freq * t + 1.8 * std::exp(-t / 0.25) * std::sin(kTwoPi * 3.5 * freq * t));
  const double body = std::sin(kTwoPi * freq * 1.003 * t) +
                      0.4 * std::sin(kTwoPi * 2.0 * freq * t) +
                      0.2 * std::sin(kTwoPi * 3.0 * freq * t);
  return attack * release * (0.6 * bell * std::exp(-t / 0.6) + 0.35 * body * std::exp(-t / 1.4));
}

// An ascending D-major call (D A D F# A) landing on a held chord with a bass
// note and an echo: "get ready".
Channels LevelJingle(const SoundFormat& f) {
  const int frames = f.data_bytes / 2;
  Channels out = Make(1, frames);
  auto midi = [](int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); };
  struct Tone {
    double at, len;
    int key;
    double gain;
  };
  const Tone tones[] = {
      {0.00, 0.12, 62, 0.8}, {0.13, 0.12, 69, 0.8}, {0.26, 0.12, 74, 0.85}, {0.39, 0.12, 78, 0.9},
      {0.52, 0.30, 81, 1.0}, {0.90, 1.60, 74, 0.6}, {0.90, 1.60, 78, 0.55}, {0.90, 1.60, 81, 0.55},
      {0.90, 1.60, 86, 0.7}, {0.90, 1.70, 50, 0.8}, {0.90, 1.70, 38, 0.6},
  };
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / f.rate;
    double s = 0;
    for (const Tone& tone : tones)
      s += tone.gain * JingleVoice(t - tone.at, midi(tone.key), tone.len);
    out[0][i] = s;
  }
  // Echo: 0.21 s, fed back at a third.
  const int delay = static_cast<int>(0.21 * f.rate);
  for (int i = delay; i < frames; ++i) out[0][i] += 0.33 * out[0][i - delay];
  return out;
}

// ---- Finishing --------------------------------------------------------------------

double MaxAbs(const Channels& ch) {
  double max_abs = 1e-9;
  for (const Channel& c : ch)
    for (double v : c) max_abs = std::max(max_abs, std::fabs(v));
  return max_abs;
}

// Soft saturation: rounds off the rare peaks of noisy sounds so that their
// body can be louder at the same peak level (and adds some grit).
Channels Saturate(Channels ch, double drive) {
  const double max_abs = MaxAbs(ch);
  for (Channel& c : ch)
    for (double& v : c) v = std::tanh(drive * v / max_abs) / std::tanh(drive);
  return ch;
}

// Scales to the given peak, fades the ends and rounds to interleaved 16 bits.
std::vector<int16_t> Finish(Channels ch, double peak, double fade_in_s, double fade_out_s,
                            int rate) {
  const double max_abs = MaxAbs(ch);
  const int frames = static_cast<int>(ch[0].size());
  const int fade_in = std::max(1, static_cast<int>(fade_in_s * rate));
  const int fade_out = std::max(1, static_cast<int>(fade_out_s * rate));
  std::vector<int16_t> samples;
  samples.reserve(frames * ch.size());
  for (int i = 0; i < frames; ++i) {
    double g = peak / max_abs;
    if (i < fade_in) g *= static_cast<double>(i) / fade_in;
    if (frames - 1 - i < fade_out) g *= static_cast<double>(frames - 1 - i) / fade_out;
    for (const Channel& c : ch) {
      const double v = std::clamp(std::round(c[i] * g * 32767.0), -32767.0, 32767.0);
      samples.push_back(static_cast<int16_t>(v));
    }
  }
  return samples;
}

void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

}  // namespace

std::vector<uint8_t> WaveFile(int channels, int rate, const std::vector<int16_t>& samples) {
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> v;
  v.reserve(44 + data_bytes);
  v.insert(v.end(), {'R', 'I', 'F', 'F'});
  Put32(v, 36 + data_bytes);
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(v, 16);
  Put16(v, 1);  // PCM
  Put16(v, channels);
  Put32(v, rate);
  Put32(v, rate * channels * 2);
  Put16(v, channels * 2);
  Put16(v, 16);
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  Put32(v, data_bytes);
  for (int16_t s : samples) Put16(v, static_cast<uint16_t>(s));
  return v;
}

std::vector<int16_t> SynthesizeSound(int index) {
  const SoundFormat& f = kSoundFormats.at(index);
  // Peaks: every sound leaves headroom, because the mixer adds the music and
  // other sounds on top (a menu select starts an explosion together with the
  // level jingle and music). The saturated explosions are still the loudest
  // by far. The sounds that repeat while a key is held (shield every 80 ms,
  // thrust every 40 ms) overlap in two or three copies and are quieter still.
  switch (index) {
    case 0:  // explgr: the large explosion, deep and punchy
      return Finish(Saturate(Explosion(f, {101, 1800, 140, 0.22, 110, 1.2, 0.8, 60, 0}), 3.0), 0.6,
                    0.001, 0.03, f.rate);
    case 1:  // explkl: small explosion
      return Finish(Saturate(Explosion(f, {202, 3200, 380, 0.2, 150, 0.5, 0.3, 40, 0}), 3.0), 0.56,
                    0.001, 0.04, f.rate);
    case 2:  // explkl2: small explosion, a darker variant with more debris
      return Finish(Saturate(Explosion(f, {303, 2400, 300, 0.22, 130, 0.6, 0.35, 80, 0}), 3.0),
                    0.56, 0.001, 0.04, f.rate);
    case 3:  // explosion2: the huge one, with a second burst and a long rumble
      return Finish(Saturate(Explosion(f, {404, 1500, 70, 0.6, 90, 1.5, 1.2, 70, 0.28}), 3.0), 0.7,
                    0.001, 0.08, f.rate);
    case 4:
      return Finish(Laser(f), 0.7, 0.001, 0.015, f.rate);
    case 5:
      return Finish(LevelJingle(f), 0.6, 0.002, 0.25, f.rate);
    case 6:
      return Finish(RocketClick(f), 0.6, 0.0005, 0.01, f.rate);
    case 7:
      return Finish(EnemyLaser(f), 0.65, 0.001, 0.02, f.rate);
    case 8:
      return Finish(ShieldHum(f), 0.35, 0.002, 0.005, f.rate);
    case 9:
      return Finish(ThrustPuff(f), 0.4, 0.002, 0.005, f.rate);
    case 10:
      return Finish(PickupBlip(f), 0.6, 0.0005, 0.004, f.rate);
    case 11:
      return Finish(Saturate(MainGun(f), 1.5), 0.7, 0.001, 0.03, f.rate);
  }
  return {};
}

int SoundIndexByName(const std::string& name) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (int i = 0; i < static_cast<int>(kSoundFormats.size()); ++i)
    if (lower(kSoundFormats[i].name) == lower(name)) return i;
  return -1;
}

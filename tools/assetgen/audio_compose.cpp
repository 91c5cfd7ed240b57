// Procedural composition. Each piece has a style row: key, scale, tempo, General
// MIDI instruments, a drum groove, a bass line, chord progressions (one chord
// per bar, as scale degrees) and two hand-written one-bar motifs. The form is an
// intro, a repeated core of themes, breaks, build-ups and solos, and an outro;
// it is filled with whole bars so that the piece lasts exactly its length (the
// tempo is nudged to fit). Melodies are the motifs placed on each bar's chord,
// varied by sequence, inversion, ornament and cadence, with strong beats
// snapped to chord tones and the register kept by voice leading.
#include "audio_compose.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kStep = kTicksPerQuarter / 4;  // a sixteenth
constexpr int kBar = 16 * kStep;             // 4/4

enum Channel { kLead = 0, kCounter = 1, kPad = 2, kArp = 3, kBass = 4, kExtra = 5, kDrums = 9 };

enum class Part { Intro, ThemeA, ThemeB, Break, Build, Solo, Outro, Fanfare };
enum class Beat { FourFloor, Breakbeat, HalfTime, Drive, March, Soft };
enum class BassLine { Pulse8, Drive16, Syncopated, Funk, Octaves };
enum class ExtraRole { Strings, Stabs, Timpani };

struct MotifNote {
  int at, len, step;  // sixteenths from the bar start, sixteenths, scale steps above the chord root
};
using Motif = std::vector<MotifNote>;

struct Section {
  Part part;
  int bars;
};

struct Style {
  const char* title;
  double bpm;  // approximate: nudged so whole bars fill the length
  int tonic;   // MIDI key of the tonic in the melody register
  std::array<int, 7> scale;
  int lead, counter, pad, arp, bass, extra;  // General MIDI programs, counted from 0
  Beat beat;
  BassLine bass_line;
  ExtraRole extra_role;
  std::vector<int> prog_a, prog_b, prog_break;  // chord roots (scale degrees), one per bar
  Motif motif_a, motif_b;
  std::vector<int> arp_pattern;  // indices into the chord tones from low to high
  int arp_step;                  // sixteenths per arpeggio note
  std::vector<Section> head, core;
  int outro_bars;
  uint64_t seed;
  int level = 100;  // percent of the usual channel volumes
};

constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kDorian = {0, 2, 3, 5, 7, 9, 10};
constexpr std::array<int, 7> kHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};

using P = Part;

// One row per piece, in the order of kPieces. Fields: title, tempo, tonic,
// scale; programs of lead, counter, pad, arpeggio, bass, extra; groove, bass
// line, extra role; progressions A, B, break; motifs A, B; arpeggio pattern and
// step; head and core of the form, outro bars, seed, level.
// clang-format off
const std::array<Style, 7> kStyles = {{
    // Menu: slow and atmospheric in F minor; ocarina over sweeping pads and a choir.
    {"Walls of Zandrok", 76, 65, kMinor, 79, 52, 95, 98, 38, 99,
     Beat::Soft, BassLine::Octaves, ExtraRole::Strings,
     {0, 5, 3, 4}, {5, 2, 6, 0}, {3, 0, 3, 4},
     {{0, 8, 4}, {8, 4, 3}, {12, 4, 2}},
     {{0, 4, 0}, {4, 4, 2}, {8, 6, 4}, {14, 2, 3}},
     {0, 2, 1, 3, 2, 4, 3, 5}, 2,
     {{P::Intro, 8}}, {{P::ThemeA, 8}, {P::ThemeB, 8}, {P::Break, 8}, {P::ThemeA, 8}}, 4, 11},
    // Name entry: a triumphant march in B flat major with trumpet, horns and timpani.
    {"Hall of Fame", 120, 70, kMajor, 56, 60, 48, 61, 38, 47,
     Beat::March, BassLine::Pulse8, ExtraRole::Timpani,
     {0, 3, 4, 0}, {5, 3, 0, 4}, {3, 4, 3, 4},
     {{0, 2, 0}, {2, 1, 0}, {3, 1, 0}, {4, 4, 4}, {8, 2, 2}, {10, 2, 4}, {12, 4, 7}},
     {{0, 6, 7}, {6, 2, 6}, {8, 4, 4}, {12, 4, 2}},
     {0, 1, 2, 3}, 4,
     {{P::Fanfare, 4}}, {{P::ThemeA, 8}, {P::ThemeB, 8}, {P::ThemeA, 8}}, 4, 22, 80},
    // Freefall: driving trance in E minor, saw lead, offbeat octave bass.
    {"Freefall", 138, 64, kMinor, 81, 80, 89, 80, 38, 50,
     Beat::FourFloor, BassLine::Pulse8, ExtraRole::Strings,
     {0, 5, 2, 6}, {3, 0, 6, 2}, {5, 3, 0, 6},
     {{0, 2, 0}, {2, 2, 4}, {4, 3, 7}, {7, 1, 6}, {8, 2, 4}, {10, 2, 2}, {12, 4, 4}},
     {{0, 6, 4}, {6, 2, 5}, {8, 4, 4}, {12, 2, 2}, {14, 2, 1}},
     {0, 1, 2, 3, 4, 3, 2, 1, 0, 2, 4, 5, 4, 2, 1, 2}, 1,
     {{P::Intro, 8}},
     {{P::ThemeA, 16}, {P::ThemeB, 16}, {P::Break, 8}, {P::Build, 4}, {P::ThemeA, 16},
      {P::Solo, 16}, {P::ThemeB, 16}},
     8, 33},
    // Flatbeat: a funky breakbeat in G dorian, square lead, brass stabs.
    {"Flatbeat", 112, 67, kDorian, 80, 4, 90, 11, 38, 62,
     Beat::Breakbeat, BassLine::Funk, ExtraRole::Stabs,
     {0, 3, 0, 6}, {2, 3, 6, 0}, {0, 3, 0, 3},
     {{0, 1, 0}, {2, 1, 0}, {3, 2, 2}, {6, 1, 4}, {7, 3, 3}, {10, 2, 2}, {14, 2, -1}},
     {{0, 4, 4}, {4, 2, 3}, {6, 2, 2}, {8, 6, 0}, {14, 2, 1}},
     {0, 2, 1, 3}, 2,
     {{P::Intro, 8}},
     {{P::ThemeA, 16}, {P::ThemeB, 8}, {P::Break, 8}, {P::ThemeA, 8}, {P::Solo, 16},
      {P::ThemeB, 8}},
     8, 44},
    // Outlook: bright D major with a soaring lead, disco octave bass and bells.
    {"Outlook", 126, 62, kMajor, 80, 11, 94, 8, 38, 48,
     Beat::FourFloor, BassLine::Octaves, ExtraRole::Strings,
     {0, 4, 5, 3}, {3, 4, 2, 5}, {5, 3, 0, 4},
     {{0, 4, 4}, {4, 2, 5}, {6, 2, 4}, {8, 4, 2}, {12, 4, 0}},
     {{0, 2, 0}, {2, 2, 1}, {4, 2, 2}, {6, 2, 4}, {8, 6, 5}, {14, 2, 4}},
     {0, 2, 4, 2, 1, 3, 5, 3}, 2,
     {{P::Intro, 8}},
     {{P::ThemeA, 16}, {P::ThemeB, 16}, {P::Break, 8}, {P::Build, 4}, {P::ThemeA, 16},
      {P::Solo, 8}},
     8, 55},
    // Pan: a half-time groove in A harmonic minor with pan flute and crystal arpeggios.
    {"Pan", 122, 69, kHarmonicMinor, 75, 91, 89, 98, 39, 95,
     Beat::HalfTime, BassLine::Syncopated, ExtraRole::Strings,
     {0, 3, 4, 0}, {5, 3, 4, 4}, {0, 5, 0, 5},
     {{0, 2, 4}, {2, 2, 3}, {4, 2, 2}, {6, 2, 1}, {8, 6, 0}, {14, 2, -1}},
     {{0, 3, 0}, {3, 3, 2}, {6, 2, 3}, {8, 3, 4}, {11, 3, 5}, {14, 2, 4}},
     {0, 2, 4, 5, 4, 2, 1, 3}, 2,
     {{P::Intro, 8}},
     {{P::ThemeA, 16}, {P::Break, 8}, {P::ThemeB, 16}, {P::ThemeA, 16}, {P::Solo, 16},
      {P::Break, 8}, {P::Build, 4}, {P::ThemeB, 16}},
     8, 66},
    // Running: fast and tense in C sharp minor, sixteenth bass, guitar-like lead.
    {"Running", 164, 61, kMinor, 84, 62, 50, 80, 39, 61,
     Beat::Drive, BassLine::Drive16, ExtraRole::Stabs,
     {0, 6, 5, 6}, {0, 3, 5, 4}, {5, 6, 0, 0},
     {{0, 1, 0}, {1, 1, 0}, {2, 2, 4}, {4, 2, 3}, {6, 1, 2}, {7, 1, 3}, {8, 2, 4}, {10, 2, 7},
      {12, 4, 6}},
     {{0, 4, 0}, {4, 4, 2}, {8, 2, 4}, {10, 2, 3}, {12, 4, 2}},
     {0, 1, 2, 1, 3, 2, 1, 2}, 1,
     {{P::Intro, 8}},
     {{P::ThemeA, 16}, {P::ThemeB, 16}, {P::Build, 4}, {P::ThemeA, 16}, {P::Break, 8},
      {P::Solo, 16}, {P::ThemeB, 16}},
     8, 77},
}};
// clang-format on
static_assert(kStyles.size() == kPieces.size());

class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
  int Below(int n) {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return static_cast<int>(((s_ * 0x2545F4914F6CDD1DULL) >> 33) % static_cast<uint64_t>(n));
  }

 private:
  uint64_t s_;
};

int Mod7(int d) {
  return ((d % 7) + 7) % 7;
}
bool IsChordTone(int degree, int root) {
  const int r = Mod7(degree - root);
  return r == 0 || r == 2 || r == 4;
}

// ---- Motif transformations --------------------------------------------------------

Motif Shift(Motif m, int steps) {
  for (auto& n : m) n.step += steps;
  return m;
}
Motif Invert(Motif m) {
  const int axis = m.front().step;
  for (auto& n : m) n.step = 2 * axis - n.step;
  return m;
}
// Pitches backwards over the same rhythm.
Motif Retrograde(Motif m) {
  for (size_t i = 0; i < m.size() / 2; ++i) std::swap(m[i].step, m[m.size() - 1 - i].step);
  return m;
}
// Long notes end in a neighbour tone leading to the next note.
Motif Ornament(const Motif& m) {
  Motif out;
  for (size_t i = 0; i < m.size(); ++i) {
    const MotifNote& n = m[i];
    if (n.len >= 4) {
      const int next = i + 1 < m.size() ? m[i + 1].step : n.step;
      out.push_back({n.at, n.len - 2, n.step});
      out.push_back({n.at + n.len - 2, 2, n.step + (next >= n.step ? 1 : -1)});
    } else {
      out.push_back(n);
    }
  }
  return out;
}
// The first half of the motif, then a long note on a chord tone.
Motif Cadence(const Motif& m, int target) {
  Motif out;
  for (const auto& n : m)
    if (n.at < 8) out.push_back({n.at, std::min(n.len, 8 - n.at), n.step});
  out.push_back({8, 8, target});
  return out;
}
// A rising sixteenth run into the second half of the motif.
Motif Run(const Motif& m) {
  Motif out;
  for (int i = 0; i < 8; ++i) out.push_back({i, 1, i});
  for (const auto& n : m)
    if (n.at >= 8) out.push_back(n);
  return out;
}

class Composer {
 public:
  Composer(const Style& style, double seconds) : st_(style), seconds_(seconds), rng_(style.seed) {}

  MidiSong Compose() {
    const int bars = std::max(8, static_cast<int>(std::lround(seconds_ * st_.bpm / 240.0)));
    song_.title = st_.title;
    song_.microseconds_per_quarter = static_cast<int>(std::lround(seconds_ * 1e6 / (bars * 4)));
    song_.end_tick = bars * kBar;
    SetUpChannels();
    const std::vector<Section> form = Form(bars);
    int bar = 0;
    int occurrence[8] = {};
    for (size_t i = 0; i < form.size(); ++i) {
      const Section& s = form[i];
      const int seen = occurrence[static_cast<int>(s.part)]++;
      for (int j = 0; j < s.bars; ++j) {
        const int tick = (bar + j) * kBar;
        const bool last = j == s.bars - 1;
        Drums(s, j, tick, last && i + 1 < form.size());
        Bass(s, j, tick);
        Harmony(s, j, tick);
        Melody(s, j, tick, seen);
      }
      bar += s.bars;
    }
    return song_;
  }

 private:
  // ---- Form and harmony -----------------------------------------------------------

  std::vector<Section> Form(int total) const {
    std::vector<Section> form = st_.head;
    int used = 0;
    for (const auto& s : form) used += s.bars;
    for (size_t i = 0;; ++i) {
      Section s = st_.core[i % st_.core.size()];
      const int room = total - used - st_.outro_bars;
      if (room < 4) break;
      if (s.bars > room) s.bars = room / 4 * 4;
      form.push_back(s);
      used += s.bars;
    }
    form.push_back({Part::Outro, total - used});
    return form;
  }

  int ChordOf(const Section& s, int j) const {
    if (s.part == Part::Outro && j == s.bars - 1) return 0;  // end on the tonic
    const std::vector<int>& p = s.part == Part::ThemeB  ? st_.prog_b
                                : s.part == Part::Break ? st_.prog_break
                                                        : st_.prog_a;
    return p[j % p.size()];
  }

  int Key(int degree) const {
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    return st_.tonic + 12 * octave + st_.scale[degree - 7 * octave];
  }
  // Chord tones of a root as keys within [lo, hi], low to high.
  std::vector<int> ChordKeys(int root, int lo, int hi) const {
    std::vector<int> keys;
    for (int d = root - 28; d <= root + 28; ++d)
      if (IsChordTone(d, root) && Key(d) >= lo && Key(d) <= hi) keys.push_back(Key(d));
    return keys;
  }
  int BassKey(int root) const {
    int k = Key(root);
    while (k > 47) k -= 12;
    while (k < 36) k += 12;
    return k;
  }

  void Add(int channel, int tick, int len, int key, int velocity) {
    song_.notes.push_back({tick, len, channel, key, std::clamp(velocity, 1, 127)});
  }
  int Human(int velocity) { return velocity + rng_.Below(9) - 4; }

  void SetUpChannels() {
    struct Mix {
      int channel, program, volume, pan, reverb, chorus;
    };
    const Mix mix[] = {
        {kLead, st_.lead, 100, 64, 50, 20}, {kCounter, st_.counter, 78, 40, 70, 10},
        {kPad, st_.pad, 72, 64, 80, 40},    {kArp, st_.arp, 70, 88, 60, 10},
        {kBass, st_.bass, 104, 64, 10, 0},  {kExtra, st_.extra, 74, 30, 70, 20},
        {kDrums, 0, 108, 64, 30, 0},
    };
    for (const Mix& m : mix) {
      song_.controls.push_back({0, m.channel, kProgramChange, m.program});
      song_.controls.push_back({0, m.channel, 7, m.volume * st_.level / 100});
      song_.controls.push_back({0, m.channel, 10, m.pan});
      song_.controls.push_back({0, m.channel, 91, m.reverb});
      song_.controls.push_back({0, m.channel, 93, m.chorus});
    }
  }

  // ---- Drums ----------------------------------------------------------------------

  struct Groove {
    const char *kick, *snare, *hat, *open;
    int snare_key, hat_key, open_key;
  };
  Groove GrooveOf() const {
    switch (st_.beat) {
      case Beat::FourFloor:
        return {"X...x...x...x...",
                "....x.......x...",
                "oooooooooooooooo",
                "..x...x...x...x.",
                39,
                42,
                46};
      case Beat::Breakbeat:
        return {"X.....x...x.....",
                "....X..o.o..X..o",
                "x.x.x.x.x.x.x.x.",
                "..............x.",
                38,
                42,
                46};
      case Beat::HalfTime:
        return {"X.....x.......x.",
                "........X.......",
                "x.x.x.x.x.x.x.x.",
                "x...x...x...x...",
                38,
                42,
                51};
      case Beat::Drive:
        return {"X...x...x...x.x.",
                "....X.......X...",
                "xoxoxoxoxoxoxoxo",
                "..............x.",
                38,
                42,
                46};
      case Beat::March:
        return {"X.......x.......",
                "X..xx.x.X..xx.xo",
                "................",
                "x...x...x...x...",
                38,
                42,
                51};
      case Beat::Soft:
        return {"X.........x.....",
                "....x.......x...",
                "o.o.o.o.o.o.o.o.",
                "................",
                37,
                70,
                46};
    }
    return {};
  }
  static int Strength(char c) { return c == 'X' ? 118 : c == 'x' ? 96 : c == 'o' ? 62 : 0; }

  void Pattern(const char* steps, int key, int tick, int scale_pct, int from = 0, int to = 16) {
    for (int s = from; s < to; ++s)
      if (const int v = Strength(steps[s]); v > 0)
        Add(kDrums, tick + s * kStep, kStep, key, Human(v * scale_pct / 100));
  }

  void Drums(const Section& s, int j, int tick, bool before_next) {
    const Groove g = GrooveOf();
    const bool section_start = j == 0 && s.part != Part::Intro && s.part != Part::Break;
    switch (s.part) {
      case Part::Intro:
        if (j >= s.bars / 2) Pattern(g.hat, g.hat_key, tick, 80);
        if (j >= s.bars - 2) Pattern(g.kick, 36, tick, 90);
        if (j == s.bars - 1) Fill(tick, 12, 70);
        return;
      case Part::Break:
        if (j >= s.bars / 2) Pattern(g.hat, g.hat_key, tick, 55);
        if (j == s.bars - 1 && before_next) Fill(tick, 12, 80);
        return;
      case Part::Build: {
        Pattern("x...x...x...x...", 36, tick, 100);
        const int every = j == 0 ? 4 : j == 1 ? 2 : 1;
        for (int st = 0; st < 16; st += every)
          Add(kDrums, tick + st * kStep, kStep, 38, 50 + (j * 16 + st) * 70 / (s.bars * 16));
        return;
      }
      case Part::Outro:
        if (j == s.bars - 1) {
          Add(kDrums, tick, kBar, 49, 110);
          Add(kDrums, tick, kStep, 36, 110);
          return;
        }
        if (j >= 4) return;
        break;
      default:
        break;
    }
    if (section_start) Add(kDrums, tick, 4 * kStep, 49, 112);
    const bool ride = s.part == Part::ThemeB;
    Pattern(g.kick, 36, tick, 100);
    const bool fill = (j % 8 == 7) || (before_next && j == s.bars - 1);
    const int until = fill ? 12 : 16;
    Pattern(g.snare, g.snare_key, tick, 100, 0, until);
    Pattern(g.hat, ride ? 51 : g.hat_key, tick, ride ? 75 : 90, 0, until);
    Pattern(g.open, g.open_key, tick, 85, 0, until);
    if (fill) Fill(tick, before_next && j == s.bars - 1 ? 8 : 12, 100);
  }

  // Snare, then toms falling, from a step to the end of the bar.
  void Fill(int tick, int from, int level) {
    static constexpr int kToms[] = {50, 48, 47, 45};
    for (int s = from; s < 16; ++s) {
      const int key = from == 12 ? 38 : kToms[std::min(3, (s - from) / 2)];
      Add(kDrums, tick + s * kStep, kStep, key, Human(level - 20 + (s - from) * 4));
    }
  }

  // ---- Bass -----------------------------------------------------------------------

  void Bass(const Section& s, int j, int tick) {
    const int root = ChordOf(s, j);
    const int k = BassKey(root);
    const int fifth = k + (Key(root + 4) - Key(root));
    const bool sustained = s.part == Part::Break || (s.part == Part::Intro && j >= s.bars / 2) ||
                           (s.part == Part::Outro && (j >= 4 || j == s.bars - 1));
    if (s.part == Part::Intro && j < s.bars / 2) return;
    if (sustained) {
      Add(kBass, tick, kBar - 20, k, 90);
      return;
    }
    if (s.part == Part::Fanfare) {
      Add(kBass, tick, 3 * kStep, k, 110);
      Add(kBass, tick + 8 * kStep, 8 * kStep, k, 100);
      return;
    }
    const int next_root = ChordOf(s, j + 1);
    const int approach = BassKey(next_root) - 1;
    struct Hit {
      int at, len, key, vel;
    };
    std::vector<Hit> hits;
    switch (st_.bass_line) {
      case BassLine::Pulse8:
        for (int st = 0; st < 16; st += 2)
          hits.push_back({st, 2, (st == 6 || st == 14) ? k + 12 : k, st % 4 == 0 ? 104 : 84});
        break;
      case BassLine::Drive16:
        for (int st = 0; st < 16; ++st)
          hits.push_back({st, 1, st == 14 ? fifth : st == 15 ? k + 12 : k, st % 4 == 0 ? 112 : 78});
        break;
      case BassLine::Syncopated:
        hits = {{0, 3, k, 110},     {3, 3, k, 90},  {6, 2, k + 12, 96},   {8, 2, k, 104},
                {10, 1, fifth, 84}, {11, 3, k, 92}, {14, 2, approach, 88}};
        break;
      case BassLine::Funk:
        hits = {{0, 2, k, 112},     {3, 1, k + 12, 92},   {4, 1, k, 60},       {6, 2, k, 100},
                {7, 1, k + 10, 80}, {8, 2, k, 104},       {10, 1, k + 12, 90}, {11, 2, fifth, 88},
                {14, 1, k, 84},     {15, 1, approach, 80}};
        break;
      case BassLine::Octaves:
        for (int st = 0; st < 16; st += 2)
          hits.push_back({st, 2, st % 4 == 0 ? k : k + 12, st % 4 == 0 ? 100 : 88});
        break;
    }
    for (const Hit& h : hits)
      Add(kBass, tick + h.at * kStep, h.len * kStep - 15, h.key, Human(h.vel));
  }

  // ---- Pads, arpeggios and the extra voice -----------------------------------------

  // Four neighbouring chord tones, chosen to move least from the last voicing.
  std::vector<int> Voicing(int root) {
    const std::vector<int> keys = ChordKeys(root, 50, 80);
    size_t best = 0;
    int best_cost = 1 << 30;
    for (size_t i = 0; i + 4 <= keys.size(); ++i) {
      int cost = 0;
      for (int v = 0; v < 4; ++v)
        cost += pad_.empty() ? std::abs(keys[i + v] - 62) : std::abs(keys[i + v] - pad_[v]);
      if (cost < best_cost) best_cost = cost, best = i;
    }
    pad_.assign(keys.begin() + best, keys.begin() + best + 4);
    return pad_;
  }

  void Harmony(const Section& s, int j, int tick) {
    const int root = ChordOf(s, j);
    const std::vector<int> chord = Voicing(root);
    // Pad: the whole bar, softer in quiet parts.
    const int pad_vel = s.part == Part::Break || s.part == Part::Intro ? 58 : 66;
    if (s.part != Part::Fanfare)
      for (int key : chord) Add(kPad, tick, kBar - 10, key, pad_vel);

    // Arpeggio (or, in the fanfare, brass chords on the arpeggio channel).
    if (s.part == Part::Fanfare) {
      static constexpr int kHits[][2] = {{0, 3}, {3, 1}, {4, 4}, {8, 8}};
      for (const auto& h : kHits)
        for (int key : chord) Add(kArp, tick + h[0] * kStep, h[1] * kStep - 20, key, Human(100));
    } else if (s.part != Part::ThemeB) {
      const std::vector<int> tones = ChordKeys(root, st_.tonic - 4, st_.tonic + 24);
      int level = s.part == Part::Break ? 50 : 72;
      if (s.part == Part::Intro) level = 40 + 40 * (j + 1) / s.bars;
      if (s.part == Part::Outro) level = std::max(20, 72 - 60 * j / s.bars);
      const int step = s.part == Part::Break ? std::max(2, st_.arp_step) : st_.arp_step;
      for (int st = 0, n = 0; st < 16; st += step, ++n) {
        const int idx =
            st_.arp_pattern[n % st_.arp_pattern.size()] % static_cast<int>(tones.size());
        Add(kArp, tick + st * kStep, step * kStep - 20, tones[idx],
            Human(level + (st % 4 == 0 ? 10 : 0)));
      }
    }

    // The extra voice: sustained strings, off-beat stabs or timpani.
    switch (st_.extra_role) {
      case ExtraRole::Strings:
        if (s.part == Part::Break || s.part == Part::Solo || s.part == Part::Outro)
          for (int v = 2; v < 4; ++v) Add(kExtra, tick, kBar - 10, chord[v] + 12, 60);
        break;
      case ExtraRole::Stabs:
        if (s.part == Part::ThemeB || s.part == Part::Solo)
          for (int at : {2, 6, 10, 14})
            for (int v = 1; v < 4; ++v) Add(kExtra, tick + at * kStep, kStep, chord[v], Human(84));
        break;
      case ExtraRole::Timpani: {
        const int k = BassKey(root);
        if (s.part == Part::Break) break;
        if (j == s.bars - 1 && s.part != Part::Outro) {
          Add(kExtra, tick, 4 * kStep, k, 100);
          for (int st = 8; st < 16; ++st)
            Add(kExtra, tick + st * kStep, kStep, k, 60 + 6 * (st - 8));
        } else if (s.part == Part::Outro && j == s.bars - 1) {
          for (int st = 0; st < 12; ++st) Add(kExtra, tick + st * kStep, kStep, k, 50 + 5 * st);
          Add(kExtra, tick + 12 * kStep, 4 * kStep, k, 120);
        } else {
          Add(kExtra, tick, 4 * kStep, k, 104);
          Add(kExtra, tick + 8 * kStep, 4 * kStep, k, 88);
        }
        break;
      }
    }
  }

  // ---- Melody ---------------------------------------------------------------------

  // The motif variant of bar j of an 8-bar period: statement, variation,
  // statement, half cadence; statement, second variation, ornamented
  // variation, full cadence. The variations are drawn once per theme, so a
  // theme returns recognisably.
  Motif ThemeBar(const Motif& m, int j, uint64_t theme_seed) {
    Rng plan(theme_seed);
    const Motif first[] = {Shift(m, 1), Invert(m), Shift(m, -1), Retrograde(m)};
    const Motif second[] = {Shift(m, 2), Ornament(m), Invert(Shift(m, -1)), Shift(m, -2)};
    const Motif& v1 = first[plan.Below(4)];
    const Motif& v2 = second[plan.Below(4)];
    switch (j % 8) {
      case 0:
        return j >= 8 ? Ornament(m) : m;
      case 1:
        return v1;
      case 2:
        return m;
      case 3:
        return Cadence(m, 4);
      case 4:
        return m;
      case 5:
        return v2;
      case 6:
        return Ornament(v1);
      default:
        return Cadence(m, 0);
    }
  }

  Motif SoloBar(int j) {
    const Motif& base = j % 2 == 0 ? st_.motif_a : st_.motif_b;
    if (j % 4 == 3) return Cadence(base, j % 8 == 7 ? 0 : 2);
    switch (rng_.Below(5)) {
      case 0:
        return Run(base);
      case 1:
        return Ornament(Shift(base, 2));
      case 2:
        return Invert(base);
      case 3:
        return Retrograde(Ornament(base));
      default:
        return Shift(base, rng_.Below(5) - 2);
    }
  }

  // Places a motif on a chord; returns the scale degrees played (for harmony).
  std::vector<int> Play(int channel, const Motif& m, int tick, int root, int center, int velocity,
                        int& last) {
    // Choose the octave whose first note is nearest the last one played,
    // without leaving the register around the centre.
    int anchor = root;
    int best = 1 << 30;
    for (int o = -4; o <= 4; ++o) {
      const int a = root + 7 * o;
      const int k = Key(a + m.front().step);
      const int cost = std::abs(k - last) + (std::abs(k - center) > 7 ? 40 : 0);
      if (cost < best) best = cost, anchor = a;
    }
    std::vector<int> degrees;
    for (const auto& n : m) {
      int d = anchor + n.step;
      if (n.at % 4 == 0 && !IsChordTone(d, root)) d += IsChordTone(d + 1, root) ? 1 : -1;
      const int k = Key(d);
      const int accent = n.at == 0 ? 12 : n.at % 4 == 0 ? 6 : 0;
      Add(channel, tick + n.at * kStep, n.len * kStep - 12, k, Human(velocity + accent));
      degrees.push_back(d);
      last = k;
    }
    return degrees;
  }

  void Melody(const Section& s, int j, int tick, int seen) {
    const int root = ChordOf(s, j);
    const int center = st_.tonic + 5;
    switch (s.part) {
      case Part::ThemeA:
      case Part::ThemeB: {
        const bool a = s.part == Part::ThemeA;
        const Motif m = ThemeBar(a ? st_.motif_a : st_.motif_b, j, st_.seed * 7 + (a ? 1 : 2));
        const std::vector<int> degrees =
            Play(kLead, m, tick, root, a ? center : center + 3, 92, lead_);
        if (!a) {
          // A third below the melody on the counter voice.
          for (size_t i = 0; i < m.size(); ++i)
            Add(kCounter, tick + m[i].at * kStep, m[i].len * kStep - 12, Key(degrees[i] - 2),
                Human(70));
        } else if (seen > 0) {
          CounterLine(root, tick);
        }
        break;
      }
      case Part::Solo:
        Play(kLead, SoloBar(j), tick, root, center + 5, 96, lead_);
        CounterLine(root, tick);
        break;
      case Part::Break:
        // Fragments of the first theme, slow, on the counter voice.
        if (j % 2 == 0) Play(kCounter, Cadence(st_.motif_a, 4), tick, root, center, 72, counter_);
        break;
      case Part::Outro:
        if (j < 4 && s.bars > 5)
          Play(kLead, ThemeBar(st_.motif_a, j + 4, st_.seed * 7 + 1), tick, root, center, 88,
               lead_);
        else if (j == s.bars - 1)
          Add(kLead, tick, kBar - 10, Key(root + 7 * ((lead_ - st_.tonic) / 12)), 90);
        break;
      case Part::Fanfare:
        if (j >= 2)
          Play(kLead, j == 2 ? st_.motif_a : Cadence(st_.motif_a, 4), tick, root, center, 100,
               lead_);
        break;
      default:
        break;
    }
  }

  // Sustained chord tones in half notes: the first nearest the last one
  // played, the second a neighbouring chord tone, so the line keeps moving.
  void CounterLine(int root, int tick) {
    const std::vector<int> keys = ChordKeys(root, 55, 74);
    size_t at = 0;
    for (size_t i = 1; i < keys.size(); ++i)
      if (std::abs(keys[i] - counter_) < std::abs(keys[at] - counter_)) at = i;
    Add(kCounter, tick, 8 * kStep - 10, keys[at], Human(64));
    at = at + 1 < keys.size() && (at == 0 || rng_.Below(2) == 0) ? at + 1 : at - 1;
    Add(kCounter, tick + 8 * kStep, 8 * kStep - 10, keys[at], Human(60));
    counter_ = keys[at];
  }

  const Style& st_;
  double seconds_;
  Rng rng_;
  MidiSong song_;
  std::vector<int> pad_;
  int lead_ = st_.tonic + 5;
  int counter_ = st_.tonic - 3;
};

}  // namespace

MidiSong ComposePiece(int index) {
  return Composer(kStyles.at(index), kPieces.at(index).seconds).Compose();
}

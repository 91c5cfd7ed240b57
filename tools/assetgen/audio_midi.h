// A small Standard MIDI File (format 1) writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kTicksPerQuarter = 480;

struct MidiNote {
  int tick, length;  // in ticks
  int channel;       // 0..15 (9 = drums)
  int key, velocity;
};

struct MidiControl {
  int tick, channel;
  int controller;  // 0..127 control change, or kProgramChange
  int value;
};
constexpr int kProgramChange = -1;

struct MidiSong {
  std::string title;
  int microseconds_per_quarter = 500000;
  int end_tick = 0;  // the end-of-track time of every track
  std::vector<MidiNote> notes;
  std::vector<MidiControl> controls;
};

// Bytes of a format-1 file: a conductor track (title, tempo, 4/4), then one
// track per channel in use. A note that would still sound when the same key
// starts again on its channel is shortened so the two never overlap.
std::vector<uint8_t> SmfBytes(const MidiSong& song);

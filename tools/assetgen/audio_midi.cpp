// Standard MIDI File writing: events per channel track, sorted by time with
// note-offs before controls before note-ons at equal times, delta times as
// variable-length quantities.
#include "audio_midi.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// Serialises a MidiSong into file bytes held in memory. SmfBytes turns notes and controls into
// Event records that carry finished status and data bytes at absolute ticks, grouped per channel.
// TrackChunk then sorts each group and converts ticks to deltas, so a note's start and end can be
// queued together. The order field settles ties: a key's release has to precede its restart at the
// same tick, or it would cut off the new note.
struct Event {
  int tick;
  int order;  // 0 note off, 1 control or program, 2 note on
  std::vector<uint8_t> bytes;
};

// Seven-bit groups are collected lowest first and emitted in reverse, with the high bit set on all
// but the last byte. 480 is 3 * 128 + 96, so it becomes 83 60 in hex.
void PutVarLen(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = v & 0x7F;
  while ((v >>= 7) != 0) buf[n++] = 0x80 | (v & 0x7F);
  while (n > 0) out.push_back(buf[--n]);
}

void PutBig(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> TrackChunk(std::vector<Event> events, int end_tick) {
  // The sort is stable, so events with equal tick and order keep their queued sequence, such as
  // title before tempo.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
  });
  std::vector<uint8_t> body;
  int now = 0;
  for (const Event& e : events) {
    PutVarLen(body, static_cast<uint32_t>(e.tick - now));
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    now = e.tick;
  }
  // The end marker needs its own delta; the clamp keeps it from going negative when an event lies
  // past end_tick.
  PutVarLen(body, static_cast<uint32_t>(std::max(0, end_tick - now)));
  body.insert(body.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> chunk = {'M', 'T', 'r', 'k'};
  PutBig(chunk, static_cast<uint32_t>(body.size()), 4);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

uint8_t Byte7(int v) {
  return static_cast<uint8_t>(std::clamp(v, 0, 127));
}

}  // namespace

std::vector<uint8_t> SmfBytes(const MidiSong& song) {
  // Conductor track: title, tempo, 4/4 time.
  std::vector<Event> conductor;
  std::vector<uint8_t> title = {0xFF, 0x03};
  PutVarLen(title, static_cast<uint32_t>(song.title.size()));
  title.insert(title.end(), song.title.begin(), song.title.end());
  conductor.push_back({0, 1, title});
  std::vector<uint8_t> tempo = {0xFF, 0x51, 0x03};
  PutBig(tempo, static_cast<uint32_t>(song.microseconds_per_quarter), 3);
  conductor.push_back({0, 1, tempo});
  // The denominator is stored as a power of two, so 4, 2 means 4/4.
  conductor.push_back({0, 1, {0xFF, 0x58, 0x04, 4, 2, 24, 8}});

  std::map<int, std::vector<Event>> channels;
  for (const MidiControl& c : song.controls) {
    const uint8_t ch = static_cast<uint8_t>(c.channel & 15);
    if (c.controller == kProgramChange)
      channels[c.channel].push_back({c.tick, 1, {static_cast<uint8_t>(0xC0 | ch), Byte7(c.value)}});
    else
      channels[c.channel].push_back(
          {c.tick, 1, {static_cast<uint8_t>(0xB0 | ch), Byte7(c.controller), Byte7(c.value)}});
  }

  // Per channel and key, notes in start order; each ends at the latest where
  // the next one of the same key begins.
  std::vector<MidiNote> notes = song.notes;
  std::stable_sort(notes.begin(), notes.end(), [](const MidiNote& a, const MidiNote& b) {
    return std::tie(a.channel, a.key, a.tick) < std::tie(b.channel, b.key, b.tick);
  });
  for (size_t i = 0; i < notes.size(); ++i) {
    MidiNote n = notes[i];
    // Velocity 0 would be read as a note-off, and Byte7 would clamp an out-of-range key to a
    // different pitch, so such notes are dropped.
    if (n.velocity <= 0 || n.key < 0 || n.key > 127) continue;
    int end = std::min(n.tick + n.length, song.end_tick);
    // A note at tick 0 with length 960 ends at 480 if its key starts again there.
    if (i + 1 < notes.size() && notes[i + 1].channel == n.channel && notes[i + 1].key == n.key)
      end = std::min(end, notes[i + 1].tick);
    // Of two notes with the same channel, key and tick, the earlier gets zero length here and only
    // the later is written.
    if (end <= n.tick) continue;
    const uint8_t ch = static_cast<uint8_t>(n.channel & 15);
    channels[n.channel].push_back(
        {n.tick, 2, {static_cast<uint8_t>(0x90 | ch), Byte7(n.key), Byte7(n.velocity)}});
    channels[n.channel].push_back({end, 0, {static_cast<uint8_t>(0x80 | ch), Byte7(n.key), 0}});
  }

  std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
  PutBig(file, 6, 4);
  PutBig(file, 1, 2);  // format 1
  PutBig(file, static_cast<uint32_t>(1 + channels.size()), 2);
  PutBig(file, kTicksPerQuarter, 2);
  auto append = [&file](const std::vector<uint8_t>& chunk) {
    file.insert(file.end(), chunk.begin(), chunk.end());
  };
  append(TrackChunk(conductor, song.end_tick));
  for (auto& [channel, events] : channels) append(TrackChunk(std::move(events), song.end_tick));
  return file;
}

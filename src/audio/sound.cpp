/*
 * Collects sound requests by slot and plays them together, and restarts the level music when its
 * time is up. Game code marks a slot and its pan; FlushSounds later turns each marked slot into a
 * sound index and a volume, plays it and clears the marks. Slots reach sounds by name through
 * kSlotSounds, so a table entry must match a name in kSoundNames.
 */
#include "audio/sound.h"

#include <cctype>
#include <cmath>

#include "core/game.h"

const std::array<std::string_view, kSoundCount> kSoundNames = {
    "explgr.wav", "explkl.wav",  "explkl2.wav", "explosion2.WAV", "laser.wav",   "levelbe.wav",
    "rakete3.wav", "flaser.wav", "schild.wav",  "trieb.wav",      "einsamm.wav", "maser1.wav",
};

namespace {

// Which sound each slot plays and how much it is attenuated.
struct SlotSound {
  int slot;
  std::string_view sound;
  int attenuation;
};

constexpr std::array<SlotSound, 12> kSlotSounds = {{
    {kSlotLevelStart, "levelbe.wav", 4500},
    {kSlotShield, "schild.wav", 4500},
    {kSlotMenuMove, "rakete3.wav", 6000},
    {kSlotThrust, "trieb.wav", 5000},
    {kSlotExplodeOdd, "explkl2.wav", 3500},
    {kSlotEnemyLaser, "flaser.wav", 5500},
    {kSlotSideLaser, "laser.wav", 6000},
    {kSlotExplodeEven, "explkl.wav", 3500},
    {kSlotExplodeLarge, "explgr.wav", 4000},
    {kSlotPickup, "einsamm.wav", 3800},
    {kSlotMainGun, "maser1.wav", 5700},
    {kSlotExplodeHuge, "explosion2.wav", 4000},
}};

const SlotSound* FindSlot(int slot) {
  for (const SlotSound& s : kSlotSounds)
    if (s.slot == slot) return &s;
  return nullptr;
}

constexpr std::array<const char*, 5> kTrackPaths = {
    "musik/freefall.mid", "musik/flatbeat.mid", "musik/outlook.mid",
    "musik/pan.mid",      "musik/running.mid",
};

}  // namespace

int SoundByName(std::string_view name) {
  for (int i = 0; i < kSoundCount; ++i) {
    const std::string_view n = kSoundNames[i];
    if (n.size() != name.size()) continue;
    bool same = true;
    // Case is ignored because the tables differ in it: explosion2.wav in kSlotSounds has to find
    // explosion2.WAV. The unsigned casts keep tolower within its defined range for bytes above
    // 0x7F.
    for (size_t k = 0; k < n.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(n[k])) ==
             std::tolower(static_cast<unsigned char>(name[k]));
    if (same) return i;
  }
  return -1;
}

int SoundOfSlot(int slot) {
  const SlotSound* s = FindSlot(slot);
  return s ? SoundByName(s->sound) : -1;
}

int SlotOfSound(int sound) {
  for (const SlotSound& s : kSlotSounds)
    if (SoundByName(s.sound) == sound) return s.slot;
  return -1;
}

void RequestSound(Game& g, int slot, int pan) {
  if (slot < 0 || slot >= kSoundSlotCount) return;
  // A slot holds one mark, so repeated requests before a flush play once, with the last pan given.
  g.SoundRequest[slot] = 1;
  g.SoundPan[slot] = pan;
}

void RequestSoundKeepPan(Game& g, int slot) {
  if (slot < 0 || slot >= kSoundSlotCount) return;
  g.SoundRequest[slot] = 1;
}

void FlushSounds(Game& g) {
  // Volume: round(MasterVolume * 5000 / 50000) - A, capped at full (0).
  const int base = static_cast<int>(std::lround(g.MasterVolume * 5000.0 / 50000.0));
  for (int slot = 0; slot < kSoundSlotCount; ++slot) {
    if (!g.SoundRequest[slot]) continue;
    const SlotSound* s = FindSlot(slot);
    if (!s) continue;
    // For a MasterVolume of 50000 the base is 5000: the thrust, attenuated by 5000, plays at 0,
    // and the menu move, attenuated by 6000, at -1000.
    int volume = base - s->attenuation;
    if (volume > 0) volume = 0;
    if (volume < -10000) volume = -10000;
    g.machine->Sound().Play(SoundByName(s->sound), g.SoundPan[slot], volume);
  }
  // Clears marks on slots without a sound too; a mark left standing would play again at the next
  // flush.
  g.SoundRequest.fill(0);
}

bool PlayMusic(Game& g, const std::string& path) { return g.machine->Music().Play(path); }

void StopMusic(Game& g) { g.machine->Music().Stop(); }

const char* MusicTrackPath(int track) {
  // Tracks count from 1, so 3 gives musik/outlook.mid; a number out of range falls back to the
  // first track.
  if (track < 1 || track > 5) return kTrackPaths[0];
  return kTrackPaths[track - 1];
}

double DayFractionSince(double now, double then) {
  double d = now - then;
  // From 0.99 to 0.01 the difference is -0.98, which becomes 0.02 of a day.
  if (d < 0) d += 1.0;  // the day turned over in between
  return d;
}

void RunMusicLoop(Game& g) {
  const double now = g.machine->TimeOfDay();
  if (DayFractionSince(now, g.MusicStartTime) > g.MusicTrackLength) {
    StopMusic(g);
    PlayMusic(g, MusicTrackPath(g.MusicTrack));
    g.MusicStartTime = g.machine->TimeOfDay();
  }
}

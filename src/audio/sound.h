// Sound requests collected during a tick and played at its end, and the music.
#pragma once

#include <array>
#include <string_view>

struct Game;

// The twelve sound effects, by index.
constexpr int kSoundCount = 12;
extern const std::array<std::string_view, kSoundCount> kSoundNames;

// Sound slots that the game requests.
enum SoundSlot : int {
  kSlotLevelStart = 0,   // levelbe.wav
  kSlotShield = 1,       // schild.wav
  kSlotMenuMove = 2,     // rakete3.wav
  kSlotThrust = 3,       // trieb.wav
  kSlotExplodeOdd = 4,   // explkl2.wav
  kSlotEnemyLaser = 5,   // flaser.wav
  kSlotSideLaser = 6,    // laser.wav
  kSlotExplodeEven = 7,  // explkl.wav
  kSlotExplodeLarge = 8, // explgr.wav (also the menu select)
  kSlotPickup = 11,      // einsamm.wav
  kSlotMainGun = 12,     // maser1.wav
  kSlotExplodeHuge = 15, // explosion2.WAV
};

// Sound index of a slot, or -1 when the slot has no sound.
int SoundOfSlot(int slot);
// The slot that requests a sound (each sound has exactly one).
int SlotOfSound(int sound);
// Looks a sound up by name without regard to case; -1 when unknown.
int SoundByName(std::string_view name);

void RequestSound(Game& g, int slot, int pan);
// A request that leaves the slot's pan as it was (menu cursor and select).
void RequestSoundKeepPan(Game& g, int slot);
void FlushSounds(Game& g);

// Music paths are relative to the data folder, with forward slashes.
bool PlayMusic(Game& g, const std::string& path);
void StopMusic(Game& g);

// The level tracks, 1..5.
const char* MusicTrackPath(int track);
// Restarts the level track once it has run its length (every unpaused tick of play).
void RunMusicLoop(Game& g);
// Time of day now minus then, taken modulo one day so that midnight does not
// make it negative.
double DayFractionSince(double now, double then);

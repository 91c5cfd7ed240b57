// Starting a level: the one way into play. The steps run in a fixed order;
// the layout needs a cleared world and PlacedCount 0, and the cursor floor is
// taken from what the layout placed.
#include "levels/level_start.h"

#include <array>

#include "audio/sound.h"
#include "core/game.h"
#include "levels/layouts.h"
#include "world/world_objects.h"

namespace {

// Track lengths as day fractions, for tracks 1..5 (level mod 5 gives 0..4,
// track = that + 1): freefall 310 s, flatbeat 200 s, outlook 176 s, pan 292 s,
// running 210 s. The music loop compares them with a difference of two times
// of day.
constexpr std::array<double, 5> kTrackLengths = {0.003588, 0.002315, 0.002037, 0.00338, 0.00243};
static_assert(kTrackLengths.size() == 5);

}  // namespace

int LevelMusicTrack(int level) {
  return level % 5 + 1;
}

double MusicTrackLengthOf(int track) {
  if (track < 1 || track > 5) return 0;
  return kTrackLengths[track - 1];
}

void SetNewGameValues(Game& g) {
  g.WeaponPower = 1;
  g.Energy = 75;
  g.Score = 0;
  g.Lives = 3;
}

void StartNewGame(Game& g, int level) {
  SetNewGameValues(g);
  g.GameStartLevel = level;
  g.CheatUsed = kNoCheat;
  StartLevel(g, level);
}

void StartLevel(Game& g, int level) {
  // 1-2: the level's track.
  StopMusic(g);
  g.MusicTrack = LevelMusicTrack(level);
  g.MusicTrackLength = MusicTrackLengthOf(g.MusicTrack);
  PlayMusic(g, MusicTrackPath(g.MusicTrack));

  // 3: per-level counters; the level begins without a ship.
  g.HostileCount = 0;
  g.ShieldKeyDown = 0;
  g.RespawnDelay = 50;
  g.PlayerSlot = kNoShip;
  g.LevelCompleteDelay = 200;
  g.CurrentLevel = level;

  // 4-7: a cleared world, the layout, and the floor below which TakeSlot
  // never searches (the status bar and background stay untouched).
  ClearAllSlots(g);
  g.ThrustDirection = 0;
  g.PlacedCount = 0;
  RunLayout(g, level);
  g.CursorFloor = g.PlacedCount;

  // 8: inputs, highscore state and the typed buffers.
  g.ClickFlag = 0;
  g.TapFlag = 0;
  g.FireKeyDown = 0;
  g.HighscorePlace = 0;
  g.HighscoreEntered = 0;
  g.CommandBuffer.clear();
  g.ArgumentBuffer.clear();
  g.CommandTarget = 1;
  g.KeyIdleTicks = 0;
  g.TypedCount = 0;
  g.ShipBounced = 0;

  // 9-11: the clock (read twice), the score at the start and the statistics.
  g.LevelStartTime = g.machine->TimeOfDay();
  g.MusicStartTime = g.machine->TimeOfDay();
  g.LevelStartScore = g.Score;
  g.ShotsHit = g.ShotsFired = g.MaxPower = 0;
  g.LivesCollected = g.LivesLost = g.EnemiesDestroyed = 0;
  g.LevelEndRecorded = 0;

  // 12-13.
  RequestSound(g, kSlotLevelStart, 0);
  g.GameMode = kModePlay;
}

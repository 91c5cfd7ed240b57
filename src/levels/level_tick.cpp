// What runs in every unpaused tick of play, in this order: the music loop,
// the count of what is left, the timed reinforcement, the level-end and
// ship checks, the timed pickups and the texts of the play screen. The
// checks may leave play; the steps after them still run in the same tick.
#include "levels/level_tick.h"

#include <array>
#include <string>

#include "audio/sound.h"
#include "core/game.h"
#include "levels/layouts.h"
#include "levels/level_end.h"
#include "render/font.h"
#include "texts/texts.h"
#include "world/spawn.h"

namespace {

// A reinforcement every `period` ticks while anything hostile is left.
struct TimedSpawn {
  int period;  // 0: the level has none
  int enemy;
};

constexpr std::array<TimedSpawn, kLevelCount> kTimedSpawns = {{
    {0, 0},     // 1
    {0, 0},     // 2
    {0, 0},     // 3
    {1000, 2},  // 4
    {1000, 2},  // 5
    {1000, 2},  // 6
    {1000, 2},  // 7
    {0, 0},     // 8
    {1000, 2},  // 9
    {1000, 5},  // 10
    {1500, 2},  // 11
    {1500, 2},  // 12
    {2000, 5},  // 13
    {1000, 2},  // 14
    {1000, 8},  // 15
    {1000, 8},  // 16
    {1000, 8},  // 17
    {1000, 2},  // 18
    {1000, 5},  // 19
    {1000, 8},  // 20
    {0, 0},     // 21
    {1000, 2},  // 22
    {1500, 5},  // 23
    {0, 0},     // 24
    {0, 0},     // 25
}};
static_assert(kTimedSpawns.size() == 25);

// Pickups drop on every level while anything hostile is left.
constexpr int kRepairPeriod = 3500, kRepairAt = 1500;
constexpr int kPowerPeriod = 2000, kPowerAt = 1050;

void CountHostiles(Game& g) {
  g.HostileCount = 0;
  g.HostileHitPoints = 0;
  for (int slot = 1; slot <= kLastSlot; ++slot) {
    const WorldObject& o = g.WorldObjects[slot];
    if (o.HitPoints > 0 && o.Category == kCatTarget) {
      g.HostileCount += 1;
      g.HostileHitPoints += o.HitPoints;
    }
  }
}

void RunTimedSpawn(Game& g) {
  if (g.CurrentLevel < 1 || g.CurrentLevel > kLevelCount) return;
  const TimedSpawn& t = kTimedSpawns[g.CurrentLevel - 1];
  if (t.period == 0 || g.HostileCount <= 0 || g.FrameCounter % t.period != 0) return;
  const int degrees = g.Random(360);
  const int y = 50 + g.Random(500);
  const int x = 50 + g.Random(700);
  SpawnEnemy(g, x, y, t.enemy, DegreesToRadians(degrees), 1.0);
}

void DropPickups(Game& g) {
  // Not once the checks of this tick have left play (game over): a pickup
  // would otherwise drift over the menu or the name entry for 3000 ticks.
  if (g.HostileCount <= 0 || g.GameMode != kModePlay) return;
  if (g.FrameCounter % kRepairPeriod == kRepairAt) SpawnPickup(g, 2);
  if (g.FrameCounter % kPowerPeriod == kPowerAt) SpawnPickup(g, 1);
}

}  // namespace

int TimedSpawnPeriod(int level) {
  if (level < 1 || level > kLevelCount) return 0;
  return kTimedSpawns[level - 1].period;
}

int TimedSpawnEnemy(int level) {
  if (level < 1 || level > kLevelCount) return 0;
  return kTimedSpawns[level - 1].enemy;
}

std::string LevelLabel(const Game& g, int level) {
  // "Level   5", "Level  12": spaces fill the label to nine cells, so the last
  // digit always stands in the ninth cell.
  constexpr size_t kCells = 9;
  const std::string_view word = TextOf(g, TextId::StatusLevel);
  const std::string number = std::to_string(level);
  const size_t used = word.size() + number.size();
  return std::string(word) + std::string(used < kCells ? kCells - used : 1, ' ') + number;
}

void QueueStatusTexts(Game& g, const std::string& hit_points) {
  QueueText(g, 580, 10, kAlignLeft, 2, TextOf(g, TextId::StatusScore));
  QueueText(g, 780, 10, kAlignRight, 2, std::to_string(g.Score));
  QueueText(g, 580, 30, kAlignLeft, 2, TextOf(g, TextId::StatusLives));
  QueueText(g, 780, 30, kAlignRight, 2, std::to_string(g.Lives));
  QueueText(g, 0, 10, kAlignLeft, 2, LevelLabel(g, g.CurrentLevel));
  QueueText(g, 0, 30, kAlignLeft, 2, TextOf(g, TextId::StatusHostiles));
  QueueText(g, 150, 30, kAlignRight, 2, hit_points);
}

void RunLevelTick(Game& g) {
  RunMusicLoop(g);
  CountHostiles(g);
  RunTimedSpawn(g);
  CheckLevelComplete(g);
  CheckShipMissing(g);
  DropPickups(g);
  QueueStatusTexts(g, std::to_string(g.HostileHitPoints));
}

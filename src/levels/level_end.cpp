// The two checks of every tick of play (level cleared, ship missing) and the
// typed commands. The level-complete check runs first: when it opens the
// statistics screen it holds back the ship check of the same tick through
// RespawnDelay.
#include "levels/level_end.h"

#include <cstdint>
#include <string>

#include "core/game.h"
#include "levels/level_start.h"
#include "render/font.h"
#include "screens/transitions.h"
#include "texts/texts.h"
#include "world/spawn.h"

namespace {

constexpr int kRespawnAfterPlacing = 100;
constexpr int kIdleTicksBeforeReset = 100;

bool BeatsFifthPlace(const Game& g) {
  return g.Score > g.HighscoreScores[kHighscorePlaces];
}

// A game with a cheat in it is no proof of play: its end says so.
void NoteCheat(Game& g, int32_t cheat) {
  if (g.CheatUsed == kNoCheat) g.CheatUsed = cheat;
}

void EmptyCommandBuffers(Game& g) {
  g.CommandBuffer.clear();
  g.ArgumentBuffer.clear();
}

}  // namespace

void ReportGameEnd(Game& g, GameEndHow how) {
  GameEnd e;
  e.tick = g.FrameCounter;
  e.score = g.Score;
  e.level = g.CurrentLevel;
  e.start_level = g.GameStartLevel;
  e.how = how;
  e.cheat = g.CheatUsed;
  e.name_entry = how != GameEndHow::Left && BeatsFifthPlace(g);
  g.GameEnds.push_back(e);
}

const char* CheatName(int32_t cheat) {
  switch (cheat) {
    case kCheatBoost:
      return "QXBOOST";
    case kCheatNewGame:
      return "QXNEWGAME";
    default:
      return "";
  }
}

void CheckLevelComplete(Game& g) {
  if (g.HostileCount > 0) return;
  if (g.LevelCompleteDelay > 0) g.LevelCompleteDelay -= 1;
  if (g.LevelCompleteDelay > 0) return;
  QueueText(g, 400, 290, kAlignCentre, 2, TextOf(g, TextId::ShieldPrompt));
  QueueText(g, 400, 270, kAlignCentre, 4,
            TextWith(g, TextId::LevelComplete, std::to_string(g.CurrentLevel)));
  // The level's time and points end when the prompt first shows, not when
  // the player confirms it.
  if (!g.LevelEndRecorded) {
    g.LevelEndTime = g.machine->TimeOfDay();
    g.LevelEndScore = g.Score;
    g.LevelEndRecorded = 1;
  }
  if (g.ShieldKeyDown) ShowLevelStatistics(g);
}

void CheckShipMissing(Game& g) {
  if (g.RespawnDelay > 0) g.RespawnDelay -= 1;
  if (g.RespawnDelay > 0 || g.PlayerSlot != kNoShip) return;
  if (g.Lives > 0) {
    QueueText(g, 400, 300, kAlignCentre, 4, TextOf(g, TextId::ShieldPrompt));
    if (g.ShieldKeyDown) {
      PlacePlayerShip(g, 400, 300);
      g.RespawnDelay = kRespawnAfterPlacing;
    }
    return;
  }
  // Game over.
  QueueText(g, 400, 290, kAlignCentre, 2, TextOf(g, TextId::ShieldPrompt));
  if (BeatsFifthPlace(g))
    QueueText(g, 400, 310, kAlignCentre, 4, TextOf(g, TextId::ForHighscoreEntry));
  else
    QueueText(g, 400, 310, kAlignCentre, 2, TextOf(g, TextId::ForMainMenu));
  QueueText(g, 400, 270, kAlignCentre, 4, TextOf(g, TextId::GameOver));
  if (g.ShieldKeyDown) {
    ReportGameEnd(g, GameEndHow::LastShipLost);
    if (BeatsFifthPlace(g))
      ShowHighscoreEntry(g);
    else
      ShowMainMenu(g);
  }
}

void CheckTypedCommands(Game& g) {
  // Counted in every mode, so an idle menu left for months would pass the
  // largest value; it only matters whether it is above 100, so it stops there.
  if (g.KeyIdleTicks < INT32_MAX) g.KeyIdleTicks += 1;
  if (g.GameMode != kModePlay) return;
  // A command counts only when it is all that was typed since the buffers
  // were last emptied; 101 quiet ticks empty them.
  if (g.KeyIdleTicks > kIdleTicksBeforeReset) {
    EmptyCommandBuffers(g);
    g.CommandTarget = 1;
  }
  if (g.CommandBuffer == "P") {
    EmptyCommandBuffers(g);
    g.Paused = 1 - g.Paused;
  }
  if (g.CommandBuffer == "QXBOOST") {
    g.CommandTarget = 2;
    const std::string& a = g.ArgumentBuffer;
    if (a.size() == 1 && a[0] >= '1' && a[0] <= '8') {
      g.WeaponPower = a[0] - '0';
      NoteCheat(g, kCheatBoost);
    }
  }
  if (g.CommandBuffer == "QXNEWGAME") {
    NoteCheat(g, kCheatNewGame);
    StartLevel(g, g.CurrentLevel);
    g.CommandBuffer.clear();
  }
}

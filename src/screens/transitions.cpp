// Entering the screens between levels. Every screen but the statistics one
// goes through the same reset: empty world, the menu background in slot 1,
// the backdrop where the screen has one, fresh menu and typing state. The
// statistics screen keeps the level's background and status bar instead.
#include "screens/transitions.h"

#include "audio/sound.h"
#include "core/game.h"
#include "persist/highscore_file.h"
#include "world/spawn.h"
#include "world/world_objects.h"

namespace {

constexpr int kMenuKeyDelay = 12;
constexpr char kMenuMusic[] = "musik/wallsof.mid";
constexpr char kEntryMusic[] = "musik/2k.mid";

void ResetTypedCommands(Game& g) {
  g.CommandBuffer.clear();
  g.ArgumentBuffer.clear();
  g.CommandTarget = 1;
  g.KeyIdleTicks = 0;
}

void ResetMenuCursor(Game& g) {
  g.MenuCursor = 1;
  g.MenuCursorShown = 1;
}

// Steps 2 to 9 of the screen reset; the caller does its own first and last
// steps around it and then sets GameMode.
void ResetScreen(Game& g, int alloc_cursor, bool backdrop) {
  ClearAllSlots(g);
  g.PlayerSlot = kNoShip;  // the ship went with the world
  g.PlacedCount = 0;
  g.MenuChoice = 0;
  g.AllocCursor = alloc_cursor;
  PlaceBackground(g, 400, 300, 1, 1, 1);
  if (backdrop) PlaceMenuBackdrop(g);
  g.CursorFloor = g.PlacedCount;
  ResetMenuCursor(g);
  ResetTypedCommands(g);
  g.MenuKeyDelay = kMenuKeyDelay;
  g.TypedCount = 0;
  g.EntryCursor = 0;
  g.EntryTypedHold = 0;
}

}  // namespace

void ShowMainMenu(Game& g) {
  const int from = g.GameMode;
  ResetScreen(g, 600, true);
  // The menu music starts when coming from start-up, play, the name entry or
  // the statistics screen; under help, info, list and code it plays on.
  if (from == kModeStartup || from == kModePlay || from == kModeHighscoreEntry ||
      from == kModeStatistics) {
    StopMusic(g);
    PlayMusic(g, kMenuMusic);
  }
  g.GameMode = kModeMainMenu;
}

void ShowHelp(Game& g) {
  ResetScreen(g, 600, false);
  g.GameMode = kModeHelp;
}

void ShowInfo(Game& g) {
  ResetScreen(g, 600, false);
  g.GameMode = kModeInfo;
}

void ShowHighscores(Game& g) {
  // A failed read has already been reported; the screen shows what the
  // table holds.
  ReadHighscores(g, g.HighscoreFile);
  ResetScreen(g, 1200, true);
  g.GameMode = kModeHighscores;
}

void ShowHighscoreEntry(Game& g) {
  ReadHighscores(g, g.HighscoreFile);
  ResetScreen(g, 1200, true);
  g.NameBuffer.clear();
  g.EntryCursor = 1;  // on the name's first place
  StopMusic(g);
  PlayMusic(g, kEntryMusic);
  g.GameMode = kModeHighscoreEntry;
}

void ShowLevelCode(Game& g) {
  g.CodeBuffer.clear();
  g.TypedCount = 0;
  ResetScreen(g, 600, false);
  g.GameMode = kModeLevelCode;
}

void ShowLevelStatistics(Game& g) {
  // A level finished without a shot has a hit ratio of 0.
  g.HitRatio = g.ShotsFired > 0 ? g.ShotsHit * 100 / g.ShotsFired : 0;
  g.LevelPoints = g.LevelEndScore - g.LevelStartScore;
  g.LevelTime = DayFractionSince(g.LevelEndTime, g.LevelStartTime);
  g.StatsState = 0;
  g.LevelBonuses.fill(0);  // nothing left over from a screen left while counting
  // The ship, its satellites, shots, effects and pickups go; the level's
  // background, status bar and anything hostile stay.
  for (int slot = 1; slot <= kLastSlot; ++slot) {
    const int c = g.WorldObjects[slot].Category;
    if (c != kCatScenery && c != kCatTarget && c != kCatStatusBar) ClearSlot(g, slot);
  }
  g.PlayerSlot = kNoShip;
  g.MenuChoice = 0;
  g.AllocCursor = 600;
  // The level check that called this goes on in the same tick; these hold
  // back its ship prompt.
  g.ShieldKeyDown = 0;
  g.RespawnDelay = 50;
  ResetMenuCursor(g);
  ResetTypedCommands(g);
  g.MenuKeyDelay = kMenuKeyDelay;
  g.StatsDelay = 100;
  g.TypedCount = 0;
  StopMusic(g);
  g.GameMode = kModeStatistics;
}

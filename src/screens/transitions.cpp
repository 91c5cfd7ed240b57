#include "screens/transitions.h"

#include "core/game.h"

void ShowMainMenu(Game& g) { g.GameMode = kModeMainMenu; }
void ShowHelp(Game& g) { g.GameMode = kModeHelp; }
void ShowInfo(Game& g) { g.GameMode = kModeInfo; }
void ShowHighscores(Game& g) { g.GameMode = kModeHighscores; }
void ShowHighscoreEntry(Game& g) { g.GameMode = kModeHighscoreEntry; }
void ShowLevelStatistics(Game& g) { g.GameMode = kModeStatistics; }
void ShowLevelCode(Game& g) { g.GameMode = kModeLevelCode; }
void PlaceMenuBackdrop(Game&) {}

// Entering the screens between levels, and the conventions they share.
#pragma once

struct Game;

void ShowMainMenu(Game& g);
void ShowHelp(Game& g);
void ShowInfo(Game& g);
void ShowHighscores(Game& g);
void ShowHighscoreEntry(Game& g);
void ShowLevelStatistics(Game& g);
void ShowLevelCode(Game& g);
void PlaceMenuBackdrop(Game& g);

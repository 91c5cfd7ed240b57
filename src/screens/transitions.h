// Entering the screens between levels, and the conventions they share.
#pragma once

#include <array>

struct Game;

// The kinds of asteroid the backdrop places: a dot, the large "Z" and the
// small letters. (A web page loads only their cells of the asteroid sheet
// before its menu.)
inline constexpr std::array<int, 3> kBackdropKinds = {1, 2, 14};

void ShowMainMenu(Game& g);
void ShowHelp(Game& g);
void ShowInfo(Game& g);
void ShowHighscores(Game& g);
void ShowHighscoreEntry(Game& g);
void ShowLevelStatistics(Game& g);
void ShowLevelCode(Game& g);
void PlaceMenuBackdrop(Game& g);

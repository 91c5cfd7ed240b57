// Starting a level: the one way into play.
#pragma once

struct Game;

void StartLevel(Game& g, int level);
// Score, lives, power and energy of a fresh game.
void SetNewGameValues(Game& g);
// A new game from the menus (level 1, or the level of a level code): its
// values, what the report of its end needs to know, then its first level.
void StartNewGame(Game& g, int level);

// The music track (1..5) of a level and a track's length in days.
int LevelMusicTrack(int level);
double MusicTrackLengthOf(int track);

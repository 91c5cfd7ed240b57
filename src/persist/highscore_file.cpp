#include "persist/highscore_file.h"

#include "core/game.h"

bool ReadHighscores(Game&, const std::string&) { return true; }
bool WriteHighscores(Game&, const std::string&) { return true; }

// The highscore file: records 1..5 of 24 bytes each.
#pragma once

#include <string>

struct Game;

bool ReadHighscores(Game& g, const std::string& path);
bool WriteHighscores(Game& g, const std::string& path);

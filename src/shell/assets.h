// Loading the sprite sheets into RGB565 surfaces with their transparent colours.
#pragma once

#include <string>

struct Game;

// Loads every sheet from g.DataDir. On failure names the file in error.
bool LoadAssets(Game& g, std::string& error);

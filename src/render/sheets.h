// Loading the sprite sheets into RGB565 surfaces with their transparent colours.
#pragma once

#include <string>

struct Game;

struct Assets;

// Loads every sheet from g.DataDir, or takes over the sheets decoded ahead in
// g.PreloadedAssets. On failure names the file in error.
bool LoadAssets(Game& g, std::string& error);
// Reads and decodes every sheet of data_dir into `into` (ahead of the start-up
// tick, so that it only installs them).
bool DecodeAssets(const std::string& data_dir, Assets& into, std::string& error);

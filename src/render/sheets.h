// Loading the sprite sheets into RGB565 surfaces with their transparent colours.
#pragma once

#include <span>
#include <string>

#include "core/surface.h"

struct Game;

struct Assets;

// Loads every sheet from g.DataDir, or takes over the sheets decoded ahead in
// g.PreloadedAssets. On failure names the file in error.
bool LoadAssets(Game& g, std::string& error);
// Reads and decodes every sheet of data_dir into `into` (ahead of the start-up
// tick, so that it only installs them).
bool DecodeAssets(const std::string& data_dir, Assets& into, std::string& error);

// A web page shows its menu before the sheets that only play draws have
// arrived: it decodes the sheets of the menus first (their background, the
// title's asteroids, the fonts and their fills), which is all that the menu,
// help, info, list and code screens draw, and the others one at a time once
// they are there. Of the asteroid sheet it first takes the menus' cut
// (grafik/asteroidenset1-menu, see CutAsteroidsForMenus) where there is one,
// and the whole sheet later. The menus' sheets alone count as loaded.
bool DecodeMenuSheets(const std::string& data_dir, Assets& into, std::string& error);
// Decodes the first sheet `into` still lacks, or holds only in part.
// `complete` tells whether any is left; false with the file named in error
// when one cannot be decoded.
bool DecodeNextSheet(const std::string& data_dir, Assets& into, bool& complete, std::string& error);
// Whether every sheet is decoded whole.
bool AllSheetsDecoded(const Assets& a);

// The menus' cut of the asteroid sheet: the cells of the given kinds (the
// backdrop's) in every turn frame, at their places, in a sheet just large
// enough to hold them and magenta (transparent) around them. It is a
// fraction of the whole sheet's download; zandrok_sheet_png writes it.
SurfacePtr CutAsteroidsForMenus(const Surface& sheet, std::span<const int> kinds);

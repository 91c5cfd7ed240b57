// The scores page's pictures, from the game's own generated sheets.
#pragma once

#include <filesystem>
#include <string>

// Writes into dir: title.png ("Zandrok" in the large stencil font with its
// fire fill, as the game composes it, enlarged 4 times without smoothing;
// transparent around the glyphs) and icon.png (the desktop icon, 32x32).
// Reads the sheets under data_dir.
bool WritePageArt(const std::filesystem::path& data_dir, const std::filesystem::path& dir,
                  std::string& error);

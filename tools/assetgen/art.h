// The sprite sheets, fonts, gauges and backgrounds of the game.
#pragma once

#include <filesystem>
#include <string>

// Writes every sheet as BMP under data_dir/grafik (fonts and gauges under
// data_dir/grafik/schriftz). Returns false with a message on failure.
bool WriteArt(const std::filesystem::path& data_dir, std::string& error);

// Writes PNG previews of every sheet into dir, with the atlas cells outlined
// and labelled, for reviewing the artwork.
bool WriteContactSheets(const std::filesystem::path& dir, std::string& error);

// The sprite sheets, fonts, gauges and backgrounds of the game.
#pragma once

#include <filesystem>
#include <string>

// Writes every sheet as BMP under data_dir/grafik (fonts and gauges under
// data_dir/grafik/schriftz). Returns false with a message on failure.
bool WriteArt(const std::filesystem::path& data_dir, std::string& error);

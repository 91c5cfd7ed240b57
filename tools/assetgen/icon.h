// The desktop icon: the ship, pointing up, on a glowing disc.
#pragma once

#include <filesystem>
#include <string>

// Draws the icon from the generated ship sheet under data_dir into a PNG.
bool WriteIcon(const std::filesystem::path& data_dir, const std::filesystem::path& png,
               std::string& error);

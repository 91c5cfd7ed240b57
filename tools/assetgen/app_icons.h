// The web app's icons (its manifest names them): the fighter pointing up,
// drawn at each size rather than scaled from the sheet.
#pragma once

#include <filesystem>
#include <string>

// Writes into dir: icon-192.png and icon-512.png (a glowing disc on
// transparency) and icon-maskable-512.png (the whole square filled, the ship
// inside the middle 80% that every mask keeps).
bool WriteAppIcons(const std::filesystem::path& dir, std::string& error);

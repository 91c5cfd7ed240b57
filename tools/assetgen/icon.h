// The desktop icon: the ship, pointing up, on a glowing disc.
#pragma once

#include <filesystem>
#include <string>

// The sizes of the desktop's icon theme (hicolor) the Linux package carries.
inline constexpr int kIconThemeSizes[] = {16, 32, 48, 64, 128, 256};

struct SDL_Surface;

// A generated sheet as 0xRRGGBB pixels (SDL_PIXELFORMAT_RGB888), for drawing
// from it; nullptr with the reason (naming `purpose`) in `error`.
SDL_Surface* LoadSheetRgb(const std::filesystem::path& bmp, const char* purpose,
                          std::string& error);

// Draws the icon from the generated ship sheet under data_dir into a PNG of
// size x size pixels.
bool WriteIcon(const std::filesystem::path& data_dir, const std::filesystem::path& png, int size,
               std::string& error);

// The icon at every size of kIconThemeSizes, as an icon theme's folders:
// dir/SIZExSIZE/apps/zandrok.png.
bool WriteIconTheme(const std::filesystem::path& data_dir, const std::filesystem::path& dir,
                    std::string& error);

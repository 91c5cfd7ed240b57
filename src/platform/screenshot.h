// The screenshot key's picture, as a PNG file in the player's folder.
#pragma once

#include <ctime>
#include <string>

#include "core/surface.h"

// Saves `picture` in `folder` (empty: the working directory) as
// zandrok-YYYYMMDD-HHMMSS.png by the local time `when`, or with -2, -3, ...
// after the second where that name is taken: a screenshot never replaces a
// file. The file appears whole or not at all (a temporary file, then a
// rename). Sets `path` to the file written; false with the reason in `error`.
bool SaveScreenshot(const Surface& picture, const std::string& folder, std::time_t when,
                    std::string& path, std::string& error);

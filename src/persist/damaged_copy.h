// The player's own files (settings, highscore table) are never lost to the
// game's own write: a file that does not read as it should is first copied
// beside itself, as `path` + ".bad" (always the latest damaged one), and a
// file that cannot even be read, or whose copy cannot be made, is left as it
// is.
#pragma once

#include <string>

#include "platform/files.h"

std::string DamagedCopyPath(const std::string& path);

// Makes `path`.bad hold `bytes`, written whole as every save is; nothing is
// written when it holds them already. False with the reason in `error` when
// the copy cannot be made.
bool KeepDamagedCopy(const std::string& path, const std::string& bytes, std::string& error);

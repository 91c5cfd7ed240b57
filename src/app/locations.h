// Where the program finds its data and the player's files.
#pragma once

#include <string>

#include "persist/user_files.h"

// The data folder: --data, else grafik/ and musik/ in the working directory,
// else data/ beside the program, else the installed share/zandrok/data or
// share/games/zandrok (the Debian package's), else data/ in the working
// directory.
std::string FindDataDir(const std::string& given);

// The player's files. A folder that cannot be made costs one line on stderr,
// and the game plays on with what it has.
UserFiles PlayerFiles(const std::string& highscores_option);

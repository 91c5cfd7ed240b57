// Saving one of the player's files so that nothing another game (or another
// tab of the web page) saved in it meanwhile is lost. Under the file's lock
// the file is read as it is now, `merge` makes the new contents from that and
// this game's own change (a highscore entry, the settings it changed), and
// these replace the file whole. Another game saving the same file waits for
// the lock and then merges its change into this result.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/files.h"

// Gets the file as it is now (at most the save's `limit` bytes of it) and
// sets `contents`; false leaves the file as it is, with the reason in `error`.
using MergeChange =
    std::function<bool(const FileStart& now, std::string& contents, std::string& error)>;

// False with the reason in `error` when the merge refused or the file could
// not be written; `contents` is what the file holds after a save.
bool SaveMerged(const std::string& path, size_t limit, const MergeChange& merge,
                std::string& contents, std::string& error);

// The player's own files (settings, highscore table) are never lost to the
// game's own write: a file that does not read as it should is first copied
// beside itself, as `path` + ".bad" (always the latest damaged one), and a
// file that cannot even be read, or whose copy cannot be made, is left as it
// is.
#pragma once

#include <cstddef>
#include <string>

struct FileStart {
  enum class State { Missing, Read, Failed } state = State::Missing;
  std::string bytes;    // Read: the first `limit` bytes (the whole file when !longer)
  bool longer = false;  // Read: the file goes on past `limit`
  std::string error;    // Failed: the system's reason
};

// Reads at most `limit` bytes of `path`. A file that is not there (nor its
// folder) is Missing; one that cannot be opened or read is Failed.
FileStart ReadFileStart(const std::string& path, size_t limit);

std::string DamagedCopyPath(const std::string& path);

// Makes `path`.bad hold `bytes`, written whole as every save is; nothing is
// written when it holds them already. False with the reason in `error` when
// the copy cannot be made.
bool KeepDamagedCopy(const std::string& path, const std::string& bytes, std::string& error);

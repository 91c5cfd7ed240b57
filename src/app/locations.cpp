/*
 * Locates the game's data folder and the player's own files by trying places in a fixed order. A
 * folder given by the caller wins unchecked; otherwise the first candidate holding both asset
 * folders is taken. PlayerFiles still resolves paths when the user folder is unavailable, and then
 * prints the reason.
 */
#include "app/locations.h"

#include <cstdio>
#include <filesystem>

#include "platform/files.h"
#include "platform/system.h"

namespace {

namespace fs = std::filesystem;

// The error_code overloads make a missing or unreadable folder count as no instead of throwing.
bool HasGameData(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "grafik", ec) && fs::is_directory(dir / "musik", ec);
}

}  // namespace

std::string FindDataDir(const std::string& given) {
  if (!given.empty()) return given;
  if (HasGameData(".")) return ".";
  const std::string exe = ExecutableDir();
  if (!exe.empty()) {
    const fs::path exe_dir = PathFromUtf8(exe).parent_path();
    if (HasGameData(exe_dir / "data")) return Utf8FromPath(exe_dir / "data");
    // A source install (cmake --install) and the Debian package, whose game
    // lives in /usr/games with its data in /usr/share/games/zandrok.
    const fs::path share = exe_dir.parent_path() / "share";
    for (const fs::path& installed : {share / "zandrok" / "data", share / "games" / "zandrok"})
      if (HasGameData(installed)) return Utf8FromPath(installed);
  }
  // Returned without a check, so the caller gets a path even when no candidate matched.
  return "data";
}

UserFiles PlayerFiles(const std::string& highscores_option) {
  std::string error;
  const std::string dir = UserDataDir(error);
  UserFiles files = ResolveUserFiles(highscores_option, dir);
  if (dir.empty())
    std::fprintf(stderr, "zandrok: %s; %s\n", error.c_str(),
                 files.highscores.empty() ? "highscores last for this session only"
                                          : "settings are not remembered");
  return files;
}

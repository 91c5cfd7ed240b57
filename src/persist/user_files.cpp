#include "persist/user_files.h"

#include <filesystem>

#include "platform/system.h"

UserFiles ResolveUserFiles(const std::string& highscores_option, const std::string& user_dir) {
  UserFiles f;
  std::error_code ec;
  if (!highscores_option.empty())
    f.highscores = highscores_option;
  else if (std::filesystem::exists(kHighscoreFileName, ec))
    f.highscores = kHighscoreFileName;
  else if (!user_dir.empty())
    f.highscores = JoinPath(user_dir, kHighscoreFileName);
  if (!user_dir.empty()) {
    f.settings = JoinPath(user_dir, kSettingsFileName);
    f.screenshots = user_dir;
  }
  return f;
}

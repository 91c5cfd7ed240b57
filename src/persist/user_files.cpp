/*
 * Picks the paths of the player's files and manages a throwaway highscore table. ResolveUserFiles
 * only chooses names and creates nothing. ScratchTable owns a randomly named folder from
 * constructor to destructor, so its path is of use only while the object lives.
 */
#include "persist/user_files.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "persist/session_runs.h"
#include "platform/files.h"
#include "platform/system.h"

namespace fs = std::filesystem;

UserFiles ResolveUserFiles(const std::string& highscores_option, const std::string& user_dir) {
  UserFiles f;
  std::error_code ec;
  // The first match wins. The option is taken without a look at whether the file exists.
  if (!highscores_option.empty())
    f.highscores = highscores_option;
  else if (fs::exists(kHighscoreFileName, ec))
    f.highscores = kHighscoreFileName;
  else if (!user_dir.empty())
    f.highscores = JoinPath(user_dir, kHighscoreFileName);
  if (!user_dir.empty()) {
    f.settings = JoinPath(user_dir, kSettingsFileName);
    f.screenshots = user_dir;
    f.runs = JoinPath(user_dir, kRunsFolderName);
  }
  return f;
}

ScratchTable::ScratchTable(const std::string& player_table) {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  std::random_device random;
  // A folder that already exists gives false with ec clear, so another number is tried, up to 20
  // times; a real error sets ec and ends the loop.
  for (int attempt = 0; !ec && attempt < 20 && folder_.empty(); ++attempt) {
    const fs::path folder = temp / ("zandrok-table-" + std::to_string(random()));
    if (fs::create_directory(folder, ec)) folder_ = Utf8FromPath(folder);
  }
  if (folder_.empty()) {
    std::fprintf(stderr,
                 "zandrok: no temporary folder for this run's own highscore table (%s); it "
                 "starts empty and lasts for the run\n",
                 ec ? ec.message().c_str() : "all names taken");
    return;
  }
  path_ = JoinPath(folder_, kHighscoreFileName);
  const FileStart table = player_table.empty() ? FileStart{} : ReadFileStart(player_table, 1 << 20);
  // path_ is already set, so without a readable table it names a file that does not exist yet.
  if (table.state != FileStart::State::Read) return;
  if (std::FILE* copy = OpenFile(path_, "wb")) {
    std::fwrite(table.bytes.data(), 1, table.bytes.size(), copy);
    std::fclose(copy);
  }
}

ScratchTable::~ScratchTable() {
  std::error_code ec;
  // Passing ec keeps a failed removal from throwing out of the destructor.
  if (!folder_.empty()) fs::remove_all(PathFromUtf8(folder_), ec);
}

// Where the player's files go: the highscore table, screenshots, settings
// and the sessions' recordings.
//
// They live in the player's own data folder. A "groar.dat" in the working
// directory is still the table that is read and written (portable installs
// and old tables keep working), and --highscores names another file.
#pragma once

#include <string>

struct UserFiles {
  std::string highscores;   // empty: the table lives for this session only
  std::string settings;     // empty: nothing is remembered
  std::string screenshots;  // folder; empty: the working directory
  std::string runs;         // folder of the sessions' recordings; empty: none kept
};

// highscores_option: the --highscores file or empty. user_dir: the player's
// folder (with or without a trailing separator) or empty when there is none.
UserFiles ResolveUserFiles(const std::string& highscores_option, const std::string& user_dir);

constexpr const char* kHighscoreFileName = "groar.dat";
constexpr const char* kSettingsFileName = "settings.toml";

// For a replay or a timedemo: a copy of the player's table (`player_table`,
// may be missing or empty) in a temporary folder of its own. They read the
// table as the player's own game would, and what they enter is saved there,
// never in the player's file. The folder goes with this object. Where no
// temporary folder can be made, one line says so and path() is empty (the
// table then lasts for the run, starting empty).
class ScratchTable {
 public:
  explicit ScratchTable(const std::string& player_table);
  ~ScratchTable();
  ScratchTable(const ScratchTable&) = delete;
  ScratchTable& operator=(const ScratchTable&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string folder_, path_;
};

// Where the player's files go: the per-user folder, a groar.dat in the
// working directory that still wins, --highscores, and a folder that cannot
// be made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "persist/user_files.h"
#include "run_helpers.h"

namespace {

namespace fs = std::filesystem;

// A 144-byte table whose first place holds `name` with 4242 points.
void WriteTable(const fs::path& p, const std::string& name) {
  std::string bytes(144, '\0');
  bytes[24] = static_cast<char>(4242 & 0xff);
  bytes[25] = static_cast<char>(4242 >> 8);
  bytes[28] = static_cast<char>(name.size());
  bytes.replace(29, name.size(), name);
  std::ofstream(p, std::ios::binary) << bytes;
}

class WorkingDir {
 public:
  explicit WorkingDir(const fs::path& p) : old_(fs::current_path()) { fs::current_path(p); }
  ~WorkingDir() { fs::current_path(old_); }

 private:
  fs::path old_;
};

TEST(UserFiles, TheWorkingDirectoryTableWinsOverThePlayersFolder) {
  const auto dir = TempDir("user-files");
  WorkingDir here(dir);
  struct Case {
    const char* name;
    bool table_here;
    std::string option, user_dir;
    std::string highscores, settings, screenshots;
  };
  const Case cases[] = {
      {"first start", false, "", "/u/zandrok/", "/u/zandrok/groar.dat", "/u/zandrok/settings.toml",
       "/u/zandrok/"},
      {"old table here", true, "", "/u/zandrok/", "groar.dat", "/u/zandrok/settings.toml",
       "/u/zandrok/"},
      {"named file", true, "/t/mine.dat", "/u/zandrok/", "/t/mine.dat", "/u/zandrok/settings.toml",
       "/u/zandrok/"},
      {"no player's folder", false, "", "", "", "", ""},
      {"no folder, old table", true, "", "", "groar.dat", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("groar.dat");
    if (c.table_here) WriteTable("groar.dat", "OLD");
    const UserFiles f = ResolveUserFiles(c.option, c.user_dir);
    EXPECT_EQ(f.highscores, c.highscores);
    EXPECT_EQ(f.settings, c.settings);
    EXPECT_EQ(f.screenshots, c.screenshots);
  }
}

// The game itself: the table it reads comes from the working directory when
// one is there, else from the player's folder; --highscores names another.
TEST(UserFiles, TheGameReadsTheTableTheRulesChoose) {
  const auto dir = TempDir("user-files-game");
  const fs::path home = dir / "home";
  fs::create_directories(home / "zandrok");
  WriteTable(home / "zandrok" / "groar.dat", "PLAYER");
  WriteTable(dir / "other.dat", "OTHER");
  const std::string game = "cd " + dir.string() + " && XDG_DATA_HOME=" + home.string() + " " +
                           ZANDROK_EXE + " --data " + ZANDROK_TEST_DATA_DIR +
                           " --headless --ticks 12 --dump d.json";
  auto first_name = [&](const std::string& extra) {
    const RunOutput r = RunCommand(game + extra);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    return ReadJson(dir / "d.json")["HighscoreNames"][0].get<std::string>();
  };
  EXPECT_EQ(first_name(""), "PLAYER");
  EXPECT_EQ(first_name(" --highscores other.dat"), "OTHER");
  WriteTable(dir / "groar.dat", "HERE");
  EXPECT_EQ(first_name(""), "HERE");
  EXPECT_EQ(first_name(" --highscores other.dat"), "OTHER");
}

// A player's folder that cannot be made: one line, and the game plays on.
TEST(UserFiles, AFolderThatCannotBeMadeIsOneLineAndPlayGoesOn) {
  const auto dir = TempDir("user-files-blocked");
  WriteText(dir / "file", "not a folder");
  const RunOutput r = RunCommand(
      "cd " + dir.string() + " && XDG_DATA_HOME=" + (dir / "file").string() + " " + ZANDROK_EXE +
      " --data " + ZANDROK_TEST_DATA_DIR + " --headless --ticks 30 --dump d.json");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  EXPECT_NE(r.output.find("highscores last for this session only"), std::string::npos) << r.output;
  EXPECT_EQ(ReadJson(dir / "d.json")["GameMode"], 4);
}

}  // namespace

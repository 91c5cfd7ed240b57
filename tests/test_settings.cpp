// The settings file: what a player may write there, what a damaged file
// gives, and that a written file reads back as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "persist/settings.h"
#include "run_helpers.h"

namespace {

TEST(Settings, WrittenFileReadsBackTheSame) {
  const auto dir = TempDir("settings-roundtrip");
  const std::string path = (dir / "settings.toml").string();
  bool missing = false;
  std::string problems;
  EXPECT_EQ(ReadSettingsFile(path, &missing, problems), Settings{});
  EXPECT_TRUE(missing);
  EXPECT_EQ(problems, "");

  Settings s;
  s.fullscreen = false;
  s.scale = 3;
  s.integer_scale = true;
  s.vsync = true;
  s.renderer = RendererChoice::Software;
  s.music_volume = 0;
  s.sound_volume = 55;
  s.language = Language::English;
  std::string error;
  ASSERT_TRUE(WriteSettingsFile(path, s, error)) << error;
  EXPECT_EQ(ReadSettingsFile(path, &missing, problems), s);
  EXPECT_FALSE(missing);
  EXPECT_EQ(problems, "");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// Each damaged file: defaults for exactly what is wrong, the rest kept, and
// one line that names the problem.
TEST(Settings, DamagedFilesGiveDefaultsForWhatIsWrong) {
  struct Case {
    const char* name;
    const char* text;
    Settings want;
    const char* problem;  // a part of the one line; "" for none
  };
  Settings windowed;
  windowed.fullscreen = false;
  Settings windowed_loud = windowed;
  windowed_loud.music_volume = 30;
  const Case cases[] = {
      {"empty", "", Settings{}, ""},
      {"comments only", "# nothing\n", Settings{}, ""},
      {"not toml", "fullscreen = = true\nscale = 2\n", Settings{}, "unreadable at line 1"},
      {"binary", "\x01\x02\xff\xfe", Settings{}, "unreadable"},
      {"unknown key", "fullscreen = false\ncolour = \"red\"\n", windowed, "unknown key 'colour'"},
      {"scale too big", "fullscreen = false\nscale = 9\n", windowed, "'scale' must be"},
      {"scale zero", "scale = 0\nfullscreen = false\n", windowed, "'scale' must be"},
      {"volume above 100", "fullscreen = false\nsound_volume = 101\nmusic_volume = 30\n",
       windowed_loud, "'sound_volume' must be"},
      {"negative volume", "music_volume = -1\nfullscreen = false\n", windowed,
       "'music_volume' must be"},
      {"wrong type", "fullscreen = \"no\"\n", Settings{}, "'fullscreen' must be true or false"},
      {"float scale", "scale = 2.0\nfullscreen = false\n", windowed, "'scale' must be"},
      {"unknown renderer", "renderer = \"vulkan\"\nfullscreen = false\n", windowed,
       "'renderer' must be"},
      {"a table", "[window]\nfullscreen = false\n", Settings{}, "unknown key 'window'"},
      {"unknown language", "language = \"fr\"\nfullscreen = false\n", windowed,
       "'language' must be \"de\" or \"en\""},
      {"language not a string", "language = 1\nfullscreen = false\n", windowed, "'language'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problems = "stale";
    EXPECT_EQ(ParseSettings(c.text, problems), c.want);
    if (*c.problem == '\0') {
      EXPECT_EQ(problems, "");
    } else {
      EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
      EXPECT_EQ(problems.find('\n'), std::string::npos) << problems;
    }
  }
}

// The game tells what is wrong with its settings in one line and plays on;
// the next save writes the whole file anew.
TEST(Settings, DamagedFileIsReportedAndRewrittenWholeOnTheNextSave) {
  const auto dir = TempDir("settings-damaged");
  const std::string path = (dir / "settings.toml").string();
  WriteText(path, "scale = 99\nvsync = true\nmystery = 1\n");
  std::string problems;
  Settings s = ReadSettingsFile(path, nullptr, problems);
  EXPECT_EQ(s.scale, 1);
  EXPECT_TRUE(s.vsync);
  EXPECT_NE(problems.find("'scale'"), std::string::npos);
  EXPECT_NE(problems.find("'mystery'"), std::string::npos);
  std::string error;
  ASSERT_TRUE(WriteSettingsFile(path, s, error)) << error;
  EXPECT_EQ(ReadSettingsFile(path, nullptr, problems), s);
  EXPECT_EQ(problems, "");

  // A folder where the file should be cannot be read or replaced: defaults,
  // a reason, never a crash.
  const std::string folder = (dir / "folder.toml").string();
  std::filesystem::create_directories(folder);
  EXPECT_EQ(ReadSettingsFile(folder, nullptr, problems), Settings{});
  EXPECT_FALSE(problems.empty());
  EXPECT_FALSE(WriteSettingsFile(folder, s, error));
  EXPECT_NE(error.find("folder.toml"), std::string::npos) << error;
}

}  // namespace

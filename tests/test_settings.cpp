// The settings file: what a player may write there, what a damaged file
// gives, and that a written file reads back as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "persist/settings.h"
#include "run_helpers.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A game that set every setting itself (a whole Settings but its keys).
SettingsChange Everything(const Settings& s) {
  return {s.fullscreen, s.scale,         s.integer_scale, s.vsync,
          s.renderer,   s.music_volume,  s.sound_volume,  s.language,
          s.touch,      s.online.server, s.online.send};
}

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
  s.touch = {140, 35, true, false};
  s.online.server = "https://scores.example.org/";
  s.online.send = true;
  std::string error;
  ASSERT_TRUE(SaveSettingsChange(path, Everything(s), error)) << error;
  EXPECT_EQ(ReadSettingsFile(path, &missing, problems), s);
  EXPECT_FALSE(missing);
  EXPECT_EQ(problems, "");
  EXPECT_EQ(TemporariesIn(dir), std::vector<std::string>{});
  // The [online] name is the player's to write; the file keeps it as written.
  s.online.name = "Ace_x";
  EXPECT_EQ(ParseSettings(FormatSettings(s), problems), s);
  EXPECT_EQ(problems, "");
}

// A file that names no language leaves the choice to the system's language,
// and keeps leaving it when the game saves another setting; a named one of
// any of the game's languages reads back as written.
TEST(Settings, LanguageStaysUnsetUntilOneIsChosen) {
  const auto dir = TempDir("settings-language");
  const std::string path = (dir / "settings.toml").string();
  std::string problems, error;
  SettingsChange windowed;
  windowed.fullscreen = false;
  ASSERT_TRUE(SaveSettingsChange(path, windowed, error)) << error;
  EXPECT_EQ(ReadSettingsFile(path, nullptr, problems).language, std::nullopt);
  EXPECT_EQ(problems, "");
  for (int i = 0; i < kLanguageCount; ++i) {
    SCOPED_TRACE(std::string(kLanguageCodes[i]));
    SettingsChange chosen;
    chosen.language = static_cast<Language>(i);
    ASSERT_TRUE(SaveSettingsChange(path, chosen, error)) << error;
    EXPECT_EQ(ReadSettingsFile(path, nullptr, problems).language, chosen.language);
    EXPECT_EQ(problems, "");
  }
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
  Settings large_touch = windowed;
  large_touch.touch.size = 150;
  Settings dim_touch;
  dim_touch.touch.opacity = 20;
  dim_touch.touch.vibration = false;
  Settings no_vibration;
  no_vibration.touch.vibration = false;
  Settings sending;
  sending.online = {"http://127.0.0.1:8080", "ACE", true};
  Settings named_off_server = sending;
  named_off_server.online.server = "";
  Settings unnamed_sending = sending;
  unnamed_sending.online.name = "";
  const std::string long_key = "fullscreen = false\n" + std::string(300, 'k') + " = 1\n";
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
      // Text on which the TOML library itself stumbled (an assertion, a
      // classifier of letters with undefined behaviour).
      {"table header without a key", "fullscreen = false\n[\x01", Settings{}, "unreadable"},
      {"date with a T but no time", "a = 2023-01-01T:\n", Settings{}, "unreadable"},
      {"umlaut in a bare key",
       "gr\xC3\xB6\xC3\x9F"
       "e = 2\n",
       Settings{}, "unreadable"},
      {"umlaut in a quoted key",
       "\"gr\xC3\xB6\xC3\x9F"
       "e\" = 2\nfullscreen = false\n",
       windowed, "unknown key 'gr"},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "fullscreen = false # gro\xC3\x9F\n",
       windowed, ""},
      // What the file holds never breaks the one line, nor makes it endless.
      {"key with a line break", "\"a\\nb\" = 1\nfullscreen = false\n", windowed,
       "unknown key 'a?b'"},
      {"many unknown keys", "a = 1\nb = 2\nc = 3\nd = 4\ne = 5\nfullscreen = false\n", windowed,
       "unknown key 'c'; 2 more unknown keys"},
      {"very long key", long_key.c_str(), windowed, "kkk...'"},
      {"unknown language", "language = \"xx\"\nfullscreen = false\n", windowed,
       "'language' must be one of \"de\", \"en\", "},
      {"language not a string", "language = 1\nfullscreen = false\n", windowed, "'language'"},
      // The web page's touch controls: a wrong entry gets its default.
      {"touch table", "fullscreen = false\n[touch]\nsize = 150\n", large_touch, ""},
      {"touch too small", "[touch]\nsize = 99\nopacity = 20\nvibration = false\n", dim_touch,
       "'touch.size' must be a whole number from 100 to 150"},
      {"touch too clear", "[touch]\nopacity = 10\nvibration = false\n", no_vibration,
       "'touch.opacity' must be a whole number from 20 to 90"},
      {"touch flag not a flag", "[touch]\nleft_handed = 1\n", Settings{},
       "'touch.left_handed' must be true or false"},
      {"unknown touch entry", "[touch]\nopacity = 20\nvibration = false\nshape = 1\n", dim_touch,
       "unknown key 'touch.shape'"},
      {"touch not a table", "touch = 3\nfullscreen = false\n", windowed, "'touch' must be a table"},
      // Sending stays off unless the file says so in a form it takes.
      {"online table",
       "[online]\nserver = \"http://127.0.0.1:8080\"\nname = \"ACE\"\nsend = true\n", sending, ""},
      {"online server not http", "[online]\nserver = \"ftp://x\"\nname = \"ACE\"\nsend = true\n",
       named_off_server, "'online.server' must be an http:// or https:// address"},
      {"online server with a space",
       "[online]\nserver = \"http://a b\"\nname = \"ACE\"\nsend = true\n", named_off_server,
       "'online.server'"},
      {"online name too long",
       "[online]\nserver = \"http://127.0.0.1:8080\"\nname = \"ABCDEFGHIJK\"\nsend = true\n",
       unnamed_sending, "'online.name' must be up to 10 of A-Z"},
      {"online send not a flag", "[online]\nsend = \"yes\"\n", Settings{},
       "'online.send' must be true or false"},
      {"unknown online entry", "[online]\ntoken = \"x\"\n", Settings{},
       "unknown key 'online.token'"},
      {"online not a table", "online = true\nfullscreen = false\n", windowed,
       "'online' must be a table"},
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
      EXPECT_LT(problems.size(), 300u) << problems;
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
  ASSERT_TRUE(SaveSettingsChange(path, Everything(s), error)) << error;
  EXPECT_EQ(ReadSettingsFile(path, nullptr, problems), s);
  EXPECT_EQ(problems, "");

  // A folder where the file should be cannot be read or replaced: defaults,
  // a reason, never a crash.
  const std::string folder = (dir / "folder.toml").string();
  std::filesystem::create_directories(folder);
  EXPECT_EQ(ReadSettingsFile(folder, nullptr, problems), Settings{});
  EXPECT_FALSE(problems.empty());
  EXPECT_FALSE(SaveSettingsChange(folder, Everything(s), error));
  EXPECT_NE(error.find("folder.toml"), std::string::npos) << error;
}

// What a player wrote by hand is never lost to the game's own save: a file
// that does not read cleanly (at the start or edited while playing) is kept
// as settings.toml.bad, the latest one, before the save replaces it; where
// no copy can be made the file is not replaced. A .bad from an earlier
// damage stays until a newer one takes its place.
TEST(Settings, DamagedFileIsKeptBesideItBeforeTheGameWritesItsOwn) {
  struct Case {
    const char* name;
    const char* bad_before;     // settings.toml.bad before the start (nullptr: none)
    const char* at_start;       // the file the game reads
    const char* while_playing;  // written before the game saves (nullptr: unchanged)
    enum { kCopyPossible, kCopyBlocked, kFolderReadOnly } copy;
    const char* line_part;  // a part of the start's one line; "" for no line
    bool replaced;          // the save replaced the file
    const char* bad_after;  // settings.toml.bad after the save (nullptr: none)
  };
  const char* good = "fullscreen = false\n";
  const char* wrong = "fullscreen = false\nscale = 99 # as large as it gets\n";
  const char* broken = "scale = = 2\n";
  const Case cases[] = {
      {"clean", nullptr, good, nullptr, Case::kCopyPossible, "", true, nullptr},
      {"wrong value", nullptr, wrong, nullptr, Case::kCopyPossible, "kept as", true, wrong},
      {"unreadable", nullptr, broken, nullptr, Case::kCopyPossible, "kept as", true, broken},
      {"damaged while playing", nullptr, good, broken, Case::kCopyPossible, "", true, broken},
      {"newer damage replaces the copy", "old", wrong, nullptr, Case::kCopyPossible, "kept as",
       true, wrong},
      {"fixed by the player: the old copy stays", "old", good, nullptr, Case::kCopyPossible, "",
       true, "old"},
      {"no copy possible", nullptr, wrong, nullptr, Case::kCopyBlocked, "cannot be kept", false,
       nullptr},
      {"no copy possible, damaged while playing", nullptr, good, wrong, Case::kCopyBlocked, "",
       false, nullptr},
      {"read-only folder", nullptr, wrong, nullptr, Case::kFolderReadOnly, "cannot be kept", false,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.copy == Case::kFolderReadOnly && !FolderPermissionsHold()) {
      std::printf("skipped '%s': a folder without write permission can be written here\n", c.name);
      continue;
    }
    const fs::path dir = TempDir("settings-bad");
    const fs::path path = dir / "settings.toml";
    const fs::path bad = dir / "settings.toml.bad";
    if (c.bad_before) WriteText(bad, c.bad_before);
    WriteText(path, c.at_start);
    // As root no permission stops a write, so the copy's name is a folder.
    if (c.copy == Case::kCopyBlocked) fs::create_directories(dir / "settings.toml.bad/x");
    if (c.copy == Case::kFolderReadOnly)
      fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);

    std::string problems;
    ReadSettingsFile(path.string(), nullptr, problems);
    if (*c.line_part == '\0') {
      EXPECT_EQ(problems, "");
    } else {
      EXPECT_NE(problems.find(c.line_part), std::string::npos) << problems;
      EXPECT_NE(problems.find(bad.string()), std::string::npos) << problems;
      EXPECT_EQ(problems.find('\n'), std::string::npos) << problems;
    }
    if (c.while_playing) WriteText(path, c.while_playing);
    SettingsChange change;
    change.scale = 3;  // the game's own change, which it saves into the file as it is then
    std::string error, ignored;
    const Settings want =
        WithChange(ParseSettings(c.while_playing ? c.while_playing : c.at_start, ignored), change);
    EXPECT_EQ(SaveSettingsChange(path.string(), change, error), c.replaced) << error;
    fs::permissions(dir, fs::perms::owner_all);
    if (c.replaced) {
      EXPECT_EQ(ReadSettingsFile(path.string(), nullptr, problems), want);
      EXPECT_EQ(problems, "");
    } else {
      EXPECT_EQ(ReadText(path), c.while_playing ? c.while_playing : c.at_start);
      EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
    }
    if (c.bad_after)
      EXPECT_EQ(ReadText(bad), c.bad_after);
    else
      EXPECT_FALSE(fs::is_regular_file(bad));
  }
}

}  // namespace

namespace {

// The [keys] table: a player's own keys read, written back whole and read
// back the same; what is wrong costs one line and the default for it.
TEST(SettingsKeys, OwnKeysAreReadAndWrongOnesGetTheirDefaults) {
  const KeyBindings defaults = DefaultKeyBindings();
  enum { kLeft, kRight, kThrust, kBrake, kFire, kShield, kChoose, kLeave };
  auto with = [&](std::initializer_list<std::pair<int, std::vector<int32_t>>> own) {
    KeyBindings b = defaults;
    for (const auto& [action, codes] : own) b.keys[action] = codes;
    return b;
  };
  int32_t ctrl = 0, kp8 = 0;
  ASSERT_TRUE(KeyFromName("Left Ctrl", ctrl));
  ASSERT_TRUE(KeyFromName("Keypad 8", kp8));
  struct Case {
    const char* name;
    const char* text;
    KeyBindings want;
    std::vector<const char*> problems;  // parts of the one line
  };
  const Case cases[] = {
      {"own fire keys",
       "[keys]\nfire = [\"X\", \"Left Ctrl\"]\n",
       with({{kFire, {'x', ctrl}}}),
       {}},
      {"any letter case, repeats once",
       "[keys]\nfire = [\"left ctrl\", \"LEFT CTRL\"]\n",
       with({{kFire, {ctrl}}}),
       {}},
      {"missing ones keep the defaults",
       "[keys]\nthrust = [\"Keypad 8\", \"w\"]\n",
       with({{kThrust, {kp8, 'w'}}}),
       {}},
      {"swapped",
       "[keys]\nfire = [\"C\"]\nshield = [\"X\"]\n",
       with({{kFire, {'c'}}, {kShield, {'x'}}}),
       {}},
      {"unknown name",
       "[keys]\nleft = [\"Q\"]\nfire = [\"Laser\"]\n",
       with({{kLeft, {'q'}}}),
       {"'keys.fire' names 'Laser'"}},
      {"the window's key", "[keys]\nfire = [\"F12\"]\n", defaults, {"'keys.fire' names 'F12'"}},
      {"not a list", "[keys]\nfire = \"X\"\n", defaults, {"'keys.fire' must be a list"}},
      {"empty list", "[keys]\nleave = []\n", defaults, {"'keys.leave' must be a list"}},
      {"numbers", "[keys]\nbrake = [40]\n", defaults, {"'keys.brake' must be a list"}},
      {"unknown action",
       "[keys]\njump = [\"Space\"]\nbrake = [\"S\"]\n",
       with({{kBrake, {'s'}}}),
       {"unknown key 'keys.jump'"}},
      {"not a table", "keys = 3\nfullscreen = true\n", defaults, {"'keys' must be a table"}},
      {"given to a default",
       "[keys]\nfire = [\"C\"]\n",
       defaults,
       {"'C' is given to both 'fire' and 'shield'"}},
      {"given twice",
       "[keys]\nleft = [\"A\"]\nfire = [\"Space\"]\nshield = [\"Space\", \"D\"]\n",
       with({{kLeft, {'a'}}}),
       {"'Space' is given to both 'fire' and 'shield'"}},
      {"a default freed up gives way in turn",
       "[keys]\nfire = [\"Up\"]\nshield = [\"X\"]\n",
       defaults,
       {"'Up' is given to both 'thrust' and 'fire'", "'X' is given to both 'fire' and 'shield'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problems = "stale";
    const Settings s = ParseSettings(c.text, problems);
    EXPECT_EQ(s.keys, c.want) << DescribeKeys(s.keys);
    EXPECT_TRUE(s.fullscreen);  // the rest of the file stands
    if (c.problems.empty()) {
      EXPECT_EQ(problems, "");
    }
    for (const char* part : c.problems)
      EXPECT_NE(problems.find(part), std::string::npos) << problems;
    EXPECT_EQ(problems.find('\n'), std::string::npos) << problems;
  }
}

TEST(SettingsKeys, WrittenWholeAndReadBackTheSame) {
  Settings s;
  s.fullscreen = false;
  ASSERT_TRUE(KeyFromName("Left Ctrl", s.keys.keys[4].emplace_back()));
  s.keys.keys[0] = {'\\', '"'};  // names that need quoting in the file
  s.keys.keys[6] = {' '};
  const std::string text = FormatSettings(s);
  EXPECT_NE(text.find("[keys]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("fire = [\"X\", \"Left Ctrl\"]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("choose = [\"Space\"]\n"), std::string::npos) << text;
  // The table comes last: a key after it would belong to it.
  EXPECT_LT(text.find("sound_volume"), text.find("[keys]"));
  std::string problems;
  EXPECT_EQ(ParseSettings(text, problems), s);
  EXPECT_EQ(problems, "");
  EXPECT_EQ(ParseSettings(FormatSettings(Settings{}), problems), Settings{});
  EXPECT_EQ(problems, "");
}

}  // namespace

namespace {

// A game saves what it changed into the file as it is when it saves: a
// setting another game (or the player, by hand) changed meanwhile stays, and
// the file says that it is rewritten, as comments of one's own go.
TEST(SettingsSaved, IntoTheFileAsItIsThen) {
  const auto dir = TempDir("settings-merge");
  const std::string path = (dir / "settings.toml").string();
  // This game started with the file as it was and changed only full screen.
  WriteText(path, "fullscreen = true\nmusic_volume = 100\n");
  SettingsChange mine;
  mine.fullscreen = false;
  // Meanwhile another game saved its louder music and a window of its own.
  SettingsChange other;
  other.music_volume = 37;
  other.fullscreen = true;
  std::string error, problems;
  ASSERT_TRUE(SaveSettingsChange(path, other, error)) << error;
  WriteText(path, ReadText(path) + "# my own note\n");
  ASSERT_TRUE(SaveSettingsChange(path, mine, error)) << error;
  const Settings now = ReadSettingsFile(path, nullptr, problems);
  EXPECT_EQ(problems, "");
  EXPECT_EQ(now.music_volume, 37);
  EXPECT_FALSE(now.fullscreen);
  const std::string text = ReadText(path);
  EXPECT_EQ(text.find("my own note"), std::string::npos);
  EXPECT_NE(text.find("comments of your own are not"), std::string::npos) << text;
}

// --scores-server turns sending on with its server and --no-scores-server
// turns it off; each is saved into the file as it is then, the server and
// the player's name kept.
TEST(SettingsSaved, SendingIsTurnedOnAndOffAndRemembered) {
  const auto dir = TempDir("settings-online");
  const std::string path = (dir / "settings.toml").string();
  WriteText(path, "music_volume = 40\n[online]\nname = \"ACE\"\n");
  SettingsChange on;
  on.online_server = "https://scores.example.org";
  on.online_send = true;
  SettingsChange off;
  off.online_send = false;
  std::string error, problems;
  ASSERT_TRUE(SaveSettingsChange(path, on, error)) << error;
  Settings now = ReadSettingsFile(path, nullptr, problems);
  EXPECT_EQ(problems, "");
  EXPECT_EQ(now.online, (OnlineSettings{"https://scores.example.org", "ACE", true}));
  EXPECT_TRUE(now.online.Sending());
  EXPECT_EQ(now.music_volume, 40);
  ASSERT_TRUE(SaveSettingsChange(path, off, error)) << error;
  now = ReadSettingsFile(path, nullptr, problems);
  EXPECT_EQ(now.online, (OnlineSettings{"https://scores.example.org", "ACE", false}));
  EXPECT_FALSE(now.online.Sending());
}

#ifndef _WIN32
// A linked settings file is saved where the link leads, with its mode.
TEST(SettingsSaved, ALinkedFileIsSavedAtItsTarget) {
  const auto dir = TempDir("settings-link");
  fs::create_directories(dir / "dotfiles");
  WriteText(dir / "dotfiles" / "zandrok.toml", "scale = 2\n");
  fs::permissions(dir / "dotfiles" / "zandrok.toml",
                  fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("dotfiles/zandrok.toml", dir / "settings.toml");
  SettingsChange change;
  change.vsync = true;
  std::string error, problems;
  ASSERT_TRUE(SaveSettingsChange((dir / "settings.toml").string(), change, error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "settings.toml"));
  const Settings now =
      ReadSettingsFile((dir / "dotfiles" / "zandrok.toml").string(), nullptr, problems);
  EXPECT_EQ(now.scale, 2);
  EXPECT_TRUE(now.vsync);
  EXPECT_EQ(fs::status(dir / "dotfiles" / "zandrok.toml").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}
#endif

// Keys whose names are letters beyond ASCII, as SDL names them ("ö" on a
// German keyboard), in any way TOML writes a string and in either case;
// written back as they were.
TEST(SettingsKeys, NamesBeyondAsciiAreReadAndWritten) {
  const int32_t o_umlaut = 0xF6;
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"basic string", "[keys]\nfire = [\"\xC3\xB6\"]\n"},
      {"capital", "[keys]\nfire = [\"\xC3\x96\"]\n"},
      {"literal string", "[keys]\nfire = ['\xC3\xB6']\n"},
      {"escape", "[keys]\nfire = [\"\\u00F6\"]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problems;
    const Settings s = ParseSettings(c.text, problems);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(s.keys.keys[4], std::vector<int32_t>{o_umlaut});
    const std::string text = FormatSettings(s);
    EXPECT_NE(text.find("fire = [\"\xC3\xB6\"]"), std::string::npos) << text;
    EXPECT_EQ(ParseSettings(text, problems), s);
  }
}

}  // namespace

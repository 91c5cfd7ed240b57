// The headless runner: its script, its options and its dump.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "core/cp1252.h"
#include "core/game.h"
#include "replay/script.h"
#include "run_helpers.h"
#include "texts/texts.h"

namespace {

// Header lines and event lines share one script: seed and time fill optional fields of the Script,
// while lines that start with a tick become entries in events, in the order written.
TEST(Script, ParsesEveryEventKind) {
  std::istringstream in(
      "# a comment\n"
      "seed 1234\n"
      "time 23:59:00\n"
      "\n"
      "5 down LEFT   # trailing comment\n"
      "7 up LEFT\n"
      "8 type ab<SPACE>c<ENTER><BKSP><ESC>#1\n"
      "9 type \xC3\xBC\n"
      "9 click\n"
      "9 tap 400 387\n"
      "10 dump d.json\n"
      "11 shot s.png\n");
  Script s;
  std::string error;
  ASSERT_TRUE(ParseScript(in, s, error)) << error;
  EXPECT_EQ(*s.seed, 1234u);
  // Time of day is kept as a fraction of a day: 23:59:00 is 86340 of 86400 seconds, about 0.9993.
  EXPECT_NEAR(*s.time, (23 * 3600 + 59 * 60) / 86400.0, 1e-12);
  // Twelve lines go in; the comment, the blank line, seed and time add no event, which leaves
  // eight. The ASSERT stops the test here, so the indexing below can't run past the end.
  ASSERT_EQ(s.events.size(), 8u);
  EXPECT_EQ(s.events[0].type, ScriptEvent::Type::Down);
  EXPECT_EQ(s.events[0].key, Key::Left);
  // Each tag in angle brackets turns into a single character, and '#' is kept as typed text here,
  // whereas on the "down LEFT" line it starts a comment.
  EXPECT_EQ(s.events[2].text, std::string("ab c\r\x08\x1b#1"));
  EXPECT_EQ(s.events[3].text, "\xFC");  // ü as Windows-1252
  EXPECT_EQ(s.events[5].type, ScriptEvent::Type::Tap);
  EXPECT_EQ(s.events[5].x, 400);
  EXPECT_EQ(s.events[5].y, 387);
  // Formatting gives back the line that was parsed, so a written event can be read again.
  EXPECT_EQ(FormatEvent(s.events[5]), "9 tap 400 387");
  EXPECT_EQ(s.events[6].text, "d.json");
  EXPECT_EQ(s.events[7].tick, 11);
}

TEST(Script, KeyNamesInAnyLetterCase) {
  const std::pair<const char*, Key> cases[] = {
      {"1 down c\n", Key::C},
      {"1 down Left\n", Key::Left},
      {"1 up eScApE\n", Key::Escape},
      {"1 down SPACE\n", Key::Space},
  };
  for (const auto& [text, key] : cases) {
    std::istringstream in(text);
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScript(in, s, error)) << text << error;
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.events[0].key, key) << text;
  }
}

// Each expected text is only a fragment searched for in the message, except that the first case
// spells out a whole one. The second case starts with an empty line to show that blank lines count
// in the numbering.
TEST(Script, RejectsBadLinesNamingTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"5 down Q\n", "line 1: unknown key 'Q' (keys: LEFT RIGHT UP DOWN ENTER ESCAPE C X SPACE)"},
      {"\nx down LEFT\n", "line 2:"},
      {"5 jump\n", "unknown event 'jump'"},
      {"time 25:00:00\n", "time needs HH:MM:SS"},
      {"seed -3\n", "seed needs a whole number"},
      {"4 dump\n", "dump needs a file name"},
      {"4 click now\n", "click takes nothing"},
      {"4 tap 400\n", "tap needs a point on the picture, X 0..799 and Y 0..599, got '400'"},
      {"4 tap 800 10\n", "tap needs a point"},
      {"4 tap 10 -1\n", "tap needs a point"},
      {"4 tap 1 2 3\n", "tap needs a point"},
      {"4 tap x y\n", "tap needs a point"},
      {"4 type \xE2\x98\x83\n", "outside Windows-1252"},
  };
  for (const auto& [text, expected] : cases) {
    std::istringstream in(text);
    Script s;
    std::string error;
    EXPECT_FALSE(ParseScript(in, s, error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
}

// The corners of the line format a reader without streams could get wrong:
// numbers take one sign, words part at any space (a vertical tab too), but
// what follows a verb is trimmed of blanks only. Each line is a script
// of its own; `events` is how many it holds, -1 when it is refused.
TEST(Script, ReadsNumbersAndSpacesAsEver) {
  // With "5 down\fLEFT" the form feed ends the verb but then stays in front of the key name, so no
  // key matches; "5\vdown LEFT" passes because there the space only parts two words. The long row
  // of nines is beyond the range of a 64-bit integer. "seed 5 and more" is accepted with 0 events,
  // since a seed line is not one.
  const std::pair<std::string, int> cases[] = {
      {"+5 click", 1},
      {"-0 click", 1},
      {"+-5 click", -1},
      {"- click", -1},
      {"99999999999999999999 click", -1},
      {"5\vdown LEFT", 1},
      {"5 down\fLEFT", -1},
      {"5 down \vLEFT", -1},
      {"\t5 tap +1 2\r", 1},
      {"5 tap 1 2x", -1},
      {"seed 5 and more", 0},
      {"seed +", -1},
      {"5 type", 1},
      {"5type", -1},
      {"5 type#x", 1},
      {"\v", -1},
  };
  for (const auto& [text, events] : cases) {
    // The trace prints the line with its control characters escaped, as a raw vertical tab or
    // carriage return would garble the failure message.
    SCOPED_TRACE(testing::PrintToString(text));
    Script s;
    std::string error;
    // This passes the text itself, where the tests above pass a stream.
    const bool ok = ParseScript(text, s, error);
    EXPECT_EQ(ok ? static_cast<int>(s.events.size()) : -1, events) << error;
  }
  // The text of a typed line keeps what follows the verb, '#' and all.
  Script s;
  std::string error;
  ASSERT_TRUE(ParseScript("5 type a<ENTER># b<BKSP>\n", s, error)) << error;
  EXPECT_EQ(s.events[0].text, "a\r# b\b");
}

TEST(Runner, TwentyTicksReachTheMainMenu) {
  const auto dir = TempDir("runner20");
  const auto r = RunGame("--headless --ticks 20 --dump " + (dir / "d.json").string());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const auto d = ReadJson(dir / "d.json");
  EXPECT_EQ(d["GameMode"], 4);
  EXPECT_EQ(d["FrameCounter"], 20);
  EXPECT_TRUE(d["objects"].is_array());
  EXPECT_TRUE(d["texts"].is_array());
  EXPECT_TRUE(d["music"].is_array());
}

// Ticks count from 0 and a dump is taken once its tick has run, so the dump at tick 12 shows a
// FrameCounter of 13. The same holds for shots, whether they come from the script or from --shot,
// which takes tick:file.
TEST(Runner, ScriptDumpsAndShotsLandAfterTheirTick) {
  const auto dir = TempDir("runnerscript");
  WriteText(dir / "s.txt", "12 dump " + (dir / "a.json").string() + "\n12 shot " +
                               (dir / "a.png").string() + "\n");
  const auto r = RunGame("--headless --ticks 15 --script " + (dir / "s.txt").string() +
                         " --shot 3:" + (dir / "b.png").string());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(ReadJson(dir / "a.json")["FrameCounter"], 13);
  EXPECT_TRUE(std::filesystem::exists(dir / "a.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "b.png"));
}

// Exit code 2 stands for a bad command line or script; the tests below expect 1 when the display
// or the data is absent. Each case must print exactly one line, so a usage text after the error
// would fail here.
TEST(Runner, BadInputGivesOneLineAndExitTwo) {
  const auto dir = TempDir("runnerbad");
  WriteText(dir / "bad.txt", "5 down NOPE\n");
  const std::string cases[] = {
      "--headless --ticks 5 --script " + (dir / "bad.txt").string(),
      "--headless --ticks 5 --time 99:00:00",
      "--headless --ticks 5 --shot nonsense",
      "--headless --ticks 5 --language xx",
      "--headless --ticks -3",
      "--headless",
      "--bogus",
      "--ticks 5",
  };
  for (const std::string& args : cases) {
    const auto r = RunGame(args);
    EXPECT_EQ(r.exit_code, 2) << args << "\n" << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << args << "\n" << r.output;
  }
}

// The language changes the words on screen and nothing else: the same road
// in English ends in the same state, and German is what the runner shows
// unless told otherwise.
TEST(Runner, LanguageChangesTheTextsAndNothingElse) {
  const auto dir = TempDir("runnerlanguage");
  // The seed is in the script, so each run plays the same game. X is never released and stays down
  // until the last tick.
  WriteText(dir / "s.txt", "seed 9\n30 down ENTER\n32 up ENTER\n90 down C\n95 up C\n100 down X\n");
  // The language argument is appended as it stands, so it brings its own leading space, and an
  // empty one tests the default. The check is an EXPECT because a fatal ASSERT can't be used in a
  // lambda that returns a value.
  auto run = [&](const std::string& name, const std::string& language) {
    const auto r = RunGame("--headless --ticks 400 --script " + (dir / "s.txt").string() +
                           " --dump " + (dir / name).string() + language);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    return ReadJson(dir / name);
  };
  const auto plain = run("plain.json", "");
  auto de = run("de.json", " --language de");
  EXPECT_EQ(ReadFile(dir / "plain.json"), ReadFile(dir / "de.json"));
  auto shows = [](const nlohmann::json& d, const std::string& text) {
    for (const auto& t : d["texts"])
      if (t["text"] == text) return true;
    return false;
  };
  EXPECT_TRUE(shows(de, "Punkte"));
  // This erases from the dump it is given, so whatever looks at texts or TextLanguage has to run
  // before it.
  auto words_aside = [](nlohmann::json& d) {
    d.erase("texts");
    d.erase("GlyphCount");  // the words have other lengths
    d.erase("TextLanguage");
  };
  words_aside(de);
  for (int i = 1; i < kLanguageCount; ++i) {
    const std::string code(kLanguageCodes[i]);
    auto other = run(code + ".json", " --language " + code);
    // The road must have reached play: two runs stuck in a menu would also agree, and prove
    // little.
    ASSERT_EQ(other["GameMode"], kModePlay) << code;
    EXPECT_EQ(other["TextLanguage"], code);
    // The dump's texts are UTF-8.
    EXPECT_TRUE(shows(other, Cp1252ToUtf8(TextOf(static_cast<Language>(i), TextId::StatusScore))))
        << code;
    words_aside(other);
    EXPECT_EQ(de, other) << code;
  }
}

TEST(Window, NoDisplayIsOneClearLineAndExitOne) {
  const std::string exe = std::string(ZANDROK_EXE) + " --windowed --data " + ZANDROK_TEST_DATA_DIR;
  // The first environment names no display at all, the second an X display number that is not
  // expected to exist. SDL_VIDEODRIVER is cleared in both, since an inherited driver that needs no
  // display would let the window open.
  for (const std::string env : {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ",
                                "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:987 "}) {
    const auto r = RunCommand(env + exe);
    EXPECT_EQ(r.exit_code, 1) << env << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << env << r.output;
    EXPECT_NE(r.output.find("no display available"), std::string::npos) << r.output;
  }
}

// The message has to name a file that could not be found, not merely fail.
TEST(Runner, MissingDataIsOneClearErrorNotACrash) {
  const auto r =
      RunCommand(std::string(ZANDROK_EXE) + " --data /nonexistent --headless --ticks 20");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find("font1.bmp"), std::string::npos) << r.output;
}

// Issue 15: a power-up collected at power 4 adds a satellite whose first shot
// used to leave from the top-left corner of the field.
TEST(Runner, NewSatellitesFirstShotLeavesFromTheSatellite) {
  const auto dir = TempDir("runnersatellite");
  WriteText(dir / "s.txt",
            "1846 type QXBOOST\n1848 type 4\n1850 down X\n1857 down C\n"
            "1858 up C\n1860 dump " +
                (dir / "d.json").string() + "\n");
  // 1861 ticks run ticks 0 to 1860, so the dump at 1860 follows the last one. The script has no
  // seed line; its tick numbers go with the seed and level given here.
  const auto r =
      RunGame("--headless --warp 1 --seed 8 --ticks 1861 --script " + (dir / "s.txt").string());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const auto d = ReadJson(dir / "d.json");
  int sx = 0, sy = 0, satellites = 0, shots = 0;
  for (const auto& o : d["objects"])
    if (o["Category"] == 3 && o["Kind"] == 2) {
      sx = o["X"], sy = o["Y"];
      ++satellites;
    }
  // sx and sy hold the last satellite found, so the distances below mean something only if there
  // is exactly one.
  ASSERT_EQ(satellites, 1);
  for (const auto& o : d["objects"]) {
    if (o["Category"] != 4 || o["Kind"] != 5) continue;
    ++shots;
    const int x = o["X"], y = o["Y"];
    // The distance must stay under 40 pixels: an offset of 24 and 32 gives exactly 40 and would
    // fail.
    EXPECT_LT(std::hypot(x - sx, y - sy), 40) << o.dump();
  }
  // Without this count, a dump with no such shot would pass, as the loop would have compared
  // nothing.
  EXPECT_EQ(shots, 1);
}

// A headless tick whose picture no shot keeps is not drawn. Nothing the game
// does may depend on that: roads run with every picture drawn (--draw) and
// with none but the shots end in the same dumps, shots and highscore files.
TEST(Runner, UndrawnPicturesChangeNothing) {
  const auto dir = TempDir("bothways");
  WriteText(dir / "fight.txt",
            "seed 11\n20 down X\n20 down LEFT\n300 down C\n340 up C\n400 up LEFT\n"
            "400 down UP\n700 up UP\n900 type qxboost5\n1200 down RIGHT\n1500 dump mid.json\n"
            "1500 shot mid.png\n");
  // The path is built from the source directory because the runs below start in folders of their
  // own.
  const std::string busy = std::string(ZANDROK_SOURCE_DIR) + "/bench/busy-level.txt";
  // The shot and dump names are relative, so each run leaves its files in its own folder. The
  // third road asks for no shot, so its undrawn run keeps no picture at all.
  const std::string roads[] = {
      "--ticks 2500 --script " + busy + " --shot 1800:late.png",
      "--ticks 2000 --warp 25 --script " + (dir / "fight.txt").string() + " --shot 1999:end.png",
      "--ticks 3000 --warp 9 --seed 5",
  };
  int n = 0;
  for (const std::string& road : roads) {
    std::map<std::string, std::string> outputs[2];  // file name: bytes
    for (int draw = 0; draw < 2; ++draw) {
      const auto out = dir / (std::to_string(n) + (draw ? "-drawn" : "-undrawn"));
      std::filesystem::create_directories(out);
      // Input comes from /dev/null so that the run can't read from or wait for the terminal.
      const auto r = RunCommand(InFolder(out) + ZANDROK_EXE + " --data " + ZANDROK_TEST_DATA_DIR +
                                " --headless --highscores groar.dat --dump end.json " + road +
                                (draw ? " --draw" : "") + " < /dev/null");
      ASSERT_EQ(r.exit_code, 0) << road << "\n" << r.output;
      // Folder listings come in no fixed order, so the files are matched by name through the map.
      for (const auto& f : std::filesystem::directory_iterator(out))
        outputs[draw][f.path().filename().string()] = ReadFile(f.path());
    }
    ASSERT_TRUE(outputs[0].count("end.json")) << road;
    for (const auto& [name, bytes] : outputs[1])
      EXPECT_TRUE(outputs[0][name] == bytes) << road << ": " << name << " differs";
    ++n;
  }
}

}  // namespace

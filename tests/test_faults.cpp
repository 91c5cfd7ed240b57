// Everything a player's machine can get wrong: broken or missing data, no
// audio device, a highscore file in any state, a folder that cannot be
// written, the game killed while it saves, and counters that run for months.
// Each ends either in silence and play going on, or in one clear message and
// a clean exit; never a crash, a hang or a lost table.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "audio/sound_bank.h"
#include "fixture.h"
#include "levels/level_start.h"
#include "persist/highscore_file.h"
#include "platform/sdl_audio.h"
#include "replay/script.h"
#include "run_helpers.h"
#include "screens/transitions.h"
#include "soak/invariants.h"
#include "tick/text_entry.h"
#include "world/spawn.h"
#include "world/world_objects.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

int Lines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

void SetTable(Game& g, int first_score, const std::string& first_name) {
  for (int k = 1; k <= kHighscorePlaces; ++k) {
    g.HighscoreScores[k] = first_score - 100 * (k - 1);
    g.HighscoreNames[k] = k == 1 ? first_name : "P" + std::to_string(k);
  }
}

// The bytes WriteHighscores makes of a table, through a file of its own.
Bytes TableBytes(int first_score, const std::string& first_name, const fs::path& scratch) {
  TestGame t;
  SetTable(t.g, first_score, first_name);
  EXPECT_TRUE(WriteHighscores(t.g, scratch.string()));
  return ReadBytes(scratch);
}

// A data folder whose files are links to the build's own, so that a test can
// break one file without copying the rest.
fs::path MirrorData(const std::string& name) {
  const fs::path dir = TempDir(name) / "data";
  for (const auto& e : fs::recursive_directory_iterator(ZANDROK_TEST_DATA_DIR)) {
    const fs::path to = dir / fs::relative(e.path(), ZANDROK_TEST_DATA_DIR);
    if (e.is_directory())
      fs::create_directories(to);
    else
      fs::create_symlink(e.path(), to);
  }
  return dir;
}

// A real 24-bit BMP of w x h magenta pixels.
Bytes TinyBmp(int w, int h) {
  const int row = (w * 3 + 3) / 4 * 4;
  const int size = 54 + row * h;
  Bytes b(static_cast<size_t>(size), 0);
  auto put = [&](int at, int v, int n) {
    for (int i = 0; i < n; ++i)
      b[static_cast<size_t>(at + i)] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, w, 4);
  put(22, h, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int at = 54 + y * row + 3 * x;
      b[static_cast<size_t>(at)] = 255;      // blue
      b[static_cast<size_t>(at + 2)] = 255;  // red
    }
  return b;
}

// ---- Data folder ------------------------------------------------------------------

TEST(Faults, BrokenDataIsOneMessageAndExitOneOrPlaysOn) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> breakit;
    int exit_code;
    const char* message;  // named in the one line, or nullptr for silence
  };
  const Case cases[] = {
      {"data folder missing", [](const fs::path& d) { fs::remove_all(d); }, 1,
       "font1.bmp: the file is missing"},
      {"one sheet missing", [](const fs::path& d) { fs::remove(d / "grafik/rses.bmp"); }, 1,
       "rses.bmp: the file is missing"},
      {"truncated sheet",
       [](const fs::path& d) {
         const fs::path f = d / "grafik/effekte.bmp";
         Bytes b = ReadBytes(f);
         b.resize(b.size() / 2);
         fs::remove(f);
         WriteBytes(f, b);
       },
       1, "effekte.bmp: the file is unreadable: it is no BMP picture"},
      {"sheet that is no picture",
       [](const fs::path& d) {
         fs::remove(d / "grafik/schriftz/sfeuer2.bmp");
         WriteBytes(d / "grafik/schriftz/sfeuer2.bmp", {'B', 'M', 1, 2, 3});
       },
       1, "sfeuer2.bmp: the file is unreadable: it is no BMP picture"},
      {"sheet folder is a file",
       [](const fs::path& d) {
         fs::remove_all(d / "grafik/schriftz");
         WriteBytes(d / "grafik/schriftz", {});
       },
       1, "font1.bmp: the file is missing"},
      {"sheet that is a folder",
       [](const fs::path& d) {
         fs::remove(d / "grafik/asteroidenset1.bmp");
         fs::create_directory(d / "grafik/asteroidenset1.bmp");
       },
       1, "asteroidenset1.bmp: the file is unreadable: it is a folder"},
      // Sheets that load but are far too small: nothing to draw from them,
      // and the copies refuse every rectangle outside a sheet.
      {"tiny sheets",
       [](const fs::path& d) {
         for (const char* f : {"grafik/schiff.bmp", "grafik/asteroidenset1.bmp",
                               "grafik/schriftz/font2.bmp", "grafik/schriftz/balken2.bmp"}) {
           fs::remove(d / f);
           WriteBytes(d / f, TinyBmp(3, 2));
         }
       },
       0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = MirrorData("data-fault");
    c.breakit(data);
    // A game at level 3 with the ship placed and firing: every sheet in use.
    const fs::path script = data.parent_path() / "play.txt";
    WriteText(script, "12 down C\n12 down X\n200 down LEFT\n");
    const RunOutput r = RunCommand("cd " + data.parent_path().string() + " && " + ZANDROK_EXE +
                                   " --headless --ticks 400 --warp 3 --data " + data.string() +
                                   " --script " + script.string());
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
    if (c.message) {
      EXPECT_EQ(Lines(r.output), 1) << r.output;
      EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    } else {
      EXPECT_EQ(r.output, "");
    }
  }
}

// ---- Audio ------------------------------------------------------------------------

TEST(Faults, NoAudioDeviceGivesNoSoundAndNoMusicWithAReason) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string why;
  EXPECT_FALSE(OpenSdlSound(kSoundBank, why));
  EXPECT_NE(why.find("no-such-driver"), std::string::npos) << why;
  std::string music_why;
  EXPECT_FALSE(
      OpenSdlMusic(ZANDROK_TEST_DATA_DIR, "/usr/share/sounds/sf2/TimGM6mb.sf2", music_why));
  EXPECT_FALSE(music_why.empty());
  CloseSdlAudio();  // harmless when nothing was opened
  unsetenv("SDL_AUDIODRIVER");
}

// ---- The highscore file at start-up -------------------------------------------------

TEST(Faults, AnyStateOfTheHighscoreFileStillReachesTheMenu) {
  const fs::path scratch = TempDir("hs-states") / "ref.dat";
  const Bytes whole = TableBytes(5000, "ANNA", scratch);
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    int message_lines;
    const char* first_name;  // what place 1 holds on the menu
  };
  const Case cases[] = {
      {"missing", [](const fs::path&) {}, 0, ""},
      {"whole", [&](const fs::path& f) { WriteBytes(f, whole); }, 0, "ANNA"},
      {"empty", [](const fs::path& f) { WriteBytes(f, {}); }, 1, ""},
      {"short", [&](const fs::path& f) { WriteBytes(f, Bytes(whole.begin(), whole.begin() + 60)); },
       1, "ANNA"},
      {"name length above 16",
       [&](const fs::path& f) {
         Bytes b = whole;
         b[24 + 4] = 200;
         std::fill(b.begin() + 24 + 5, b.begin() + 48, 'Z');
         WriteBytes(f, b);
       },
       0, "ZZZZZZZZZZZZZZZZ"},
      {"a directory", [](const fs::path& f) { fs::create_directories(f); }, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = TempDir("hs-state");
    c.make(dir / "groar.dat");
    const RunOutput r = RunCommand("cd " + dir.string() + " && " + ZANDROK_EXE + " --data " +
                                   ZANDROK_TEST_DATA_DIR + " --headless --ticks 30 --dump d.json");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(Lines(r.output), c.message_lines) << r.output;
    if (c.message_lines) {
      EXPECT_NE(r.output.find("groar.dat"), std::string::npos) << r.output;
    }
    const auto dump = ReadJson(dir / "d.json");
    EXPECT_EQ(dump["GameMode"], kModeMainMenu);
    EXPECT_EQ(dump["HighscoreNames"][0], c.first_name);
  }
}

TEST(Faults, UnreadableHighscoreFileIsOneMessage) {
  if (geteuid() == 0)
    GTEST_SKIP() << "running as root, where a file without read permission can still be read; "
                    "the directory case of AnyStateOfTheHighscoreFileStillReachesTheMenu covers "
                    "a file that cannot be read";
  const fs::path dir = TempDir("hs-unreadable");
  WriteBytes(dir / "groar.dat", Bytes(144, 0));
  fs::permissions(dir / "groar.dat", fs::perms::none);
  TestGame t;
  t.g.HighscoreFile = (dir / "groar.dat").string();
  testing::internal::CaptureStderr();
  t.StartUp();
  ShowHighscores(t.g);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Lines(err), 2) << err;  // once per read: start-up and the list
  EXPECT_EQ(t.g.GameMode, kModeHighscores);
}

// ---- Confirming a name where nothing can be written -----------------------------------

TEST(Faults, NameConfirmedWhereTheFileCannotBeWrittenSaysSoAndKeepsTheOldFile) {
  // A game whose table is `file` confirms a new name for place 1: what its
  // own table's first place and its screen are then.
  auto confirm = [](const fs::path& file) {
    TestGame t;
    t.g.HighscoreFile = file.string();
    t.StartUp();
    t.g.Score = 99999;
    ShowHighscoreEntry(t.g);
    t.Tick();  // the score takes its place
    for (char ch : std::string("neu\r")) DXDraw1KeyPress(t.g, static_cast<uint8_t>(ch));
    t.Tick(5);
    return t.g.HighscoreNames[1] + " " + std::to_string(t.g.HighscoreScores[1]) + " " +
           std::to_string(t.g.GameMode);
  };
  struct Case {
    const char* name;
    bool as_root;  // whether it can be made as root, where no permission stops a write
    std::function<ChildRun(const fs::path& dir)> run;  // its lines on stderr, and confirm's
  };
  const Case cases[] = {
      {"full disk", true,
       [&](const fs::path& d) {
         return InChildWithFullDisk([&] { return confirm(d / "groar.dat"); });
       }},
      {"folder not writable", false,
       [&](const fs::path& d) {
         fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
         testing::internal::CaptureStderr();
         const std::string result = confirm(d / "groar.dat");
         return ChildRun{testing::internal::GetCapturedStderr(), result};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.as_root && geteuid() == 0) {
      std::printf("skipped '%s': as root a folder without write permission can be written\n",
                  c.name);
      continue;
    }
    const fs::path dir = TempDir("hs-blocked");
    const fs::path file = dir / "groar.dat";
    const Bytes old = TableBytes(5000, "OLD", dir / "groar.dat");
    const ChildRun run = c.run(dir);
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("groar.dat"), std::string::npos) << run.err;
    // Back on the main menu, and the session still knows the new entry.
    EXPECT_EQ(run.result, "NEU 99999 4");
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(TemporariesIn(dir), std::vector<std::string>{});
  }
}

// ---- Killed while saving ------------------------------------------------------------

// A child saves two tables by turns as fast as it can and is killed at a
// random moment; the file on disk must then be one of the two whole tables
// (or, when no file existed before, no file at all), never a mix or a stub.
TEST(Faults, KilledWhileSavingLeavesOneWholeTable) {
  const fs::path dir = TempDir("hs-kill");
  const fs::path file = dir / "groar.dat";
  const Bytes a = TableBytes(7000, "ALPHA", dir / "a.dat");
  const Bytes b = TableBytes(8000, "BRAVO", dir / "b.dat");
  ASSERT_EQ(a.size(), 144u);
  std::mt19937 rng(42);
  int kills = 0, seen_a = 0, seen_b = 0, seen_none = 0;
  for (int round = 0; round < 60; ++round) {
    const bool fresh = round % 4 == 0;  // every fourth round starts without a file
    fs::remove(file);
    for (const std::string& left : TemporariesIn(dir)) fs::remove(dir / left);  // a killed save's
    if (!fresh) WriteBytes(file, a);
    int saved[2];
    ASSERT_EQ(pipe(saved), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(saved[0]);
      TestGame t;
      for (int i = 0;; ++i) {
        SetTable(t.g, i % 2 ? 7000 : 8000, i % 2 ? "ALPHA" : "BRAVO");
        WriteHighscores(t.g, file.string());
        if (i == 0) (void)!write(saved[1], "s", 1);
      }
    }
    close(saved[1]);
    // With a file already there the kill waits for the first save, so that
    // it lands among the saves; a fresh round may also kill the very first.
    char done;
    if (!fresh) (void)!read(saved[0], &done, 1);
    close(saved[0]);
    usleep(std::uniform_int_distribution<useconds_t>(0, fresh ? 30000 : 15000)(rng));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    kills += WIFSIGNALED(status) ? 1 : 0;
    if (!fs::exists(file)) {
      EXPECT_TRUE(fresh) << "round " << round << ": the table on disk is gone";
      seen_none += 1;
      continue;
    }
    const Bytes now = ReadBytes(file);
    EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    seen_a += now == a;
    seen_b += now == b;
    // And a game started now reads it without a word.
    TestGame t;
    t.g.HighscoreFile = file.string();
    testing::internal::CaptureStderr();
    t.StartUp();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(t.g.GameMode, kModeMainMenu);
  }
  EXPECT_EQ(kills, 60);
  std::printf("60 kills: old table %d, new table %d, no file yet %d\n", seen_a, seen_b, seen_none);
}

// ---- Recordings ---------------------------------------------------------------------

// What a session types is written to its recording line by line; every text,
// even an empty one or one that ends in spaces, must read back as typed.
TEST(Faults, RecordedTextsReadBackAsTyped) {
  for (const std::string text :
       {"", " ", "  ", "a ", " a", "#", "x#y", "\r", "\x08\x1b", "\xDC\xFC\x80 "}) {
    SCOPED_TRACE(testing::PrintToString(text));
    const ScriptEvent typed{7, ScriptEvent::Type::Typed, Key::Space, text};
    std::istringstream line(FormatEvent(typed) + "\n");
    Script back;
    std::string error;
    ASSERT_TRUE(ParseScript(line, back, error)) << FormatEvent(typed) << ": " << error;
    ASSERT_EQ(back.events.size(), 1u);
    EXPECT_EQ(back.events[0].text, text);
  }
}

// ---- Counters of a long session -------------------------------------------------------

// Every ship placed takes the next placing slot; a player who collects lives
// and loses ships for hours places thousands. The count stays inside the
// main range, and so does the floor that the next level takes from it.
TEST(Faults, ThousandsOfShipsPlacedStayInsideTheTable) {
  TestGame t;
  t.StartUp();
  SetNewGameValues(t.g);
  StartLevel(t.g, 7);
  for (int i = 0; i < 2000; ++i) {
    // The ship is lost and the next one placed, as the shield prompt does.
    if (t.g.PlayerSlot != kNoShip) ClearSlot(t.g, t.g.PlayerSlot);
    t.g.PlayerSlot = kNoShip;
    PlacePlayerShip(t.g, 400, 300);
    t.Tick();
    ASSERT_EQ(CheckInvariants(t.g), "") << "ship " << i;
  }
  EXPECT_LE(t.g.PlacedCount, 598);
  StartLevel(t.g, 8);
  t.Tick(50);
  EXPECT_EQ(CheckInvariants(t.g), "");
}

// A game left running for months: the tick counter passes its largest value
// and the game goes on ticking (it must not fall back before start-up).
TEST(Faults, TickCounterRunsPastItsLargestValue) {
  TestGame t;
  t.StartUp();
  t.g.FrameCounter = INT_MAX - 3;
  t.g.KeyIdleTicks = INT_MAX - 3;
  t.Tick(9);
  t.g.TextLog.clear();
  t.Tick();
  EXPECT_GE(t.g.FrameCounter, 11);
  EXPECT_GE(t.g.KeyIdleTicks, 0);
  EXPECT_EQ(t.g.GameMode, kModeMainMenu);
  EXPECT_FALSE(t.g.TextLog.empty()) << "the menu is still drawn";
  // Play goes on the same way.
  SetNewGameValues(t.g);
  StartLevel(t.g, 1);
  t.g.FrameCounter = INT_MAX - 3;
  t.g.KeyIdleTicks = INT_MAX - 3;
  t.Hold(Key::C);
  t.Tick(200);
  EXPECT_EQ(t.g.GameMode, kModePlay);
  EXPECT_NE(t.g.PlayerSlot, kNoShip);
  EXPECT_EQ(CheckInvariants(t.g), "");
}

}  // namespace

// Nothing of the player's is lost when the game saves: two games at once on
// one table, a table of the wrong size, links and permissions, a folder whose
// name is not ASCII, screenshots, and settings changed by another game.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "fixture.h"
#include "persist/highscore_file.h"
#include "persist/settings.h"
#include "run_helpers.h"
#include "screens/screens.h"
#include "screens/transitions.h"
#include "tick/text_entry.h"

namespace {

namespace fs = std::filesystem;

// A path for the game's calls: UTF-8, as every path inside the game is.
std::string Utf8(const fs::path& p) {
  const std::u8string text = p.u8string();
  return std::string(text.begin(), text.end());
}

// A 144-byte table with these places (the rest empty).
std::string Table(const std::vector<std::pair<int32_t, std::string>>& places) {
  std::string bytes(144, '\0');
  for (size_t k = 0; k < places.size(); ++k) {
    char* r = bytes.data() + 24 * (k + 1);
    const uint32_t bits = static_cast<uint32_t>(places[k].first);
    for (int b = 0; b < 4; ++b) r[b] = static_cast<char>(bits >> (8 * b));
    r[4] = static_cast<char>(places[k].second.size());
    std::copy(places[k].second.begin(), places[k].second.end(), r + 5);
  }
  return bytes;
}

// The names of a table file, place 1 first.
std::vector<std::string> NamesIn(const fs::path& file) {
  TestGame t;
  ReadHighscores(t.g, Utf8(file));
  return {t.g.HighscoreNames.begin() + 1, t.g.HighscoreNames.end()};
}

// A game that reaches the name entry with `score`, reading the table there
// now (as its screen does), and confirms `name` when told: what the player
// does, without the ticks around it.
struct Player : TestGame {
  Player(const fs::path& table, int score) {
    g.HighscoreFile = Utf8(table);
    g.Score = score;
    ShowHighscoreEntry(g);
    HighscoreEntryTick(g);  // the score takes its place
  }
  void Confirm(const std::string& name) {
    g.NameBuffer = name;
    ConfirmName(g);
  }
};

// The seen case: two games on one table, names entered one after the other
// while both were at the name entry. The second save used to write back the
// table its game had read, without the first name.
TEST(TwoGames, BothNamesEnteredAtOnceAreKept) {
  const fs::path dir = TempDir("two-games");
  const fs::path table = dir / "groar.dat";
  WriteText(table, Table({{900, "OLD"}}));
  Player a(table, 500);
  Player b(table, 700);
  b.Confirm("BEA");
  a.Confirm("ANN");
  EXPECT_EQ(NamesIn(table), (std::vector<std::string>{"OLD", "BEA", "ANN", "", ""}));
  // The game's own table is the one saved.
  EXPECT_EQ(a.g.HighscoreNames[2], "BEA");
  EXPECT_EQ(a.g.HighscoreScores[3], 500);
}

#ifndef _WIN32
// Whether some process waits for a lock on the file with inode `inode`
// (a blocked request shows in /proc/locks after "->").
bool SomeoneWaitsForLock(ino_t inode) {
  const std::string locks = ReadFile("/proc/locks");
  const std::string tail = ":" + std::to_string(inode) + " ";
  size_t at = 0;
  while ((at = locks.find(tail, at)) != std::string::npos) {
    const size_t line = locks.rfind('\n', at);
    if (locks.substr(line == std::string::npos ? 0 : line, at - line).find("->") !=
        std::string::npos)
      return true;
    at += tail.size();
  }
  return false;
}

// The interleaving forced: another game holds the table's lock (it is
// saving); this game's save must wait for it, then take the other's entry
// into its table.
TEST(TwoGames, ASaveWaitsForTheOtherGamesSaveAndMergesIt) {
  const fs::path dir = TempDir("two-games-lock");
  const fs::path table = dir / "groar.dat";
  WriteText(table, Table({{900, "OLD"}}));
  Player a(table, 500);

  const int lock = open((table.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  struct stat st;
  ASSERT_EQ(fstat(lock, &st), 0);
  std::thread saving([&a] { a.Confirm("ANN"); });
  bool waited = false;
  for (int i = 0; i < 1000 && !waited; ++i) {
    waited = SomeoneWaitsForLock(st.st_ino);
    if (!waited) usleep(10000);
  }
  // The other game's save, under the lock: its entry into the table it read.
  WriteText(table, Table({{900, "OLD"}, {700, "BEA"}}));
  close(lock);
  saving.join();
  EXPECT_TRUE(waited) << "the save did not wait for the lock";
  EXPECT_EQ(NamesIn(table), (std::vector<std::string>{"OLD", "BEA", "ANN", "", ""}));
}

// Two processes saving entries by turns as fast as they can, a third reading
// all the while: every read finds a whole table, no save fails, and at the
// end the table holds the five best of all entries.
TEST(TwoGames, TwoProcessesSavingAtOnceLoseNothing) {
  const fs::path dir = TempDir("two-games-stress");
  const fs::path table = dir / "groar.dat";
  WriteText(table, Table({}));
  constexpr int kSaves = 120;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      // Quiet unless a save fails: that line reaches the parent's check.
      int failed = 0;
      for (int i = 0; i < kSaves; ++i) {
        Player p(table, 1000 + 2 * i + c);
        testing::internal::CaptureStderr();
        p.Confirm(c ? "B" : "A");
        failed += testing::internal::GetCapturedStderr().empty() ? 0 : 1;
      }
      _exit(failed == 0 ? 0 : 1);
    }
  }
  int reads = 0, torn = 0, status[2] = {-1, -1};
  while (status[0] == -1 || status[1] == -1) {
    const size_t size = ReadFile(table).size();
    reads += 1;
    torn += size != 144;
    for (int c = 0; c < 2; ++c) {
      int st = 0;
      const pid_t done = status[c] == -1 ? waitpid(children[c], &st, WNOHANG) : 0;
      if (done == children[c]) status[c] = st;
      if (done < 0) status[c] = 0x7f;  // lost: counts as failed
    }
  }
  for (int c = 0; c < 2; ++c)
    EXPECT_TRUE(WIFEXITED(status[c]) && WEXITSTATUS(status[c]) == 0)
        << "a save of game " << c << " failed";
  EXPECT_EQ(torn, 0) << torn << " of " << reads << " reads found no whole table";
  TestGame t;
  ASSERT_TRUE(ReadHighscores(t.g, table.string()));
  for (int k = 1; k <= 5; ++k)
    EXPECT_EQ(t.g.HighscoreScores[k], 1000 + 2 * kSaves - k) << "place " << k;
  std::printf("%d saves, %d reads alongside\n", 2 * kSaves, reads);
}
#endif

// A table file that is not exactly 144 bytes is the player's too: the game
// reads what it can, says so in one line and keeps the file as .bad before
// its next entry replaces it. A file far too large to be any table (a wrong
// --highscores) is never replaced.
TEST(WrongSize, ALongerTableIsKeptAsBadBeforeTheNextEntry) {
  const fs::path dir = TempDir("wrong-size");
  struct Case {
    const char* name;
    std::string bytes;
    bool replaced;
  };
  const std::string whole = Table({{900, "P"}, {800, "Q"}});
  const Case cases[] = {
      {"longer", whole + std::string(56, 'x'), true},
      {"far too large", whole + std::string(3 << 20, 'x'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path table = dir / (std::string(c.name) + ".dat");
    const fs::path bad = dir / (std::string(c.name) + ".dat.bad");
    WriteText(table, c.bytes);
    testing::internal::CaptureStderr();
    TestGame t;
    EXPECT_FALSE(ReadHighscores(t.g, Utf8(table)));
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_NE(line.find(table.filename().string()), std::string::npos) << line;
    EXPECT_EQ(t.g.HighscoreNames[2], "Q");  // what could be read is read

    testing::internal::CaptureStderr();
    Player p(table, 850);
    p.Confirm("NEU");
    const std::string later = testing::internal::GetCapturedStderr();
    // (Compared as booleans: a difference of megabytes is no message.)
    if (c.replaced) {
      EXPECT_TRUE(ReadFile(bad) == c.bytes) << ReadFile(bad).size() << " bytes kept";
      EXPECT_EQ(ReadFile(table).size(), 144u);
      EXPECT_EQ(NamesIn(table), (std::vector<std::string>{"P", "NEU", "Q", "", ""}));
    } else {
      EXPECT_TRUE(ReadFile(table) == c.bytes) << ReadFile(table).size() << " bytes now";
      EXPECT_FALSE(fs::exists(bad));
      EXPECT_NE(later.find("not replaced"), std::string::npos) << later;
    }
  }
}

#ifndef _WIN32
// A table reached through a link is saved where the link leads, and the
// link stays; the saved file keeps the old one's permissions.
TEST(LinksAndModes, ALinkedTableIsSavedAtItsTargetWithItsMode) {
  const fs::path dir = TempDir("links");
  fs::create_directories(dir / "real");
  const fs::path target = dir / "real" / "groar.dat";
  const fs::path link = dir / "groar.dat";
  WriteText(target, Table({{900, "OLD"}}));
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("real/groar.dat", link);
  Player p(link, 500);
  p.Confirm("NEU");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(NamesIn(target), (std::vector<std::string>{"OLD", "NEU", "", "", ""}));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}
#endif

// The player's folder and the --highscores file may have letters beyond
// ASCII in their names (C:\Users\Jürgen): read, saved, kept as .bad, and
// named on the command line, on every system.
TEST(NonAsciiPaths, AFolderNamedJuergenWorksThroughout) {
  const fs::path dir = TempDir("non-ascii") / fs::path(u8"J\u00fcrgen \u0141\u00f3d\u017a");
  fs::create_directories(dir);
  const fs::path table = dir / "groar.dat";
  WriteText(table, Table({{900, "OLD"}}).substr(0, 100));  // damaged: a .bad copy is made too
  testing::internal::CaptureStderr();
  Player p(table, 500);
  p.Confirm("NEU");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(NamesIn(table), (std::vector<std::string>{"OLD", "NEU", "", "", ""}));
  EXPECT_EQ(ReadFile(dir / "groar.dat.bad").size(), 100u);

  // The game itself, given the table on its command line.
  const RunOutput r =
      RunCommand(InFolder(dir.parent_path()) + ZANDROK_EXE + " --data " + ZANDROK_TEST_DATA_DIR +
                 " --headless --ticks 12 --dump d.json" + " --highscores \"" + Utf8(table) + "\"");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(ReadJson(dir.parent_path() / "d.json")["HighscoreNames"][1], "NEU") << r.output;
}

#ifndef _WIN32
// Timing a recorded road changes none of the player's files. The road
// (tests/name-entry.txt) ends with a name entered: the run's own table
// starts as a copy of the player's and takes the name; the player's table
// stays byte for byte, and the copy goes with the run. A table named with
// --highscores is the one it uses.
TEST(Replays, ATimedemoKeepsItsEntryToItself) {
  const fs::path dir = TempDir("timedemo");
  const fs::path table = dir / "home" / "zandrok" / "groar.dat";
  fs::create_directories(table.parent_path());
  fs::create_directories(dir / "tmp");
  const std::string low = Table({{-1, "A"}, {-1, "A"}, {-1, "A"}, {-1, "A"}, {-1, "A"}});
  WriteText(table, low);
  const std::string run = InFolder(dir) + "XDG_DATA_HOME=" + (dir / "home").string() +
                          " TMPDIR=" + (dir / "tmp").string() + " " + ZANDROK_EXE + " --data " +
                          ZANDROK_TEST_DATA_DIR + " --timedemo " + ZANDROK_SOURCE_DIR +
                          "/tests/name-entry.txt --dump d.json";
  RunOutput r = RunCommand(run);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const auto names = ReadJson(dir / "d.json")["HighscoreNames"];
  EXPECT_EQ(names[0], "ROAD");
  EXPECT_EQ(names[1], "A");  // the player's places, moved down
  EXPECT_EQ(ReadFile(table), low);
  EXPECT_EQ(std::distance(fs::directory_iterator(table.parent_path()), fs::directory_iterator()),
            1);  // no lock, no copy: nothing was saved there
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));

  WriteText(dir / "named.dat", low);
  r = RunCommand(run + " --highscores named.dat");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(NamesIn(dir / "named.dat")[0], "ROAD");
  EXPECT_EQ(ReadFile(table), low);
}
#endif

}  // namespace

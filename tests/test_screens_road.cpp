// One whole road through the game, end to end: the main menu, a new game, a
// level cleared, its statistics with bonuses, the next level lost to game
// over, the name entry, and the name in the highscore list after the program
// has been started again in the same folder.
//
// The road is played in-process by a small bot that looks at the world and
// holds the keys a player would. Every key it holds and every character it
// types is recorded as a runner script; the real binary then replays that
// script headless with the same seed and must walk the same road, write
// the player's groar.dat, and show the name from it in a second run.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "flow_helpers.h"
#include "run_helpers.h"

namespace {

constexpr uint64_t kSeed = 4242;
constexpr double kPi = std::numbers::pi;

const char* KeyName(Key k) {
  static const char* const names[] = {"LEFT",   "RIGHT", "UP", "DOWN", "ENTER",
                                      "ESCAPE", "C",     "X",  "SPACE"};
  return names[static_cast<int>(k)];
}

// A TestGame that writes every change of the held keys and every typed text
// into a runner script, at the tick before which it takes effect.
struct Recorder : TestGame {
  explicit Recorder(const std::string& highscore_file) : TestGame(kSeed) {
    g.HighscoreFile = highscore_file;
  }
  void Keys(std::initializer_list<Key> down) {
    KeySnapshot want;
    for (Key k : down) want.Set(k, true);
    for (int i = 0; i < kKeyCount; ++i) {
      const Key k = static_cast<Key>(i);
      if (machine.held[k] == want[k]) continue;
      script << g.FrameCounter << (want[k] ? " down " : " up ") << KeyName(k) << "\n";
      Hold(k, want[k]);
    }
  }
  void TypeText(const std::string& text) {
    script << g.FrameCounter << " type ";
    for (char c : text) script << (c == '\r' ? std::string("<ENTER>") : std::string(1, c));
    script << "\n";
    Type(g, text);
  }
  std::ostringstream script;
};

struct Target {
  int slot = 0;
  double distance = 1e9;
};

Target Nearest(const Game& g, const WorldObject& ship) {
  Target best;
  for (int slot = 1; slot <= kLastSlot; ++slot) {
    const WorldObject& o = g.WorldObjects[slot];
    if (o.HitPoints <= 0 || o.Category != kCatTarget) continue;
    const double d = std::hypot(o.X - ship.X, o.Y - ship.Y);
    if (d < best.distance) best = {slot, d};
  }
  return best;
}

// Turns towards the nearest asteroid or enemy and fires; raises the shield
// when something comes close (or, when `ram` is set, flies into it instead).
void Steer(Recorder& r, bool ram) {
  Game& g = r.g;
  if (g.PlayerSlot == kNoShip) {
    r.Keys({Key::C});  // the ship prompt, and every other prompt of play
    return;
  }
  const WorldObject& ship = g.WorldObjects[g.PlayerSlot];
  const Target t = Nearest(g, ship);
  if (t.slot == 0) {
    r.Keys({Key::C});  // nothing left: confirm the level-complete prompt
    return;
  }
  const WorldObject& o = g.WorldObjects[t.slot];
  double angle = std::atan2(-(o.Y - ship.Y), o.X - ship.X);
  if (angle < 0) angle += 2 * kPi;
  int diff = static_cast<int>(std::lround(angle * 64 / (2 * kPi))) - ship.Frame;
  diff = ((diff % 64) + 96) % 64 - 32;  // -32..31
  const Key turn = diff > 0 ? Key::Left : Key::Right;
  const bool aligned = std::abs(diff) <= 1;
  const double speed = std::hypot(ship.VelX, ship.VelY);
  const double reach = o.HalfWidth + 0.8 * ship.HalfWidth;
  if (ram) {
    if (aligned)
      r.Keys({Key::Up});
    else
      r.Keys({turn});
    return;
  }
  if (t.distance < reach + 30) {
    r.Keys({Key::C, turn});
  } else if (aligned) {
    if (t.distance > 140 && speed < 1.2)
      r.Keys({Key::X, Key::Up});
    else
      r.Keys({Key::X});
  } else {
    r.Keys({Key::X, turn});
  }
}

TEST(Road, MenuLevelStatisticsGameOverNameAndTheListAfterARestart) {
  const auto dir = TempDir("road");
  Recorder r((dir / "groar.dat").string());
  Game& g = r.g;
  r.StartUp();
  ASSERT_EQ(g.GameMode, kModeMainMenu);

  // The menu: Enter on "Spiel starten" once the key delay has run out.
  r.Tick(12);
  r.Keys({Key::Enter});
  r.Tick(2);
  r.Keys({});
  ASSERT_EQ(g.GameMode, kModePlay);
  ASSERT_EQ(g.CurrentLevel, 1);

  // Level 1, with the weapon boosted once the ship is in play.
  bool boosted = false;
  for (int i = 0; i < 40000 && g.GameMode == kModePlay; ++i) {
    if (!boosted && g.PlayerSlot != kNoShip && g.CommandBuffer.empty()) {
      r.TypeText("QXBOOST");
      r.Tick();
      r.TypeText("8");
      boosted = true;
    }
    Steer(r, false);
    r.Tick();
  }
  ASSERT_EQ(g.GameMode, kModeStatistics) << "level 1 was not cleared; lives " << g.Lives;
  const long stats_tick = g.FrameCounter - 1;

  // The statistics screen ran in the same tick: the bonuses are decided and
  // flow into the score; once they have, C goes on to level 2.
  r.Keys({});
  int bonuses_left = 0;
  for (int b = 1; b <= 6; ++b) bonuses_left += g.LevelBonuses[b];
  ASSERT_GT(bonuses_left, 0) << "no bonus earned in level 1";
  const int score_with_bonuses = g.Score + bonuses_left;
  for (int i = 0; i < 1000 && g.StatsState != 2; ++i) r.Tick();
  EXPECT_EQ(g.Score, score_with_bonuses);
  r.Keys({Key::C});
  for (int i = 0; i < 200 && g.GameMode == kModeStatistics; ++i) r.Tick();
  ASSERT_EQ(g.GameMode, kModePlay);
  ASSERT_EQ(g.CurrentLevel, 2);

  // Level 2: fly into everything until no life is left, then confirm.
  for (int i = 0; i < 40000 && g.GameMode == kModePlay; ++i) {
    Steer(r, true);
    r.Tick();
  }
  const int final_score = g.Score;
  ASSERT_EQ(g.GameMode, kModeHighscoreEntry) << "the game did not end in the name entry";
  r.Keys({});
  r.Tick(5);
  EXPECT_EQ(g.HighscorePlace, 1);
  r.TypeText("roadtest\r");
  r.Tick();
  ASSERT_EQ(g.GameMode, kModeMainMenu);
  EXPECT_EQ(g.HighscoreNames[1], "ROADTEST");
  const long end_tick = g.FrameCounter;
  ASSERT_TRUE(std::filesystem::exists(dir / "groar.dat"));
  std::filesystem::remove(dir / "groar.dat");

  // The binary replays the recorded road in the same folder, which now holds
  // no table: the name goes to the player's own folder. (Windows names that
  // folder itself, so there the table is named on the command line.)
  // The seed goes into the script too: the Windows tests replay this road.
  const std::string script = "seed " + std::to_string(kSeed) + "\n" + r.script.str() +
                             std::to_string(stats_tick) + " dump stats.json\n";
  WriteText(dir / "road.txt", script);
#ifdef _WIN32
  const std::string game =
      std::string(ZANDROK_EXE) + " --data " + ZANDROK_TEST_DATA_DIR + " --highscores groar.dat";
  const std::filesystem::path table = dir / "groar.dat";
#else
  const std::string game = "XDG_DATA_HOME=" + (dir / "home").string() + " " + ZANDROK_EXE +
                           " --data " + ZANDROK_TEST_DATA_DIR;
  const std::filesystem::path table = dir / "home" / "zandrok" / "groar.dat";
#endif
  const auto run =
      RunCommand(InFolder(dir) + game + " --headless --seed " + std::to_string(kSeed) +
                 " --ticks " + std::to_string(end_tick + 5) + " --script road.txt --dump end.json");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const auto stats = ReadJson(dir / "stats.json");
  EXPECT_EQ(stats["GameMode"], kModeStatistics);
  EXPECT_EQ(stats["CurrentLevel"], 1);
  const auto end = ReadJson(dir / "end.json");
  EXPECT_EQ(end["GameMode"], kModeMainMenu);
  EXPECT_EQ(end["HighscoreNames"][0], "ROADTEST");
  EXPECT_EQ(end["HighscoreScores"][0], final_score);
  ASSERT_TRUE(std::filesystem::exists(table));
#ifndef _WIN32
  EXPECT_FALSE(std::filesystem::exists(dir / "groar.dat"));

  // The replay drew no picture; with every picture drawn it ends the same,
  // to the byte of the dump and of the table.
  const auto drawn_dir = dir / "drawn";
  std::filesystem::create_directories(drawn_dir);
  std::filesystem::copy_file(dir / "road.txt", drawn_dir / "road.txt");
  const auto drawn = RunCommand(InFolder(drawn_dir) + "XDG_DATA_HOME=" +
                                (drawn_dir / "home").string() + " " + ZANDROK_EXE + " --data " +
                                ZANDROK_TEST_DATA_DIR + " --headless --draw --seed " +
                                std::to_string(kSeed) + " --ticks " + std::to_string(end_tick + 5) +
                                " --script road.txt --dump end.json");
  ASSERT_EQ(drawn.exit_code, 0) << drawn.output;
  EXPECT_EQ(ReadFile(drawn_dir / "end.json"), ReadFile(dir / "end.json"));
  EXPECT_EQ(ReadFile(drawn_dir / "home" / "zandrok" / "groar.dat"), ReadFile(table));
#endif

  // A new start reads the player's file; the list shows the name.
  WriteText(dir / "list.txt",
            "30 down DOWN\n32 up DOWN\n50 down DOWN\n52 up DOWN\n70 down ENTER\n72 up ENTER\n");
  const auto again = RunCommand(InFolder(dir) + game +
                                " --headless --ticks 80 --script list.txt --dump list.json");
  ASSERT_EQ(again.exit_code, 0) << again.output;
  const auto list = ReadJson(dir / "list.json");
  EXPECT_EQ(list["GameMode"], kModeHighscores);
  bool shown = false;
  for (const auto& t : list["texts"])
    shown |= t["text"] == "1. ROADTEST..." + std::to_string(final_score) && t["y"] == 380;
  EXPECT_TRUE(shown) << list["texts"].dump();
}

}  // namespace

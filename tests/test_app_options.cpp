// The command line: one parse into Options, the way to run it picks, and the
// window options left unset when not given (so the saved settings stand).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/options.h"
#include "run_helpers.h"
#include "session/tick_pacer.h"

namespace {

// Taking the list by value lets the program name go in front as argv[0] without touching the
// caller's cases. An empty result means the game may start; a value is the exit code to end with,
// and 0 counts as a value too.
std::optional<int> Parse(std::vector<const char*> args, Options& o) {
  args.insert(args.begin(), "zandrok");
  return ParseOptions(static_cast<int>(args.size()), args.data(), o);
}

TEST(Options, PicksTheWayToRun) {
  struct Case {
    std::vector<const char*> args;
    RunMode mode;
  };
  const Case cases[] = {
      {{}, RunMode::Window},
      {{"--windowed", "--record", "r.txt"}, RunMode::Window},
      {{"--headless", "--ticks", "5"}, RunMode::Headless},
      {{"--timedemo", "r.txt"}, RunMode::Timedemo},
  };
  for (const Case& c : cases) {
    Options o;
    // Checks has_value rather than the number, since an exit code of 0 would also mean that no
    // mode gets to run.
    EXPECT_FALSE(Parse(c.args, o).has_value());
    EXPECT_EQ(o.mode, c.mode);
  }
}

TEST(Options, WindowOptionsStayUnsetUnlessGiven) {
  Options plain;
  ASSERT_FALSE(Parse({}, plain));
  const SettingsChange& none = plain.settings;
  // An optional used as a condition tells whether it is set, not what it holds, so even a
  // fullscreen of false or a volume of 0 would fail here.
  EXPECT_FALSE(none.fullscreen || none.scale || none.integer_scale || none.vsync || none.renderer ||
               none.music_volume || none.sound_volume || none.language);

  Options given;
  ASSERT_FALSE(
      Parse({"--windowed", "--scale", "2", "--no-integer-scale", "--vsync", "--renderer",
             "software", "--music-volume", "0", "--sound-volume", "40", "--language", "en"},
            given));
  // Comparing an optional with a plain value also fails when it is empty. This proves that
  // --windowed stores an explicit false instead of leaving the field unset; the music volume of 0
  // below works the same way.
  EXPECT_EQ(given.settings.fullscreen, false);
  EXPECT_EQ(given.settings.scale, 2);
  EXPECT_EQ(given.settings.integer_scale, false);
  EXPECT_EQ(given.settings.vsync, true);
  EXPECT_EQ(given.settings.renderer, RendererChoice::Software);
  EXPECT_EQ(given.settings.music_volume, 0);
  EXPECT_EQ(given.settings.sound_volume, 40);
  EXPECT_EQ(given.settings.language, Language::English);
}

TEST(Options, ScoresServerTurnsSendingOnAndOff) {
  Options on, off, none;
  ASSERT_FALSE(Parse({"--scores-server", "https://scores.example.org:8443/"}, on));
  EXPECT_EQ(on.settings.online_server, "https://scores.example.org:8443/");
  EXPECT_EQ(on.settings.online_send, true);
  ASSERT_FALSE(Parse({"--no-scores-server"}, off));
  // Switching sending off leaves the address unset, so only online_send carries a change.
  EXPECT_FALSE(off.settings.online_server);
  EXPECT_EQ(off.settings.online_send, false);
  ASSERT_FALSE(Parse({}, none));
  EXPECT_FALSE(none.settings.online_server || none.settings.online_send);
}

TEST(Options, EveryLanguageOfTheCataloguesIsTaken) {
  for (int i = 0; i < kLanguageCount; ++i) {
    Options o;
    // The codes go in as plain C strings, so each must end in a zero byte. The cast below also
    // ties the order of kLanguageCodes to the values of Language.
    ASSERT_FALSE(Parse({"--language", kLanguageCodes[i].data()}, o)) << kLanguageCodes[i];
    EXPECT_EQ(o.settings.language, static_cast<Language>(i));
  }
}

TEST(Options, HeadlessValuesAreParsed) {
  Options o;
  ASSERT_FALSE(Parse({"--headless", "--ticks", "300", "--seed", "9", "--time", "06:00:00", "--warp",
                      "25", "--shot", "12:a.png", "--shot", "299:dir/b.png"},
                     o));
  EXPECT_EQ(o.ticks, 300);
  EXPECT_EQ(o.seed, 9u);
  // The time is kept as a fraction of a day: 06:00:00 is 6 of 24 hours, so 0.25.
  EXPECT_DOUBLE_EQ(*o.time_of_day, 0.25);
  EXPECT_EQ(o.warp, 25);
  ASSERT_EQ(o.shots.size(), 2u);
  EXPECT_EQ(o.shots[1], (std::pair<long, std::string>{299, "dir/b.png"}));
}

TEST(Options, HelpAndVersionEndTheProgramWithoutError) {
  for (const char* flag : {"--help", "--version"}) {
    Options o;
    // Only one capture of stdout can be open at a time, so each pass must fetch its text before
    // the next begins. The check between them is an EXPECT, which lets the fetch run even after a
    // failure.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Parse({flag}, o), 0) << flag;
    EXPECT_NE(testing::internal::GetCapturedStdout(), "") << flag;
  }
}

TEST(Options, ContradictionsAreUsageErrors) {
  // Besides options that exclude each other, the list holds options lacking the mode they need, as
  // a seed on its own, and malformed values: a shot without its colon or with a tick that is no
  // number, a scale out of range, an address without http or https.
  const std::vector<std::vector<const char*>> cases = {
      {"--windowed", "--fullscreen"},
      {"--record", "a", "--replay", "b"},
      {"--seed", "3"},
      {"--headless", "--ticks", "5", "--pace-log", "p.txt"},
      {"--headless", "--ticks", "5", "--replay", "r.txt"},
      {"--headless", "--ticks", "5", "--shot", "12"},
      {"--headless", "--ticks", "5", "--shot", "x:a.png"},
      {"--scale", "9"},
      {"--language", "xx"},
      {"--scores-server", "ftp://scores.example.org"},
      {"--scores-server", "scores.example.org"},
      {"--scores-server", "http://a", "--no-scores-server"},
  };
  for (const auto& args : cases) {
    Options o;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Parse(args, o), 2) << args[0];
    const std::string err = testing::internal::GetCapturedStderr();
    // Exactly one newline means the complaint is a single line, with no usage text after it.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

#ifndef _WIN32
// --help names the keys in force: the player's own from the settings file.
TEST(Options, HelpShowsTheKeysInForce) {
  const auto home = TempDir("help-keys");
  const RunOutput plain = RunGame("--help");
  EXPECT_NE(plain.output.find("fire X, shield C, choose Return/Keypad Enter"), std::string::npos)
      << plain.output;
  std::filesystem::create_directories(home / "zandrok");
  // Only fire is set here, so the check below also shows that shield keeps its default key C.
  WriteText(home / "zandrok" / "settings.toml", "[keys]\nfire = [\"X\", \"Left Ctrl\"]\n");
  const RunOutput own =
      RunCommand("XDG_DATA_HOME=" + home.string() + " " + ZANDROK_EXE + " --help");
  EXPECT_EQ(own.exit_code, 0);
  EXPECT_NE(own.output.find("fire X/Left Ctrl, shield C"), std::string::npos) << own.output;
}
#endif

// The pacer: a tick every 10 ms, never more than a burst at once, and a
// stall longer than a burst is dropped rather than caught up.
TEST(TickPacer, PacesWithoutCatchingUp) {
  TickPacer one(1);
  one.Restart(1000);
  EXPECT_TRUE(one.Due(1000));
  // The next tick counts from the planned time, not from when the last one ended, so the 2 ms
  // spent do not add up as drift.
  one.Ran(1000 + 2'000'000);  // a 2 ms tick
  EXPECT_EQ(one.Next(), 1000 + kTickNs);
  EXPECT_FALSE(one.Due(1000 + kTickNs - 1));
  // The next tick was planned for 20 ms after the start and it is now 25 ms, so the plan stands
  // and that tick is due at once.
  one.Ran(1000 + kTickNs + 15'000'000);  // 5 ms late: within a burst of one tick
  EXPECT_EQ(one.Next(), 1000 + 2 * kTickNs);
  // The plan would say 30 ms, but at 50 ms the delay of 20 ms exceeds the burst of 10 ms, so the
  // schedule restarts from now.
  one.Ran(1000 + 5 * kTickNs);  // far behind: start afresh
  EXPECT_EQ(one.Next(), 1000 + 5 * kTickNs);

  TickPacer two(2);  // vsync: up to a display frame late is no stall
  two.Restart(0);
  // 15 ms behind the planned 10 ms is within two ticks, so the plan holds; a burst of one would
  // have restarted here.
  two.Ran(25'000'000);
  EXPECT_EQ(two.Next(), kTickNs);
  // Now 25 ms behind the planned 20 ms, more than two ticks, so the missed time is dropped.
  two.Ran(45'000'000);
  EXPECT_EQ(two.Next(), 45'000'000u);
}

}  // namespace

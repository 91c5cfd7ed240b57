// Soak play: the headless game driven by a seeded random player for many
// ticks, with every invariant checked after every tick. Run it under the
// sanitizers; a failing seed becomes a regression case.
//
//   zandrok_soak --ticks 1000000 --seed 7 [--draw-every N] [--data DIR] [--highscores FILE]
//
// The invariants never read the picture, so only every Nth tick draws one
// (7 by default: the drawing passes stay under the sanitizers' eyes at a
// seventh of their cost, on every phase of the periodic events).
#include <CLI/CLI.hpp>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/random.h"
#include "platform/headless_machine.h"
#include "screens/screens.h"
#include "soak/invariants.h"
#include "tick/frame_tick.h"
#include "tick/text_entry.h"

namespace {

// The player's own generator, apart from the game's, so that the game's
// draws stay exactly those of the game.
class RandomPlayer {
 public:
  RandomPlayer(uint64_t seed, std::vector<int> codes) : codes_(std::move(codes)) {
    rng_.Seed(seed ^ 0x5eedULL);
  }

  // Changes what is held and types, clicks or taps now and then, before a tick.
  void Act(Game& g, HeadlessMachine& m) {
    if (--hold_left_ <= 0) {
      hold_left_ = 1 + rng_.Random(40);
      for (int k = 0; k < kKeyCount; ++k) m.held.down[k] = rng_.Random(100) < Chance(k, g);
    }
    const int roll = rng_.Random(1000);
    if (roll < 6) Type(g, Phrase());
    else if (roll < 8) DXDraw1Click(g);
    else if (roll < 9) Type(g, std::string(1, static_cast<char>(rng_.Random(256))));
    else if (roll < 11) DXDraw1Tap(g, rng_.Random(800), 370 + rng_.Random(150));  // the menus' lines
  }

 private:
  // Menus want Enter and arrows; play wants fire, shield and turning.
  int Chance(int key, const Game& g) const {
    const bool play = g.GameMode == kModePlay;
    switch (static_cast<Key>(key)) {
      case Key::Escape: return play ? 1 : 3;
      case Key::Enter: return play ? 5 : 25;
      case Key::X: return play ? 60 : 5;
      case Key::C: return play ? 25 : 20;
      default: return 20;
    }
  }

  std::string Phrase() {
    static const std::array<const char*, 14> kPhrases = {
        "P", "p", "QXBOOST", "8", "QXNEWGAME", "XP", "ABC", "\r", "\x08", "\x1b",
        "zandrok", "12345", "\xDC\xFC\xDF", "-_ ",
    };
    const int pick = rng_.Random(static_cast<int>(kPhrases.size()) + 2);
    if (pick < static_cast<int>(kPhrases.size())) return kPhrases[pick];
    // A level code, right or wrong.
    if (pick == static_cast<int>(kPhrases.size()) && !codes_.empty())
      return std::to_string(codes_[rng_.Random(static_cast<int>(codes_.size()))]);
    return std::to_string(rng_.Random(100000));
  }

  void Type(Game& g, const std::string& text) {
    if (!g.KeyboardFocus) return;
    for (char c : text) DXDraw1KeyPress(g, static_cast<uint8_t>(c));
  }

  RandomGenerator rng_;
  std::vector<int> codes_;
  int hold_left_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Zandrok soak play"};
  long ticks = 100000;
  uint64_t seed = 1;
  std::string data_dir = ZANDROK_TEST_DATA_DIR;
  std::string highscores = "soak-groar.dat";
  app.add_option("--ticks", ticks, "ticks to play");
  app.add_option("--seed", seed, "seed of the game and the player");
  app.add_option("--data", data_dir, "data folder");
  app.add_option("--highscores", highscores, "highscore file to use");
  int draw_every = 7;
  app.add_option("--draw-every", draw_every, "draw the picture of every Nth tick only")
      ->check(CLI::PositiveNumber);
  CLI11_PARSE(app, argc, argv);

  std::vector<int> codes;
  for (int code = 1; code <= 99999; ++code)
    if (LevelForCode(code) != 0) codes.push_back(code);

  HeadlessMachine machine;
  auto fresh_game = [&](uint64_t game_seed) {
    auto game = std::make_unique<Game>();
    game->machine = &machine;
    game->rng.Seed(game_seed);
    game->DataDir = data_dir;
    game->HighscoreFile = highscores;
    return game;
  };
  auto game = fresh_game(seed);
  RandomPlayer player(seed, codes);

  long games = 0, levels = 0;
  int last_mode = -1;
  for (long tick = 0; tick < ticks; ++tick) {
    Game& g = *game;
    player.Act(g, machine);
    g.DrawPicture = tick % draw_every == 0;
    machine.sound.played.clear();
    std::string error;
    const TickResult r = DXTimer1Timer(g, &error);
    machine.AdvanceTick();
    if (r == TickResult::Failed) {
      std::fprintf(stderr, "soak: seed %llu tick %ld: %s\n",
                   static_cast<unsigned long long>(seed), tick, error.c_str());
      return 1;
    }
    if (r == TickResult::Quit) {
      // "Ende" was chosen: start a fresh program, as a player would.
      game = fresh_game(seed + static_cast<uint64_t>(tick));
      continue;
    }
    const Game& now = g;
    const std::string problem = CheckInvariants(now);
    if (!problem.empty()) {
      std::fprintf(stderr, "soak: seed %llu tick %ld (FrameCounter %d, mode %d): %s\n",
                   static_cast<unsigned long long>(seed), tick, now.FrameCounter, now.GameMode,
                   problem.c_str());
      return 1;
    }
    if (now.GameMode == kModePlay && last_mode != kModePlay) levels += 1;
    if (now.GameMode == kModeHighscoreEntry && last_mode != kModeHighscoreEntry) games += 1;
    last_mode = now.GameMode;
  }
  std::printf("soak: seed %llu, %ld ticks, %ld levels started, %ld highscore entries: ok\n",
              static_cast<unsigned long long>(seed), ticks, levels, games);
  return 0;
}

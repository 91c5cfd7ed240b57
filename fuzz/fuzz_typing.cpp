// Typed characters in every screen mode. A fresh game is started up to the
// main menu (with the sheets of the build's data folder, loaded once) and put
// into one mode through the game's own transitions; then the input is typed,
// a few characters between ticks, with keys held, and every invariant of the
// soak player is checked after every tick.
//
// Input: byte 0 picks the mode (and the level for play and statistics),
// byte 1 the keys held throughout (one bit per key), byte 2 how many
// characters arrive between two ticks (1..4); the rest is typed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/game.h"
#include "levels/level_start.h"
#include "platform/headless_machine.h"
#include "render/sheets.h"
#include "screens/transitions.h"
#include "soak/invariants.h"
#include "tick/frame_tick.h"
#include "tick/text_entry.h"

namespace {

constexpr int kModes[] = {kModeStartup,        kModePlay,       kModeMainMenu,
                          kModeHelp,           kModeInfo,       kModeHighscores,
                          kModeHighscoreEntry, kModeStatistics, kModeLevelCode};
constexpr size_t kMaxTyped = 400;  // bounds the ticks of one run

Assets& SheetCache() {
  static Assets cache;
  return cache;
}

std::string HighscorePath() {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("zandrok-fuzz-" + std::to_string(getpid()) + ".dat"))
                                      .string();
  return path;
}

void Check(const Game& g, const char* when) {
  std::string problem = CheckInvariants(g);
  if (problem.empty() && g.NameBuffer.size() > 10) problem = "NameBuffer longer than 10";
  if (problem.empty() && g.CodeBuffer.size() > 5) problem = "CodeBuffer longer than 5";
  if (problem.empty() && g.TypedCount < 0) problem = "TypedCount below 0";
  if (problem.empty()) return;
  std::fprintf(stderr, "fuzz_typing: %s (FrameCounter %d, mode %d): %s\n", when, g.FrameCounter,
               g.GameMode, problem.c_str());
  std::abort();
}

// The start-up tick's own steps, with the cached sheets in place of loading.
void StartUpWithCachedSheets(Game& g) {
  g.machine->FocusAndHideCursor();
  g.KeyboardFocus = true;
  InitialiseGame(g);
  ShowMainMenu(g);
  g.assets = std::move(SheetCache());
  g.FrameCounter = 11;
}

void EnterMode(Game& g, int mode, int level) {
  switch (mode) {
    case kModePlay:
      SetNewGameValues(g);
      StartLevel(g, level);
      break;
    case kModeHelp:
      ShowHelp(g);
      break;
    case kModeInfo:
      ShowInfo(g);
      break;
    case kModeHighscores:
      ShowHighscores(g);
      break;
    case kModeHighscoreEntry:
      g.Score = 1000 * level;
      ShowHighscoreEntry(g);
      break;
    case kModeStatistics:
      SetNewGameValues(g);
      StartLevel(g, level);
      ShowLevelStatistics(g);
      break;
    case kModeLevelCode:
      ShowLevelCode(g);
      break;
    default:
      break;
  }
  if (mode != kModeStartup && g.GameMode != mode) {
    std::fprintf(stderr, "fuzz_typing: could not enter mode %d\n", mode);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Game loader;
  const char* dir = std::getenv("ZANDROK_DATA");
  loader.DataDir = dir ? dir : ZANDROK_TEST_DATA_DIR;
  std::string error;
  if (!LoadAssets(loader, error)) {
    std::fprintf(stderr, "fuzz_typing: %s\n", error.c_str());
    std::exit(1);
  }
  SheetCache() = std::move(loader.assets);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int mode = kModes[data[0] % 9];
  const int level = data[0] / 9 % 25 + 1;
  const size_t per_tick = 1 + data[2] % 4;
  const uint8_t* typed = data + 3;
  size_t count = size - 3 < kMaxTyped ? size - 3 : kMaxTyped;

  HeadlessMachine machine;
  auto game = std::make_unique<Game>();
  Game& g = *game;
  g.machine = &machine;
  g.rng.Seed(1);
  g.HighscoreFile = HighscorePath();
  std::filesystem::remove(g.HighscoreFile);
  for (int k = 0; k < 8; ++k) machine.held.down[k] = (data[1] >> k) & 1;

  // Mode 0 is the blank ticks before start-up: characters typed then reach
  // the game too, as if the focus came early.
  size_t i = 0;
  while (mode == kModeStartup && g.FrameCounter < 10) {
    for (size_t n = 0; n < per_tick && i < count; ++n) DXDraw1KeyPress(g, typed[i++]);
    DXTimer1Timer(g);
    machine.AdvanceTick();
  }
  StartUpWithCachedSheets(g);
  EnterMode(g, mode, level);  // checked after the first tick, whose world update sizes the objects
  while (i < count) {
    for (size_t n = 0; n < per_tick && i < count; ++n) DXDraw1KeyPress(g, typed[i++]);
    machine.sound.played.clear();
    if (DXTimer1Timer(g) != TickResult::Running) {
      // Only "Ende" on the main menu quits; start a fresh run then.
      if (!g.QuitRequested) std::abort();
      break;
    }
    machine.AdvanceTick();
    Check(g, "after a tick");
  }
  SheetCache() = std::move(g.assets);
  return 0;
}

// Typed characters in every screen mode. A fresh game is started up to the
// main menu (with the sheets of the build's data folder, loaded once) and put
// into one mode through the game's own transitions; then the input is typed,
// a few characters between ticks, with keys held, and every invariant of the
// soak player is checked after every tick.
//
// Input: byte 0 picks the mode (and the level for play and statistics),
// byte 1 the keys held throughout (one bit per key), byte 2 how many
// characters arrive between two ticks (1..8) and how many ticks run after
// the last one (0, 1, 3, or 13: past a screen's key delay, so that the held
// keys act); the rest is typed.
//
// One input costs little, so that thousands run in a few seconds: at most
// kMaxTyped characters (no command, name or code is longer) and at most
// kMaxTicks ticks after start-up, and the game's big blocks (the game
// itself, its back buffer) are reused from one input to the next instead of
// being mapped afresh.
#include <SDL.h>
#include <malloc.h>
#include <sanitizer/asan_interface.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
constexpr size_t kMaxTyped = 32;
constexpr int kMaxTicks = 16;

// SDL's allocations, with blocks of 64 KiB and more (the back buffer of every
// game) kept for the next game of the same size: a fresh mapping of them
// costs more than all the ticks of an input. A kept block is poisoned, so a
// use after it was freed is still caught.
// (Never destroyed: SDL frees the cached sheets after static destruction.)
constexpr size_t kBigBlock = 64 * 1024;
auto& big_in_use = *new std::unordered_map<void*, size_t>;
auto& big_kept = *new std::vector<std::pair<size_t, void*>>;

void* Allocate(size_t size) {
  if (size < kBigBlock) return std::malloc(size);
  for (auto it = big_kept.begin(); it != big_kept.end(); ++it) {
    if (it->first != size) continue;
    void* p = it->second;
    big_kept.erase(it);
    ASAN_UNPOISON_MEMORY_REGION(p, size);
    big_in_use[p] = size;
    return p;
  }
  void* p = std::malloc(size);
  if (p) big_in_use[p] = size;
  return p;
}

void Release(void* p) {
  const auto it = big_in_use.find(p);
  if (it == big_in_use.end()) return std::free(p);
  ASAN_POISON_MEMORY_REGION(p, it->second);
  big_kept.emplace_back(it->second, p);
  big_in_use.erase(it);
}

void* AllocateZeroed(size_t count, size_t size) {
  void* p = Allocate(count * size);
  if (p) std::memset(p, 0, count * size);
  return p;
}

void* Reallocate(void* p, size_t size) {
  const auto it = big_in_use.find(p);
  if (it == big_in_use.end() && size < kBigBlock) return std::realloc(p, size);
  const size_t old = it != big_in_use.end() ? it->second : p ? malloc_usable_size(p) : 0;
  void* q = Allocate(size);
  if (q && p) std::memcpy(q, p, std::min(old, size));
  if (q) Release(p);
  return q;
}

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

namespace {

// The one place every input's game lives in, built anew for each input.
alignas(Game) unsigned char game_storage[sizeof(Game)];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SDL_SetMemoryFunctions(Allocate, AllocateZeroed, Reallocate, Release);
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
  const size_t per_tick = 1 + data[2] % 8;
  constexpr int kTicksAfter[] = {0, 1, 3, 13};
  const int after = kTicksAfter[data[2] / 8 % 4];
  const uint8_t* typed = data + 3;
  const size_t count = std::min(size - 3, kMaxTyped);

  HeadlessMachine machine;
  Game& g = *new (game_storage) Game();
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
  const int ticks = std::min<int>(kMaxTicks, (count - i + per_tick - 1) / per_tick + after);
  for (int tick = 0; tick < ticks; ++tick) {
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
  g.~Game();
  return 0;
}

// Drawing costs: the floor of a frame, the main menu tick, a crowded frame
// with every slot live and a full glyph queue, and a typical frame of a busy
// level. Compare the others with the floor: it says how much the object and
// glyph passes add.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "core/game.h"
#include "platform/headless_machine.h"
#include "render/draw_world.h"
#include "render/font.h"
#include "render/sheets.h"
#include "replay/script.h"
#include "replay/script_player.h"
#include "tick/frame_tick.h"
#include "world/world_objects.h"

namespace {

struct BenchGame {
  BenchGame() {
    g.machine = &machine;
    g.rng.Seed(7);
    g.DataDir = ZANDROK_TEST_DATA_DIR;
    g.HighscoreFile = "/nonexistent-dir/groar.dat";
    for (int i = 0; i < 11; ++i) {
      DXTimer1Timer(g);
      machine.AdvanceTick();
    }
  }
  HeadlessMachine machine;
  Game g;
};

void BM_FrameFloor(benchmark::State& state) {
  BenchGame b;
  const Surface& background = *b.g.assets.SheetTable[kCatScenery][1];
  for (auto _ : state) {
    FillSurface(*b.g.BackBuffer, 0);
    CopyPlain(*b.g.BackBuffer, 0, 0, background, {0, 0, 800, 600}, false);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameFloor);

void BM_MainMenuTick(benchmark::State& state) {
  BenchGame b;
  for (auto _ : state) {
    DXTimer1Timer(b.g);
    b.machine.AdvanceTick();
  }
}
BENCHMARK(BM_MainMenuTick);

// Every slot live: asteroids and enemies of every kind spread over the field,
// a third of them across an edge and every seventh one translucent, plus 3,000
// glyphs of both fonts.
void BM_CrowdedFrame(benchmark::State& state) {
  BenchGame b;
  Game& g = b.g;
  ClearAllSlots(g);
  for (int slot = 1; slot <= kLastSlot; ++slot) {
    WorldObject& o = g.WorldObjects[slot];
    o.HitPoints = 10;
    o.Category = kCatTarget;
    o.Family = slot % 3 == 0 ? kFamilyEnemy : kFamilyAsteroid;
    o.Kind = o.Family == kFamilyEnemy ? 2 + slot % 7 : 1 + slot % 16;
    o.Frame = 1 + slot % 8;
    o.DrawLayer = 200 + slot % 100;
    o.X = (slot * 37) % 840 - 20;
    o.Y = (slot * 53) % 640 - 20;
    o.Alpha = slot % 7 == 0 ? 155 : 255;
  }
  g.WorldObjects[1].Category = kCatScenery;
  g.WorldObjects[1].Family = 1;
  g.WorldObjects[1].DrawLayer = 1;
  RectanglePass(g);
  for (auto _ : state) {
    ClearGlyphQueue(g);
    for (int i = 0; i < 100; ++i)
      QueueText(g, 400, (i * 6) % 590, kAlignCentre, 1 + i % 5, "Punkte 12345 Leben 3 Level 25 ");
    DrawWorldObjects(g);
    DrawGlyphQueue(g);
    DrawGauges(g);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CrowdedFrame);

// A frame of a busy level as players see it: bench/busy-level.txt replayed
// to the middle of its busiest stretch (level 21 at full power, about sixty
// objects, some of them fading), then that frame drawn again and again as the
// tick draws it.
void BM_LevelFrame(benchmark::State& state) {
  constexpr long kFrameTick = 1500;
  std::ifstream in(ZANDROK_BENCH_DIR "/busy-level.txt");
  Script script;
  std::string error;
  if (!ParseScript(in, script, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  HeadlessMachine machine(script.time.value_or(0.5));
  auto game = std::make_unique<Game>();
  Game& g = *game;
  g.machine = &machine;
  g.rng.Seed(script.seed.value_or(1));
  g.DataDir = ZANDROK_TEST_DATA_DIR;
  g.HighscoreFile = "/nonexistent-dir/groar.dat";
  ScriptPlayer player(script.events);
  for (long tick = 0; tick <= kFrameTick; ++tick) {
    player.Before(tick, g, machine.held);
    DXTimer1Timer(g);
    machine.AdvanceTick();
  }
  if (g.GameMode != kModePlay) {
    state.SkipWithError("the replay is not in play at the measured tick");
    return;
  }
  int objects = 0;
  for (int slot = 1; slot <= kLastSlot; ++slot) objects += g.WorldObjects[slot].HitPoints > 0;
  for (auto _ : state) {
    DrawWorldObjects(g);
    DrawGlyphQueue(g);
    DrawGauges(g);
    benchmark::ClobberMemory();
  }
  state.counters["objects"] = objects;
}
BENCHMARK(BM_LevelFrame);

}  // namespace

// A fresh game on the headless machine, for tests.
#pragma once

#include <memory>
#include <string>

#include "core/game.h"
#include "platform/headless_machine.h"
#include "render/sheets.h"
#include "tick/frame_tick.h"

struct TestGame {
  explicit TestGame(uint64_t seed = 1) {
    g.machine = &machine;
    g.rng.Seed(seed);
    g.DataDir = ZANDROK_TEST_DATA_DIR;
    g.HighscoreFile = "/nonexistent-dir/groar.dat";
    g.RecordTexts = true;
  }
  // Runs ticks as the platform would, advancing the clock.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      machine.sound.played.clear();
      DXTimer1Timer(g);
      machine.AdvanceTick();
    }
  }
  // Runs the blank ticks and the start-up tick: the main menu is up.
  void StartUp() { Tick(11); }
  bool LoadSheets() {
    std::string error;
    return LoadAssets(g, error);
  }
  void Hold(Key k, bool on = true) { machine.held.Set(k, on); }

  HeadlessMachine machine;
  Game g;
};

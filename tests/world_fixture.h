// A small play world for the world tests: the direction table built, the
// status bar and background placed as a level does, and a tick of play that
// runs the keyboard step, the ship update and the world update without the
// level flow around them.
#pragma once

#include <cmath>
#include <numbers>

#include "fixture.h"
#include "tick/keyboard.h"
#include "world/behaviour.h"
#include "world/collisions.h"
#include "world/ship.h"
#include "world/spawn.h"
#include "world/world_objects.h"

constexpr double kTestPi = std::numbers::pi;

struct World : TestGame {
  explicit World(uint64_t seed = 1) : TestGame(seed) {
    BuildDirectionTable(g);
    ClearAllSlots(g);
    g.GameMode = kModePlay;
    PlaceStatusBar(g);
    PlaceBackground(g, 400, 300, 1, 1, 1);
    g.CursorFloor = g.PlacedCount;
    NewFrame();
  }
  // The cursors' reset at the start of every tick.
  void NewFrame() {
    g.AllocCursor = 599;
    g.EffectCursor = 1200;
  }
  // Places the ship and sizes it as the rectangle pass would.
  WorldObject& Ship(int x = 400, int y = 300) {
    PlacePlayerShip(g, x, y);
    RectanglePass(g);
    return g.WorldObjects[g.PlayerSlot];
  }
  // One tick of play.
  void PlayTick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      NewFrame();
      KeyboardStep(g);
      ShipUpdate(g);
      WorldUpdate(g);
      g.FrameCounter += 1;
    }
  }
  // One world update alone.
  void Update(int n = 1) {
    for (int i = 0; i < n; ++i) {
      NewFrame();
      WorldUpdate(g);
      g.FrameCounter += 1;
    }
  }
  WorldObject& At(int slot) { return g.WorldObjects[slot]; }
  int CountLive(int category, int kind = -1) {
    int n = 0;
    for (int s = 1; s <= kLastSlot; ++s) {
      const WorldObject& o = g.WorldObjects[s];
      if (o.HitPoints > 0 && o.Category == category && (kind < 0 || o.Kind == kind)) ++n;
    }
    return n;
  }
};

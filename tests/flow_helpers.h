// Helpers for the level-flow and screen tests: finding queued texts, counting
// world objects and emptying a level of what is hostile.
#pragma once

#include <string>

#include "fixture.h"
#include "render/font.h"
#include "tick/text_entry.h"
#include "world/spawn.h"
#include "world/world_objects.h"

// The first QueueText call of the last tick with this text, or nullptr.
inline const TextRecord* FindText(const Game& g, const std::string& text) {
  for (const TextRecord& r : g.TextLog)
    if (r.text == text) return &r;
  return nullptr;
}

inline bool HasTextAt(const Game& g, const std::string& text, int x, int y, int align, int style) {
  for (const TextRecord& r : g.TextLog)
    if (r.text == text && r.x == x && r.y == y && r.align == align && r.style == style) return true;
  return false;
}

inline int CountLive(const Game& g, int category, int family = 0, int kind = 0) {
  int n = 0;
  for (int slot = 1; slot <= kLastSlot; ++slot) {
    const WorldObject& o = g.WorldObjects[slot];
    if (o.HitPoints <= 0 || o.Category != category) continue;
    if (family && o.Family != family) continue;
    if (kind && o.Kind != kind) continue;
    n += 1;
  }
  return n;
}

// Removes every asteroid and enemy, as if the player had destroyed them all.
inline void ClearHostiles(Game& g) {
  for (int slot = 1; slot <= kLastSlot; ++slot)
    if (g.WorldObjects[slot].HitPoints > 0 && g.WorldObjects[slot].Category == kCatTarget)
      ClearSlot(g, slot);
}

// Types text between ticks, as the platform delivers key presses.
inline void Type(Game& g, const std::string& text) {
  for (char c : text) DXDraw1KeyPress(g, static_cast<uint8_t>(c));
}

// The keyboard's half of the key snapshot: which of the game's keys the held
// keyboard keys stand for, by the player's bindings, and the taps.
//
// A key pressed and released between two ticks would never show in a
// snapshot of held keys, and the tap would be lost. So a key whose press
// arrived since the last tick counts as held in the snapshots of the next
// tick, even when it was let go before; the tick after that sees it as it is.
// A key held across ticks is seen exactly as it is held.
#pragma once

#include <cstdint>
#include <functional>

#include "core/machine.h"
#include "platform/key_bindings.h"

class KeyboardKeys {
 public:
  explicit KeyboardKeys(KeyBindings bindings = DefaultKeyBindings());

  // The game's keys a keyboard key (SDL keycode) stands for, one bit per Key.
  // Space is the game's own and not remapped.
  uint32_t KeysOf(int32_t code) const;
  // A keyboard key went down (not a key repeat).
  void Pressed(int32_t code);
  // The snapshot: every game key one of whose keyboard keys is held (as
  // `held` tells by keycode), and every key tapped since the last tick.
  KeySnapshot Read(const std::function<bool(int32_t code)>& held) const;
  // The tick has seen its snapshots: taps are spent.
  void EndTick() { tapped_ = 0; }
  // The keyboard went elsewhere (focus lost): no tap stays behind.
  void Forget() { tapped_ = 0; }

  const KeyBindings& Bindings() const { return bindings_; }

 private:
  KeyBindings bindings_;
  uint32_t tapped_ = 0;
};

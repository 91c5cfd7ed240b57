/*
 * Turns keycodes into a mask with one bit per game key, and the mask into a snapshot. Pressed
 * gathers taps in tapped_; Read adds the keys held now but leaves the taps, so repeated reads
 * within a tick agree until EndTick or Forget clears them.
 */
#include "platform/keyboard_keys.h"

#include <SDL.h>

#include <utility>

namespace {

constexpr uint32_t Bit(Key k) {
  return 1u << static_cast<int>(k);
}

}  // namespace

KeyboardKeys::KeyboardKeys(KeyBindings bindings) : bindings_(std::move(bindings)) {}

// A code bound to nothing gives 0.
uint32_t KeyboardKeys::KeysOf(int32_t code) const {
  uint32_t keys = code == SDLK_SPACE ? Bit(Key::Space) : 0;
  for (int a = 0; a < kKeyActionCount; ++a)
    for (int32_t bound : bindings_.keys[a])
      if (bound == code) keys |= Bit(kKeyActions[a].key);
  return keys;
}

void KeyboardKeys::Pressed(int32_t code) {
  tapped_ |= KeysOf(code);
}

KeySnapshot KeyboardKeys::Read(const std::function<bool(int32_t code)>& held) const {
  uint32_t down = tapped_;
  if (held(SDLK_SPACE)) down |= Bit(Key::Space);
  for (int a = 0; a < kKeyActionCount; ++a)
    for (int32_t bound : bindings_.keys[a])
      if (held(bound)) down |= Bit(kKeyActions[a].key);
  KeySnapshot k;
  for (int i = 0; i < kKeyCount; ++i) k.down[i] = (down >> i) & 1u;
  return k;
}

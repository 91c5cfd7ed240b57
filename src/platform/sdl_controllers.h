// Game controllers: the ones plugged in, and what their buttons and left
// stick add to the key snapshot. Any number of controllers may be plugged in
// or pulled out at any time; their keys add up with each other and with the
// keyboard's. Needs only SDL's game-controller subsystem, no window.
//
//   D-pad or left stick   the arrows (steer; move the highlight, pick letters)
//   A                     X (fire; go on in a name or code)
//   B                     C (shield, confirm the prompts; go back in a name or code)
//   Start                 Enter (choose, confirm)
//   Back                  Escape (leave)
//   Y or Guide            the pause ("P" typed)
//
// As with the keyboard, a button pressed and released between two ticks
// counts as held for the next tick.
#pragma once

#include <SDL.h>

#include <functional>
#include <vector>

#include "core/machine.h"

class Controllers {
 public:
  // The stick must lean this far from the centre (of 32767) to count.
  static constexpr Sint16 kStickDeadZone = 16000;

  Controllers() = default;
  ~Controllers();
  Controllers(const Controllers&) = delete;
  Controllers& operator=(const Controllers&) = delete;

  // Handles an event if it is a controller's: one plugged in or pulled out,
  // a button, the stick. `pause` is called for the pause buttons. Returns
  // whether the event was a controller's.
  bool Handle(const SDL_Event& e, const std::function<void()>& pause);
  // Adds the keys of every controller: held now, or tapped since the last tick.
  void AddKeys(KeySnapshot& k) const;
  // The tick has seen its snapshots: taps are spent.
  void EndTick() { tapped_ = KeySnapshot{}; }
  // Focus went elsewhere: no tap stays behind.
  void Forget() { tapped_ = KeySnapshot{}; }
  size_t Count() const { return open_.size(); }
  // Closes every controller (before SDL's subsystem goes).
  void CloseAll();

 private:
  void Add(int device_index);
  void Remove(SDL_JoystickID instance_id);

  struct Pad {
    SDL_GameController* controller;
    SDL_JoystickID id;
    KeySnapshot stick;  // the stick's directions as its events last told them
  };
  void Stick(const SDL_ControllerAxisEvent& e);

  std::vector<Pad> open_;
  KeySnapshot tapped_;
};

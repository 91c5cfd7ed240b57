// Game controllers: their buttons and left stick add to the key snapshot.
#include "platform/sdl_controllers.h"

#include <array>

namespace {

// Controller buttons that stand for keys of the snapshot.
struct PadButton {
  SDL_GameControllerButton button;
  Key key;
};
constexpr std::array<PadButton, 8> kPadButtons = {{
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
    {SDL_CONTROLLER_BUTTON_A, Key::X},  // fire
    {SDL_CONTROLLER_BUTTON_B, Key::C},  // shield
    {SDL_CONTROLLER_BUTTON_START, Key::Enter},
    {SDL_CONTROLLER_BUTTON_BACK, Key::Escape},
}};

// The left stick as the arrows, outside its dead zone.
void AddStick(Sint16 x, Sint16 y, KeySnapshot& k) {
  constexpr Sint16 dead = Controllers::kStickDeadZone;
  if (x < -dead) k.Set(Key::Left, true);
  if (x > dead) k.Set(Key::Right, true);
  if (y < -dead) k.Set(Key::Up, true);
  if (y > dead) k.Set(Key::Down, true);
}

}  // namespace

Controllers::~Controllers() {
  CloseAll();
}

void Controllers::CloseAll() {
  for (const Pad& p : open_) SDL_GameControllerClose(p.controller);
  open_.clear();
  tapped_ = KeySnapshot{};
}

bool Controllers::Handle(const SDL_Event& e, const std::function<void()>& pause) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Add(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Remove(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN: {
      const auto button = static_cast<SDL_GameControllerButton>(e.cbutton.button);
      for (const PadButton& b : kPadButtons)
        if (b.button == button) tapped_.Set(b.key, true);
      // The pause is a typed command, which a controller cannot type.
      if ((button == SDL_CONTROLLER_BUTTON_GUIDE || button == SDL_CONTROLLER_BUTTON_Y) && pause)
        pause();
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      Stick(e.caxis);
      return true;
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERDEVICEREMAPPED:
      return true;
    default:
      return false;
  }
}

void Controllers::AddKeys(KeySnapshot& k) const {
  for (int i = 0; i < kKeyCount; ++i)
    if (tapped_.down[i]) k.down[i] = true;
  for (const Pad& p : open_) {
    SDL_GameController* c = p.controller;
    for (const PadButton& b : kPadButtons)
      if (SDL_GameControllerGetButton(c, b.button)) k.Set(b.key, true);
    AddStick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
             SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY), k);
  }
}

void Controllers::Add(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  SDL_GameController* c = SDL_GameControllerOpen(device_index);
  if (!c) return;
  // A device can be announced twice (at start-up and as added); SDL then
  // hands out the same handle again, counted twice: keep one.
  for (const Pad& known : open_)
    if (known.controller == c) {
      SDL_GameControllerClose(c);
      return;
    }
  open_.push_back({c, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)), {}});
}

void Controllers::Remove(SDL_JoystickID instance_id) {
  for (size_t i = 0; i < open_.size(); ++i) {
    if (open_[i].id != instance_id) continue;
    SDL_GameControllerClose(open_[i].controller);
    open_.erase(open_.begin() + static_cast<long>(i));
    return;
  }
}

void Controllers::Stick(const SDL_ControllerAxisEvent& e) {
  const bool x = e.axis == SDL_CONTROLLER_AXIS_LEFTX, y = e.axis == SDL_CONTROLLER_AXIS_LEFTY;
  if (!x && !y) return;
  for (Pad& p : open_) {
    if (p.id != e.which) continue;
    // The axis's directions anew; one that leaves the dead zone is a tap, so
    // that a flick there and back between two ticks is not lost.
    KeySnapshot now = p.stick;
    for (Key k : {x ? Key::Left : Key::Up, x ? Key::Right : Key::Down}) now.Set(k, false);
    AddStick(x ? e.value : 0, y ? e.value : 0, now);
    for (int i = 0; i < kKeyCount; ++i)
      if (now.down[i] && !p.stick.down[i]) tapped_.down[i] = true;
    p.stick = now;
  }
}

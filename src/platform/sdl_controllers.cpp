// Game controllers: their buttons and stick add to the keyboard snapshot.
#include <SDL.h>

#include <array>

#include "platform/sdl_machine_impl.h"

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
constexpr Sint16 kStickDeadZone = 16000;

}  // namespace

void SdlMachine::AddControllerKeys(KeySnapshot& k) {
  // Controllers add to the keyboard: D-pad and left stick as the arrows.
  for (SDL_GameController* c : impl_->controllers) {
    for (const PadButton& b : kPadButtons)
      if (SDL_GameControllerGetButton(c, b.button)) k.Set(b.key, true);
    const Sint16 x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    const Sint16 y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    if (x < -kStickDeadZone) k.Set(Key::Left, true);
    if (x > kStickDeadZone) k.Set(Key::Right, true);
    if (y < -kStickDeadZone) k.Set(Key::Up, true);
    if (y > kStickDeadZone) k.Set(Key::Down, true);
  }
}

void SdlMachine::HandleControllerButton(const void* raw, const WindowEvents& events) {
  const SDL_ControllerButtonEvent& b = static_cast<const SDL_Event*>(raw)->cbutton;
  // The pause is a typed command, which a controller cannot type: its Guide
  // and Y buttons type "P" instead.
  const bool pause = b.button == SDL_CONTROLLER_BUTTON_GUIDE || b.button == SDL_CONTROLLER_BUTTON_Y;
  if (pause && events.typed && text_started_) events.typed('P');
}

void SdlMachine::AddController(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  SDL_GameController* c = SDL_GameControllerOpen(device_index);
  if (!c) return;
  // A device can be announced twice (at start-up and as added); keep one handle.
  for (SDL_GameController* known : impl_->controllers)
    if (known == c) {
      SDL_GameControllerClose(c);
      return;
    }
  impl_->controllers.push_back(c);
}

void SdlMachine::RemoveController(int instance_id) {
  auto& list = impl_->controllers;
  for (size_t i = 0; i < list.size(); ++i) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(list[i])) != instance_id) continue;
    SDL_GameControllerClose(list[i]);
    list.erase(list.begin() + static_cast<long>(i));
    return;
  }
}

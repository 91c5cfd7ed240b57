// Input events: the key snapshot (the keyboard by the player's bindings and
// the controllers), typed characters, clicks, taps, the focus and the
// window's own key chords.
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "core/cp1252.h"
#include "platform/sdl_machine_impl.h"

KeySnapshot SdlMachine::ReadKeys() {
  KeySnapshot k;
  if (!focused_) return k;
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  k = impl_->keyboard.Read([&](int32_t code) {
    const SDL_Scancode sc = SDL_GetScancodeFromKey(code);
    return state[sc] != 0 && !impl_->swallowed[sc];
  });
  impl_->controllers.AddKeys(k);
  return k;
}

namespace {

// How far a finger may move between landing and lifting (picture pixels,
// either way) for a tap: further, and it was a swipe.
constexpr int kTapSlack = 32;

// SDL makes a touch screen's first finger a left mouse button as well; such
// button events carry SDL_TOUCH_MOUSEID.
bool FromFinger(const SDL_MouseButtonEvent& b) {
  return b.which == SDL_TOUCH_MOUSEID;
}

}  // namespace

bool SdlMachine::OnPicture(int x, int y) const {
  // Mouse positions arrive in picture coordinates (the renderer's logical
  // size); the bars around a letterboxed picture lie outside 0..799, 0..599.
  return x >= 0 && x < kPictureWidth && y >= 0 && y < kPictureHeight;
}

void SdlMachine::Handle(const void* raw, const WindowEvents& events) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  switch (e.type) {
    case SDL_QUIT:
      if (events.closed) events.closed();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Keys released elsewhere never report here: forget chords and a
          // half-made click.
          focused_ = false;
          impl_->swallowed.reset();
          impl_->left_down_on_picture = false;
          impl_->finger_down_on_picture = false;
          impl_->keyboard.Forget();
          impl_->controllers.Forget();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Uncovered or resized while no tick runs: show the last picture again.
          impl_->picture_new = impl_->picture != nullptr;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          if (events.closed) events.closed();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      if (FromFinger(e.button)) {
        impl_->finger_down_on_picture = OnPicture(e.button.x, e.button.y);
        impl_->finger_x = e.button.x;
        impl_->finger_y = e.button.y;
      } else {
        impl_->left_down_on_picture = OnPicture(e.button.x, e.button.y);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      if (FromFinger(e.button)) {
        // A finger is no mouse: its tap has a place, which the menus use.
        const bool near = std::abs(e.button.x - impl_->finger_x) <= kTapSlack &&
                          std::abs(e.button.y - impl_->finger_y) <= kTapSlack;
        if (impl_->finger_down_on_picture && near && OnPicture(e.button.x, e.button.y) &&
            events.tapped)
          events.tapped(e.button.x, e.button.y);
        impl_->finger_down_on_picture = false;
        break;
      }
      if (impl_->left_down_on_picture && OnPicture(e.button.x, e.button.y) && events.clicked)
        events.clicked();
      impl_->left_down_on_picture = false;
      break;
    case SDL_TEXTINPUT: {
      // A character the code page cannot hold still counts as typed; it
      // arrives as '?', which no buffer takes.
      std::string bytes;
      Utf8ToCp1252(e.text.text, bytes, '?');
      if (events.typed)
        for (char c : bytes) events.typed(static_cast<uint8_t>(c));
      break;
    }
    case SDL_KEYDOWN:
      HandleKeyDown(raw, events);
      break;
    case SDL_KEYUP:
      impl_->swallowed[e.key.keysym.scancode] = false;
      break;
    default:
      impl_->controllers.Handle(e, [&] {
        if (events.pause && text_started_) events.pause();
      });
      break;
  }
}

void SdlMachine::HandleKeyDown(const void* raw, const WindowEvents& events) {
  const SDL_KeyboardEvent& key = static_cast<const SDL_Event*>(raw)->key;
  const SDL_Scancode sc = key.keysym.scancode;
  // A key of a taken chord stays the shell's until released, repeats included.
  if (impl_->swallowed[sc]) return;
  const SDL_Keycode sym = key.keysym.sym;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
  if (sym == SDLK_F11 || (alt && enter)) {
    impl_->swallowed[sc] = true;
    ToggleFullscreen(events);
    return;
  }
  if (sym == SDLK_F12) {
    impl_->swallowed[sc] = true;
    SaveScreenshot(events.back_buffer);
    return;
  }
  // A key tapped between two ticks still counts as held for the next one.
  if (!key.repeat) impl_->keyboard.Pressed(sym);
  // Control characters do not come as text: Backspace, Enter and Escape
  // are delivered here, key repeats included.
  uint8_t c = 0;
  if (sym == SDLK_BACKSPACE) c = 8;
  if (enter) c = 13;
  if (sym == SDLK_ESCAPE) c = 27;
  if (c && events.typed && text_started_) events.typed(c);
}

void SdlMachine::PumpEvents(const WindowEvents& events) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(&e, events);
}

bool SdlMachine::InputWaiting() {
  SDL_PumpEvents();
  constexpr std::pair<Uint32, Uint32> kPresses[] = {
      {SDL_TEXTINPUT, SDL_TEXTINPUT},         {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONDOWN},
      {SDL_JOYBUTTONDOWN, SDL_JOYBUTTONDOWN}, {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONDOWN},
      {SDL_FINGERDOWN, SDL_FINGERDOWN},
  };
  for (const auto& [first, last] : kPresses)
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, first, last) > 0) return true;
  SDL_Event keys[64];
  const int n = SDL_PeepEvents(keys, 64, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
  for (int i = 0; i < n; ++i) {
    const SDL_Keycode key = keys[i].key.keysym.sym;
    if (key != SDLK_F11 && key != SDLK_F12) return true;
  }
  return false;
}

void SdlMachine::WaitEvents(const WindowEvents& events, int timeout_ms) {
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, timeout_ms)) Handle(&e, events);
  PumpEvents(events);
}

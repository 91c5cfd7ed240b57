/*
 * Runs the game's window, input and clock on SDL. Open brings up SDL, the window, the renderer and
 * one streaming texture in that order, and the destructor takes them down in reverse and ends SDL.
 * PumpEvents and WaitEvents send each queued event through Handle, which updates the focus flag
 * and the controller list or calls the caller's callbacks. ReadKeys instead samples what is held
 * at that moment, so it relies on events having been pumped and gives nothing without focus.
 * Present copies a finished picture to the texture and shows it.
 */
#include "platform/sdl_machine.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/cp1252.h"
#include "platform/local_time.h"
#include "platform/surface_sdl.h"

// Handles stay null until Open has made them, and the destructor tests each one, so a half-built
// machine can be destroyed at any point of Open.
struct SdlMachine::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // Each entry is an open handle owned by this list: AddController keeps one per device, and
  // RemoveController or the destructor closes it.
  std::vector<SDL_GameController*> controllers;
};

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
// An axis runs from -32768 to 32767, so the stick must lean almost half way. The axes are tested
// separately: x = 20000 with y = -20000 holds Right and Up together.
constexpr Sint16 kStickDeadZone = 16000;

}  // namespace

std::unique_ptr<SdlMachine> SdlMachine::Open(const WindowOptions& options, std::string& error) {
  // Without a display SDL would fall back to drawing off screen (after a page
  // of driver complaints); say plainly what is missing instead. SDL_VIDEODRIVER
  // still lets someone choose a driver on purpose.
  const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
#ifndef _WIN32  // Windows always has its desktop and one video driver
  if (!chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    error =
        "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set); "
        "use --headless to run without one";
    return nullptr;
  }
  // Only the display systems that are there: a missing Wayland must not be
  // tried (and complained about) on an X desktop.
  if (!chosen)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display available (") + SDL_GetError() + ")";
    SDL_Quit();  // also ends what the attempt started (its D-Bus connection)
    return nullptr;
  }
  // SDL returns null when no driver is current, and a std::string must not be built from null.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!chosen && (driver == "offscreen" || driver == "dummy")) {
    SDL_Quit();
    error = "no display available (only an off-screen video driver); use --headless";
    return nullptr;
  }
  // Controllers are a comfort: without the subsystem the keyboard still works.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // From here on a failed step just returns: destroying m closes whatever exists and quits SDL.
  // The error text is built before that, while SDL_GetError still holds the reason.
  std::unique_ptr<SdlMachine> m(new SdlMachine);
  m->impl_ = std::make_unique<Impl>();
  // Sound() and Music() dereference these pointers without a test, so silent devices stand in
  // until real ones are set.
  m->sound_ = std::make_unique<SilentSound>();
  m->music_ = std::make_unique<SilentMusic>();
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // SDL reads this hint when a texture is created, so it has to be set before SDL_CreateTexture
  // below.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Zero and negative scales count as 1; a scale of 2 asks for a 1600x1200 window.
  const int scale = options.scale < 1 ? 1 : options.scale;
  m->impl_->window = SDL_CreateWindow("Zandrok", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      800 * scale, 600 * scale, flags);
  if (!m->impl_->window) {
    error = std::string("cannot open the game window (") + SDL_GetError() + ")";
    return nullptr;
  }
  // No vsync: presenting must never hold up the 100 Hz tick.
  m->impl_->renderer = SDL_CreateRenderer(m->impl_->window, -1, 0);
  if (!m->impl_->renderer) {
    error = std::string("cannot draw into the game window (") + SDL_GetError() + ")";
    return nullptr;
  }
  // SDL now fits the 800x600 picture into any window size with its aspect kept. In 1920x1080 that
  // gives 1440x1080 with bars at the sides; with integer scaling the factor 1.8 drops to 1 and the
  // picture stays 800x600.
  SDL_RenderSetLogicalSize(m->impl_->renderer, 800, 600);
  if (options.integer_scale) SDL_RenderSetIntegerScale(m->impl_->renderer, SDL_TRUE);
  // Present uploads raw pixels without conversion, so the back buffer must be 800x600 in this same
  // 16-bit format.
  m->impl_->texture = SDL_CreateTexture(m->impl_->renderer, SDL_PIXELFORMAT_RGB565,
                                        SDL_TEXTUREACCESS_STREAMING, 800, 600);
  if (!m->impl_->texture) {
    error = std::string("cannot create the picture texture (") + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_RaiseWindow(m->impl_->window);
  // The starting focus is read from the window; later changes come through Handle. Until this flag
  // is true, ReadKeys reports no keys.
  m->focused_ = (SDL_GetWindowFlags(m->impl_->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  return m;
}

// The order matters: audio devices go first, the texture before its renderer, the renderer before
// its window, and SDL itself last.
SdlMachine::~SdlMachine() {
  ReleaseAudio();
  if (!impl_) return;
  if (text_started_) SDL_StopTextInput();
  for (SDL_GameController* c : impl_->controllers) SDL_GameControllerClose(c);
  if (impl_->texture) SDL_DestroyTexture(impl_->texture);
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  // The window is the last user of SDL: SDL_Quit also ends what SDL started
  // on its own behalf (its D-Bus connection among them).
  SDL_Quit();
}

// The old devices are destroyed by the assignment, so references taken earlier from Sound() or
// Music() end here. Silent ones replace them to keep both calls valid.
void SdlMachine::ReleaseAudio() {
  sound_ = std::make_unique<SilentSound>();
  music_ = std::make_unique<SilentMusic>();
}

KeySnapshot SdlMachine::ReadKeys() {
  KeySnapshot k;
  if (!focused_) return k;
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  // SDL's state array is indexed by physical key, so the key code is first mapped through the
  // current layout: C and X follow the letters, not their positions.
  auto held = [&](SDL_Keycode code) { return state[SDL_GetScancodeFromKey(code)] != 0; };
  k.Set(Key::Left, held(SDLK_LEFT));
  k.Set(Key::Right, held(SDLK_RIGHT));
  k.Set(Key::Up, held(SDLK_UP));
  k.Set(Key::Down, held(SDLK_DOWN));
  k.Set(Key::Enter, held(SDLK_RETURN) || held(SDLK_KP_ENTER));
  k.Set(Key::Escape, held(SDLK_ESCAPE));
  k.Set(Key::C, held(SDLK_c));
  k.Set(Key::X, held(SDLK_x));
  k.Set(Key::Space, held(SDLK_SPACE));
  // Controllers add to the keyboard: D-pad and left stick as the arrows.
  for (SDL_GameController* c : impl_->controllers) {
    // Buttons only ever set keys, so a released button cannot cancel a key held on the keyboard or
    // on another controller.
    for (const PadButton& b : kPadButtons)
      if (SDL_GameControllerGetButton(c, b.button)) k.Set(b.key, true);
    const Sint16 x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    const Sint16 y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    if (x < -kStickDeadZone) k.Set(Key::Left, true);
    if (x > kStickDeadZone) k.Set(Key::Right, true);
    // SDL's vertical axis grows downwards, so a negative y means up.
    if (y < -kStickDeadZone) k.Set(Key::Up, true);
    if (y > kStickDeadZone) k.Set(Key::Down, true);
  }
  return k;
}

// Gives the local time as a fraction of the day: midnight is 0, 06:00 is 21600 / 86400 = 0.25 and
// noon is 0.5. The part below a second is added separately because std::tm holds whole seconds.
double SdlMachine::TimeOfDay() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const std::tm local = LocalTime(t);
  const double frac =
      duration<double>(now - system_clock::from_time_t(t)).count();  // below one second
  return (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac) / 86400.0;
}

void SdlMachine::Present(const Surface& back_buffer) {
  SDL_Surface* s = back_buffer.sdl;
  SDL_UpdateTexture(impl_->texture, nullptr, s->pixels, s->pitch);
  SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
  // Clearing to black each time paints the bars around the picture, which the copy does not cover.
  SDL_RenderClear(impl_->renderer);
  SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
  SDL_RenderPresent(impl_->renderer);
}

void SdlMachine::FocusAndHideCursor() {
  // Text input is started once, however often this is called. The flag also opens the way in
  // Handle for control characters and the controller's pause, and tells the destructor to stop
  // text input.
  if (!text_started_) {
    SDL_StartTextInput();
    text_started_ = true;
  }
  SDL_ShowCursor(SDL_DISABLE);
}

// The raw pointer must point to an SDL_Event. Callbacks may be left empty, so each is tested
// before it is called.
void SdlMachine::Handle(const void* raw, const WindowEvents& events) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  switch (e.type) {
    case SDL_QUIT:
      if (events.closed) events.closed();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE && events.closed) events.closed();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (events.clicked) events.clicked();
      break;
    case SDL_TEXTINPUT: {
      std::string bytes;
      // One text event can carry several UTF-8 characters; each converted byte is delivered by its
      // own call, so "é" arrives as the single value 233.
      Utf8ToCp1252(e.text.text, bytes);
      if (events.typed)
        for (char c : bytes) events.typed(static_cast<uint8_t>(c));
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device, SDL's "which" is a device index, but for a removed one it is an
      // instance id. The two are not interchangeable.
      AddController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      RemoveController(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      // The pause is a typed command, which a controller cannot type: its
      // Guide and Y buttons type "P" instead.
      if ((e.cbutton.button == SDL_CONTROLLER_BUTTON_GUIDE ||
           e.cbutton.button == SDL_CONTROLLER_BUTTON_Y) &&
          events.typed && text_started_)
        events.typed('P');
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = e.key.keysym.sym;
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      // The window's own keys leave the case before the control characters are looked at, so
      // Alt+Enter does not also type 13. Repeats are ignored, or holding the chord would keep
      // flipping the mode.
      if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
        if (!e.key.repeat) ToggleFullscreen();
        break;
      }
      if (sym == SDLK_F12) {
        if (!e.key.repeat) SaveScreenshot(events.back_buffer);
        break;
      }
      // Control characters do not come as text: Backspace, Enter and Escape
      // are delivered here, key repeats included.
      uint8_t c = 0;
      switch (sym) {
        case SDLK_BACKSPACE:
          c = 8;
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          c = 13;
          break;
        case SDLK_ESCAPE:
          c = 27;
          break;
        default:
          break;
      }
      // Zero means the key has no control character; ordinary characters come through
      // SDL_TEXTINPUT instead and would be doubled if sent from here.
      if (c && events.typed && text_started_) events.typed(c);
      break;
    }
    default:
      break;
  }
}

void SdlMachine::ToggleFullscreen() {
  // The desktop full-screen flag includes the plain full-screen bit, so a nonzero result covers
  // both modes.
  const bool full = (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlMachine::SaveScreenshot(const Surface* back_buffer) {
  if (!back_buffer) return;
  const std::time_t t = std::time(nullptr);
  const std::tm local = LocalTime(t);
  char name[64];
  // The name has no directory, so the picture lands in the current working directory. At 27
  // characters for a four-digit year it fits the buffer.
  std::strftime(name, sizeof name, "zandrok-%Y%m%d-%H%M%S.png", &local);
  std::string error;
  if (SaveSurfacePng(*back_buffer, name, error))
    std::fprintf(stderr, "zandrok: screenshot %s\n", name);
  else
    std::fprintf(stderr, "zandrok: %s\n", error.c_str());
}

void SdlMachine::AddController(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  SDL_GameController* c = SDL_GameControllerOpen(device_index);
  if (!c) return;
  // A device can be announced twice (at start-up and as added); keep one handle.
  for (SDL_GameController* known : impl_->controllers)
    if (known == c) {
      // Opening a device that is already open returns the same pointer with its reference count
      // raised; this close gives back only the extra reference.
      SDL_GameControllerClose(c);
      return;
    }
  impl_->controllers.push_back(c);
}

// Looks for the instance id because device indices shift as controllers come and go. A device that
// was never opened here matches nothing and is ignored.
void SdlMachine::RemoveController(int instance_id) {
  auto& list = impl_->controllers;
  for (size_t i = 0; i < list.size(); ++i) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(list[i])) != instance_id) continue;
    SDL_GameControllerClose(list[i]);
    list.erase(list.begin() + static_cast<long>(i));
    return;
  }
}

void SdlMachine::PumpEvents(const WindowEvents& events) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(&e, events);
}

void SdlMachine::WaitEvents(const WindowEvents& events, int timeout_ms) {
  SDL_Event e;
  // On a timeout there is no event to handle, and the pump below then finds the queue empty or
  // takes what has just arrived.
  if (SDL_WaitEventTimeout(&e, timeout_ms)) Handle(&e, events);
  PumpEvents(events);
}

// The steady clock ignores changes to the system time. Its origin is arbitrary, so values serve
// only for differences and as targets for SleepUntilNs.
uint64_t SdlMachine::NowNs() const {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void SdlMachine::SleepUntilNs(uint64_t when) const {
  const uint64_t now = NowNs();
  // Sleeps whole milliseconds, rounded down: a target 3.7 ms ahead asks for 3 ms and leaves the
  // rest to the caller. Comparing before subtracting keeps a target in the past from wrapping to a
  // huge unsigned delay.
  if (when > now + 1000000) SDL_Delay(static_cast<Uint32>((when - now) / 1000000));
}

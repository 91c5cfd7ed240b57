#include "platform/sdl_machine.h"

#include <SDL.h>

#include <array>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/cp1252.h"
#include "platform/gpu_probe.h"
#include "platform/surface_sdl.h"
#include "platform/system.h"

struct SdlMachine::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::vector<SDL_GameController*> controllers;
  // Keys that belong to a chord the shell took (Enter of Alt+Enter): they are
  // neither held nor typed until they are released.
  std::bitset<SDL_NUM_SCANCODES> swallowed;
  bool left_down_on_picture = false;  // a click needs press and release on the picture
  const Surface* picture = nullptr;   // the newest flipped back buffer
  bool picture_new = false;
  std::string screenshot_dir;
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
constexpr Sint16 kStickDeadZone = 16000;
constexpr int kPictureWidth = 800, kPictureHeight = 600;

bool WantSoftware(RendererChoice choice) {
  switch (choice) {
    case RendererChoice::Software:
      return true;
    case RendererChoice::Accelerated:
      return false;
    case RendererChoice::Auto:
      break;
  }
  // Someone who names a driver in the environment gets it.
  if (std::getenv("SDL_RENDER_DRIVER")) return false;
  return !HasAcceleratedGraphics();
}

}  // namespace

std::unique_ptr<SdlMachine> SdlMachine::Open(const WindowOptions& options, std::string& error) {
  // Without a display SDL would fall back to drawing off screen (after a page
  // of driver complaints); say plainly what is missing instead. SDL_VIDEODRIVER
  // still lets someone choose a driver on purpose.
  const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
#ifndef _WIN32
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
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!chosen && (driver == "offscreen" || driver == "dummy")) {
    SDL_Quit();
    error = "no display available (only an off-screen video driver); use --headless";
    return nullptr;
  }
  // Controllers are a comfort: without the subsystem the keyboard still works.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  std::unique_ptr<SdlMachine> m(new SdlMachine);
  m->impl_ = std::make_unique<Impl>();
  m->impl_->screenshot_dir = options.screenshot_dir;
  m->sound_ = std::make_unique<SilentSound>();
  m->music_ = std::make_unique<SilentMusic>();

  const bool software = WantSoftware(options.renderer);
  if (software) {
    // The software renderer writes straight into the window's frame buffer;
    // without this hint SDL would emulate that frame buffer through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const int scale = options.scale < 1 ? 1 : options.scale;
  m->impl_->window = SDL_CreateWindow("Zandrok", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      kPictureWidth * scale, kPictureHeight * scale, flags);
  if (!m->impl_->window) {
    error = std::string("cannot open the game window (") + SDL_GetError() + ")";
    return nullptr;
  }
  // Without vsync presenting never waits; with it the run loop presents once
  // per display frame and runs the ticks due in between.
  Uint32 render_flags = software ? SDL_RENDERER_SOFTWARE : 0;
  if (options.vsync) render_flags |= SDL_RENDERER_PRESENTVSYNC;
  m->impl_->renderer = SDL_CreateRenderer(m->impl_->window, -1, render_flags);
  if (!m->impl_->renderer && !software) {
    // An accelerated renderer that cannot start: draw in software instead.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    m->impl_->renderer = SDL_CreateRenderer(m->impl_->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!m->impl_->renderer) {
    error = std::string("cannot draw into the game window (") + SDL_GetError() + ")";
    return nullptr;
  }
  // Renderers list vsync among what they can do, so their flags do not tell
  // whether it is on: it is on when asked for.
  m->vsync_ = options.vsync;
  SDL_RenderSetLogicalSize(m->impl_->renderer, kPictureWidth, kPictureHeight);
  if (options.integer_scale) SDL_RenderSetIntegerScale(m->impl_->renderer, SDL_TRUE);
  m->impl_->texture = SDL_CreateTexture(m->impl_->renderer, SDL_PIXELFORMAT_RGB565,
                                        SDL_TEXTUREACCESS_STREAMING, kPictureWidth, kPictureHeight);
  if (!m->impl_->texture) {
    error = std::string("cannot create the picture texture (") + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_RaiseWindow(m->impl_->window);
  m->focused_ = (SDL_GetWindowFlags(m->impl_->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  return m;
}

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

void SdlMachine::ReleaseAudio() {
  sound_ = std::make_unique<SilentSound>();
  music_ = std::make_unique<SilentMusic>();
}

std::string SdlMachine::RendererName() const {
  SDL_RendererInfo info{};
  if (!impl_ || !impl_->renderer || SDL_GetRendererInfo(impl_->renderer, &info) != 0) return "none";
  return info.name;
}

bool SdlMachine::Fullscreen() const {
  return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

KeySnapshot SdlMachine::ReadKeys() {
  KeySnapshot k;
  if (!focused_) return k;
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  auto held = [&](SDL_Keycode code) {
    const SDL_Scancode sc = SDL_GetScancodeFromKey(code);
    return state[sc] != 0 && !impl_->swallowed[sc];
  };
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
    for (const PadButton& b : kPadButtons)
      if (SDL_GameControllerGetButton(c, b.button)) k.Set(b.key, true);
    const Sint16 x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    const Sint16 y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    if (x < -kStickDeadZone) k.Set(Key::Left, true);
    if (x > kStickDeadZone) k.Set(Key::Right, true);
    if (y < -kStickDeadZone) k.Set(Key::Up, true);
    if (y > kStickDeadZone) k.Set(Key::Down, true);
  }
  return k;
}

double SdlMachine::TimeOfDay() {
  return LocalTimeOfDay();
}

void SdlMachine::Present(const Surface& back_buffer) {
  impl_->picture = &back_buffer;
  impl_->picture_new = true;
}

bool SdlMachine::ShowPicture() {
  if (!impl_->picture_new || !impl_->picture) return false;
  impl_->picture_new = false;
  SDL_Surface* s = impl_->picture->sdl;
  SDL_UpdateTexture(impl_->texture, nullptr, s->pixels, s->pitch);
  SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(impl_->renderer);
  SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
  SDL_RenderPresent(impl_->renderer);
  return true;
}

void SdlMachine::FocusAndHideCursor() {
  if (!text_started_) {
    SDL_StartTextInput();
    text_started_ = true;
  }
  SDL_ShowCursor(SDL_DISABLE);
}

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
      if (e.button.button == SDL_BUTTON_LEFT)
        impl_->left_down_on_picture = OnPicture(e.button.x, e.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) break;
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
    case SDL_CONTROLLERDEVICEADDED:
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
    case SDL_KEYDOWN:
      HandleKeyDown(raw, events);
      break;
    case SDL_KEYUP:
      impl_->swallowed[e.key.keysym.scancode] = false;
      break;
    default:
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
  // Control characters do not come as text: Backspace, Enter and Escape
  // are delivered here, key repeats included.
  uint8_t c = 0;
  if (sym == SDLK_BACKSPACE) c = 8;
  if (enter) c = 13;
  if (sym == SDLK_ESCAPE) c = 27;
  if (c && events.typed && text_started_) events.typed(c);
}

void SdlMachine::ToggleFullscreen(const WindowEvents& events) {
  const bool full = !Fullscreen();
  SDL_SetWindowFullscreen(impl_->window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (events.toggled) events.toggled(full);
}

void SdlMachine::SaveScreenshot(const Surface* back_buffer) {
  if (!back_buffer) return;
  const std::time_t t = std::time(nullptr);
  const std::tm local = LocalCalendarTime(t);
  char name[64];
  std::strftime(name, sizeof name, "zandrok-%Y%m%d-%H%M%S.png", &local);
  const std::string path =
      impl_->screenshot_dir.empty() ? name : JoinPath(impl_->screenshot_dir, name);
  std::string error;
  if (SaveSurfacePng(*back_buffer, path, error))
    std::fprintf(stderr, "zandrok: screenshot %s\n", path.c_str());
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

void SdlMachine::PumpEvents(const WindowEvents& events) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(&e, events);
}

void SdlMachine::WaitEvents(const WindowEvents& events, int timeout_ms) {
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, timeout_ms)) Handle(&e, events);
  PumpEvents(events);
}

// The window and its picture: opening it, presenting, full screen and
// screenshots.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/gpu_probe.h"
#include "platform/screenshot.h"
#include "platform/sdl_machine_impl.h"
#include "platform/surface_sdl.h"
#include "platform/system.h"
#ifdef __EMSCRIPTEN__
#include "platform/web_page.h"
#endif

namespace {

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
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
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
  m->impl_->keyboard = KeyboardKeys(options.keys);
  m->sound_ = std::make_unique<SilentSound>();
  m->music_ = std::make_unique<SilentMusic>();

  const bool software = WantSoftware(options.renderer);
  if (software) {
    // The software renderer writes straight into the window's frame buffer;
    // without this hint SDL would emulate that frame buffer through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE;
#ifndef __EMSCRIPTEN__
  // A page fills the browser's window and goes full screen only on the
  // player's key (browsers allow it in answer to a gesture alone).
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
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
  impl_->controllers.CloseAll();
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

double SdlMachine::TimeOfDay() {
  return LocalTimeOfDay();
}

void SdlMachine::Present(const Surface& back_buffer) {
  impl_->picture = &back_buffer;
  impl_->picture_new = true;
  // The flip ends the tick: its snapshots have shown the keys tapped before it.
  impl_->keyboard.EndTick();
  impl_->controllers.EndTick();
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

void SdlMachine::ToggleFullscreen(const WindowEvents& events) {
  const bool full = !Fullscreen();
  SDL_SetWindowFullscreen(impl_->window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (events.toggled) events.toggled(full);
}

void SdlMachine::SaveScreenshot(const Surface* back_buffer) {
  if (!back_buffer) return;
  std::string path, error;
  if (!::SaveScreenshot(*back_buffer, impl_->screenshot_dir, std::time(nullptr), path, error)) {
    std::fprintf(stderr, "zandrok: no screenshot: %s\n", error.c_str());
    return;
  }
#ifdef __EMSCRIPTEN__
  OfferDownload(path);  // a page's file system is out of the player's reach
#else
  std::fprintf(stderr, "zandrok: screenshot %s\n", path.c_str());
#endif
}

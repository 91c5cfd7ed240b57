// How the window shows the picture and which keys it reads. Plain data, so
// that the settings and the options can name it without knowing the window
// behind it.
#pragma once

#include <string>

#include "platform/key_bindings.h"

// How the picture reaches the screen. Auto takes the accelerated path unless
// the only OpenGL there is a software rasteriser, which costs far more than
// SDL's own software renderer for a picture of this size.
enum class RendererChoice { Auto, Software, Accelerated };

struct WindowOptions {
  bool fullscreen = true;
  int scale = 1;               // window size in multiples of 800x600
  bool integer_scale = false;  // sharp pixels: scale by whole multiples only
  bool vsync = false;          // present in step with the display
  RendererChoice renderer = RendererChoice::Auto;
  std::string screenshot_dir;  // where F12 saves; empty: the working directory
  // The keyboard keys of the game's keys.
  KeyBindings keys = DefaultKeyBindings();
};

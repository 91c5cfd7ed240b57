// Inside of a Surface, for the platform files only.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "core/surface.h"

struct Surface {
  SDL_Surface* sdl = nullptr;
  KeyColour key = KeyColour::None;
  uint16_t key_pixel = 0;
};

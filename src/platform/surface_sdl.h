// Inside of a Surface, for the platform files only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "core/surface.h"

struct Surface {
  SDL_Surface* sdl = nullptr;
  KeyColour key = KeyColour::None;
  uint16_t key_pixel = 0;
};

// The colour conversions of the sheets and screenshots, our own so that every
// build of SDL gives the same pixels (surface_files.cpp). New surfaces, null
// when SDL cannot make one.
// Any picture to RGB565 by each channel's top bits (8-bit 255 is 31 or 63).
SDL_Surface* ReduceToRgb565(SDL_Surface* picture);
// RGB565 to 8-bit RGB, each channel scaled to 255 and rounded down (31 is
// 255, 4 is 32): the values the desktop's screenshots have always had.
SDL_Surface* ExpandToRgb24(const SDL_Surface* rgb565);

// The picture as the bytes of a PNG file; false with the reason in `error`.
bool EncodeSurfacePng(const Surface& s, std::string& png, std::string& error);

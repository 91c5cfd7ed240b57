// What the parts of the SDL machine share: the window's handles and the
// state between events. Private to sdl_window.cpp, sdl_input.cpp and
// sdl_controllers.cpp.
#pragma once

#include <SDL.h>

#include <bitset>
#include <string>

#include "platform/keyboard_keys.h"
#include "platform/sdl_controllers.h"
#include "platform/sdl_machine.h"

constexpr int kPictureWidth = 800, kPictureHeight = 600;

struct SdlMachine::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  KeyboardKeys keyboard;
  Controllers controllers;
  // Keys that belong to a chord the window took (Enter of Alt+Enter): they
  // are neither held nor typed until they are released.
  std::bitset<SDL_NUM_SCANCODES> swallowed;
  bool left_down_on_picture = false;  // a click needs press and release on the picture
  // A finger on the picture (SDL's mouse events made from a touch), and
  // where it landed: a tap needs it lifted on the picture near that point.
  bool finger_down_on_picture = false;
  int finger_x = 0, finger_y = 0;
  const Surface* picture = nullptr;  // the newest flipped back buffer
  bool picture_new = false;
  std::string screenshot_dir;
};

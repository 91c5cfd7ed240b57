#include "core/game.h"

#include <cmath>

Game::Game() : DirectionTable(std::make_unique<std::array<std::array<double, 201>, 201>>()) {
  BackBuffer = CreateSurface(kFieldWidth, kFieldHeight);
}

Game::~Game() = default;

int32_t RoundHalfEven(double v) {
  // nearbyint follows the current rounding mode, which is to-nearest-even.
  return static_cast<int32_t>(std::nearbyint(v));
}

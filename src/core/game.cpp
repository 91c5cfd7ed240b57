#include "core/game.h"

#include <cmath>

namespace {
const std::array<std::array<double, 201>, 201> kNoDirectionsYet{};
}  // namespace

Game::Game() : DirectionTable(&kNoDirectionsYet) {
  BackBuffer = CreateSurface(kFieldWidth, kFieldHeight);
}

Game::~Game() = default;

int32_t RoundHalfEven(double v) {
  // nearbyint follows the current rounding mode, which is to-nearest-even.
  return static_cast<int32_t>(std::nearbyint(v));
}

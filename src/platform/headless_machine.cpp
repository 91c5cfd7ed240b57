/*
 * Derives the time of day from counted ticks, wrapping at midnight.
 */
#include "platform/headless_machine.h"

#include <cmath>

double HeadlessMachine::TimeOfDay() {
  const double t = start_ + static_cast<double>(ticks_) * 0.01 / 86400.0;
  return t - std::floor(t);
}

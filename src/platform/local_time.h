// The local calendar time of a moment, thread-safe on every system.
#pragma once

#include <ctime>

std::tm LocalTime(std::time_t t);

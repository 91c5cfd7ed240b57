/*
 * Fills the caller's own tm, not the C library's shared one.
 */
#include "platform/local_time.h"

std::tm LocalTime(std::time_t t) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);  // Microsoft's argument order
#else
  localtime_r(&t, &local);
#endif
  return local;
}

// Sine and cosine of our own, so that the game computes the very same numbers
// on every system: the maths libraries of glibc and of MinGW-w64 may round
// differently in the last bit, and one bit is enough to make a recorded
// session drift apart. Everything in the game that turns an angle into a
// direction goes through these.
#pragma once

namespace zmath {

// Within one unit in the last place of the exact result for |x| up to about
// 1.6 million; beyond that (never reached by the game) still the same on every
// system, only less accurate. NaN and infinity give NaN.
double Sin(double x);
double Cos(double x);

}  // namespace zmath

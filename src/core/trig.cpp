// The classic construction: reduce the argument to r in [-pi/4, pi/4] plus a
// quadrant, then evaluate a minimax polynomial of sine or cosine on r. Every
// step is plain double arithmetic in a fixed order (the build forbids fused
// multiply-adds), so the result depends on nothing but the argument.
//
// The polynomial coefficients are the well-known minimax fits of Sun's fdlibm
// (their error on [-pi/4, pi/4] is below 2^-58); the reduction splits pi/2
// into three 33-bit parts (Cody and Waite) so that n * part is exact.
#include "core/trig.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace zmath {
namespace {

// sin(x) ~ x + S1 x^3 + ... + S6 x^13 on [-pi/4, pi/4].
constexpr double S1 = -1.66666666666666324348e-01;
constexpr double S2 = 8.33333333332248946124e-03;
constexpr double S3 = -1.98412698298579493134e-04;
constexpr double S4 = 2.75573137070700676789e-06;
constexpr double S5 = -2.50507602534068634195e-08;
constexpr double S6 = 1.58969099521155010221e-10;

// cos(x) ~ 1 - x^2/2 + C1 x^4 + ... + C6 x^14 on [-pi/4, pi/4].
constexpr double C1 = 4.16666666666666019037e-02;
constexpr double C2 = -1.38888888888741095749e-03;
constexpr double C3 = 2.48015872894767294178e-05;
constexpr double C4 = -2.75573143513906633035e-07;
constexpr double C5 = 2.08757232129817482790e-09;
constexpr double C6 = -1.13596475577881948265e-11;

constexpr double kInvPio2 = 6.36619772367581382433e-01;
constexpr double kPio2_1 = 1.57079632673412561417e+00;   // first 33 bits of pi/2
constexpr double kPio2_1t = 6.07710050650619224932e-11;  // pi/2 - kPio2_1
constexpr double kPio2_2 = 6.07710050630396597660e-11;   // next 33 bits
constexpr double kPio2_2t = 2.02226624879595063154e-21;  // pi/2 - kPio2_1 - kPio2_2
constexpr double kPio2_3 = 2.02226624871116645580e-21;   // next 33 bits
constexpr double kPio2_3t = 8.47842766036889956997e-32;  // the rest
constexpr double kPio4 = 7.85398163397448278999e-01;
// Adding and subtracting this rounds a double below 2^51 to an integer.
constexpr double kToInt = 6755399441055744.0;  // 1.5 * 2^52
// Beyond this the three parts of pi/2 no longer reduce exactly.
constexpr double kLarge = 1.0e9;
constexpr double kTwoPi = 6.28318530717958623200e+00;

int Exponent(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return static_cast<int>((bits >> 52) & 0x7ff);
}

// Sine of x + y for |x + y| <= pi/4, y being the small tail of x.
double KernelSin(double x, double y) {
  const double z = x * x;
  const double v = z * x;
  const double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
  return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// Cosine of x + y for |x + y| <= pi/4. 1 - z/2 is formed with its rounding
// error carried along, which keeps the result within an ulp near pi/4.
double KernelCos(double x, double y) {
  const double z = x * x;
  const double r = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
  const double hz = 0.5 * z;
  const double w = 1.0 - hz;
  return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// x = n * pi/2 + (y0 + y1) with |y0 + y1| <= about pi/4; returns n.
// The second and third parts of pi/2 are used only when the first step
// cancelled so many bits that its error would show.
int64_t Reduce(double x, double& y0, double& y1) {
  // fmod is exact in every library, so this keeps huge arguments in range
  // the same way everywhere (at the cost of accuracy the game never needs).
  if (x > kLarge || x < -kLarge) x = std::fmod(x, kTwoPi);
  const double fn = (x * kInvPio2 + kToInt) - kToInt;
  const int exponent = Exponent(x);
  double r = x - fn * kPio2_1;
  double w = fn * kPio2_1t;
  y0 = r - w;
  if (exponent - Exponent(y0) > 16) {
    double t = r;
    w = fn * kPio2_2;
    r = t - w;
    w = fn * kPio2_2t - ((t - r) - w);
    y0 = r - w;
    if (exponent - Exponent(y0) > 49) {
      t = r;
      w = fn * kPio2_3;
      r = t - w;
      w = fn * kPio2_3t - ((t - r) - w);
      y0 = r - w;
    }
  }
  y1 = (r - y0) - w;
  return static_cast<int64_t>(fn);
}

}  // namespace

double Sin(double x) {
  if (x != x || x - x != 0) return x - x;  // NaN or infinity
  if (x >= -kPio4 && x <= kPio4) return KernelSin(x, 0.0);
  double y0, y1;
  switch (Reduce(x, y0, y1) & 3) {
    case 0:
      return KernelSin(y0, y1);
    case 1:
      return KernelCos(y0, y1);
    case 2:
      return -KernelSin(y0, y1);
    default:
      return -KernelCos(y0, y1);
  }
}

double Cos(double x) {
  if (x != x || x - x != 0) return x - x;
  if (x >= -kPio4 && x <= kPio4) return KernelCos(x, 0.0);
  double y0, y1;
  switch (Reduce(x, y0, y1) & 3) {
    case 0:
      return KernelCos(y0, y1);
    case 1:
      return -KernelSin(y0, y1);
    case 2:
      return -KernelCos(y0, y1);
    default:
      return KernelSin(y0, y1);
  }
}

}  // namespace zmath

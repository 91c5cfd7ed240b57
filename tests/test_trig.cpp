// Our own sine and cosine against a long-double reference: within one unit in
// the last place for the arguments the game really uses, and exact where the
// answer is exact.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/trig.h"

namespace {

// The error of `got` in units of the last place of the double nearest `exact`.
double UlpError(double got, long double exact) {
  const double nearest = static_cast<double>(exact);
  const double ulp = std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
  return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / ulp);
}

// The reference: x reduced by pi/2 in long double with pi/2 in three parts
// (40 + 40 + 64 bits, so that n times the first two is exact), then the
// library's long-double sine or cosine on [-pi/4, pi/4]. Reducing ourselves
// matters: MinGW's long-double sine reduces with a 66-bit pi, which is far
// off near the multiples of pi.
long double ReferenceSinOfQuadrant(double x, int shift) {
  constexpr long double kP1 = 0xc90fdaa221p-39L;
  constexpr long double kP2 = 0x34611a6263p-78L;
  constexpr long double kP3 = 0x3145c06e0e689481p-142L;
  const long double n = std::nearbyint(static_cast<long double>(x) / (kP1 + kP2));
  const long double r = ((x - n * kP1) - n * kP2) - n * kP3;
  switch ((static_cast<long long>(n) + shift) & 3) {
    case 0:
      return std::sin(r);
    case 1:
      return std::cos(r);
    case 2:
      return -std::sin(r);
    default:
      return -std::cos(r);
  }
}
long double ReferenceSin(double x) {
  return ReferenceSinOfQuadrant(x, 0);
}
long double ReferenceCos(double x) {
  return ReferenceSinOfQuadrant(x, 1);
}

std::vector<double> GameArguments() {
  std::vector<double> args;
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  // The 64 headings of the ship and everything that turns with it, and
  // the same stepped beyond a full turn and backwards.
  for (int k = -64; k <= 192; ++k) args.push_back(k * kTwoPi / 64);
  // Headings in degrees-like steps, as the spawn tables give them.
  for (int d = 0; d < 360; d += 5) args.push_back(d * std::numbers::pi / 180);
  // The hovering wobble: frame counter / 20 + home / 150, over a long level.
  for (int frame = 0; frame < 400000; frame += 997) args.push_back(frame / 20.0 + 613 / 150.0);
  // The screen shake phase and other small or awkward values.
  for (double x : {1e-300, 1e-9, 0.1, 0.5, 0.785398163397448, 0.7853981633974484, 1.0, 3.0, 100.0,
                   1e4, 355.0, 103993.0, 1e6})
    args.insert(args.end(), {x, -x});
  return args;
}

TEST(Trig, WithinOneUlpOfTheLongDoubleResultForTheGamesArguments) {
  for (double x : GameArguments()) {
    SCOPED_TRACE(testing::Message() << "x = " << x);
    EXPECT_LE(UlpError(zmath::Sin(x), ReferenceSin(x)), 1.0) << zmath::Sin(x);
    EXPECT_LE(UlpError(zmath::Cos(x), ReferenceCos(x)), 1.0) << zmath::Cos(x);
  }
}

TEST(Trig, ExactPointsSymmetryAndNonFiniteArguments) {
  EXPECT_EQ(zmath::Sin(0.0), 0.0);
  EXPECT_TRUE(std::signbit(zmath::Sin(-0.0)));
  EXPECT_EQ(zmath::Cos(0.0), 1.0);
  for (double x : GameArguments()) {
    SCOPED_TRACE(testing::Message() << "x = " << x);
    EXPECT_EQ(zmath::Sin(-x), -zmath::Sin(x));
    EXPECT_EQ(zmath::Cos(-x), zmath::Cos(x));
    EXPECT_LE(std::fabs(zmath::Sin(x)), 1.0);
  }
  for (double x : {1e15, -3e20, 1e300}) {
    EXPECT_LE(std::fabs(zmath::Sin(x)), 1.0) << x;
    EXPECT_LE(std::fabs(zmath::Cos(x)), 1.0) << x;
  }
  EXPECT_TRUE(std::isnan(zmath::Sin(INFINITY)));
  EXPECT_TRUE(std::isnan(zmath::Cos(-INFINITY)));
  EXPECT_TRUE(std::isnan(zmath::Sin(NAN)));
}

}  // namespace

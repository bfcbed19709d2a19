// Comparison helpers shared by the Bézier unit's tests.
#pragma once

#include "bezmath/BezMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

inline std::string Describe(RNUMBER Value)
{
    const RNUMBER::TBytes b = Value.Bytes();
    char Text[96];
    std::snprintf(Text, sizeof Text, "%.17Lg [%02x %02x %02x %02x %02x %02x]",
                  static_cast<long double>(Value), b[0], b[1], b[2], b[3], b[4], b[5]);
    return Text;
}

inline void PrintTo(const RNUMBER& Value, std::ostream* Out)
{
    *Out << Describe(Value);
}

// Expected values are written as decimals of 16-17 significant digits of a value with a 40-bit
// significand, or as exact binary fractions. The nearest 40-bit value to such a decimal is that
// value itself, so results are compared bit for bit against Nearest(decimal). Nearest rounds on
// its own (half away from zero, like a store) so that expectations do not rest on the rounding
// under test; what it hands to RNUMBER already fits and is stored unchanged.
inline long double NearestValue(long double Decimal)
{
    if (Decimal == 0.0L)
        return 0.0L;
    int Exponent;
    const long double Fraction = std::frexp(Decimal, &Exponent); // 0.5 <= |Fraction| < 1
    return std::ldexp(static_cast<long double>(std::llround(std::ldexp(Fraction, 40))),
                      Exponent - 40);
}

inline RNUMBER Nearest(long double Decimal)
{
    return NearestValue(Decimal);
}

// The RNUMBER one unit in the last place above a positive value.
inline RNUMBER NextUp(RNUMBER Value)
{
    const long double v = Value;
    return v + std::ldexp(1.0L, std::ilogb(v) - 39);
}

inline ::testing::AssertionResult SameRNumber(const char* ActualText, const char* ExpectedText,
                                              RNUMBER Actual, RNUMBER Expected)
{
    if (Actual.Bytes() == Expected.Bytes())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ActualText << " is " << Describe(Actual) << ", expected " << ExpectedText << " = "
           << Describe(Expected);
}

#define EXPECT_SAME_RNUMBER(Actual, Expected) EXPECT_PRED_FORMAT2(SameRNumber, Actual, Expected)

// A control point coordinate across the 16-bit range: integers, fractions with all 40 bits in
// use, zeros, and small values down to 2^-40.
inline long double RandomCoordinate(std::mt19937& Random)
{
    std::uniform_real_distribution<double> Unit(-1.0, 1.0);
    switch (Random() % 8) {
    case 0:
        return static_cast<int16_t>(Random());
    case 1:
        return 0.0L;
    case 2:
        return std::ldexp(static_cast<long double>(Unit(Random)), -static_cast<int>(Random() % 40));
    default:
        return 32768.0L * static_cast<long double>(Unit(Random));
    }
}

namespace {

// Control points written as decimals, each taken as its nearest RNUMBER.
using Coordinates = std::vector<std::pair<long double, long double>>;

inline std::vector<TRealPoint> MakePoints(const Coordinates& Values)
{
    std::vector<TRealPoint> Result;
    for (const auto& [x, y] : Values)
        Result.push_back({Nearest(x), Nearest(y)});
    return Result;
}

// Two curves the tests of the unit share.
const Coordinates Parabola = {{0, 0}, {100, 200}, {200, 0}};
const Coordinates Cubic = {{10, 10}, {50, 100}, {150, 100}, {190, 10}};

// Table rows print as their names in test listings (rows live in each file's unnamed namespace).
template <class TCase>
requires requires(const TCase& c)
{
    c.Name;
}
void PrintTo(const TCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

} // namespace

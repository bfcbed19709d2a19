// The unit against the exact big-integer model of its rules (ExactReference): factorials,
// coefficients and whole curves, bit for bit.
#include "ExactReference.h"
#include "RNumberTesting.h"

#include "bezmath/BezMathInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "../support/NamedRows.h"

namespace {

using namespace BezMath;

// Every n the curve can ask for, against a product loop that rounds after each product: a loop
// rounding only at the end differs at 22, 28 and 29.
TEST(Factorial, RoundsAfterEachProductUpToThirty)
{
    for (int16_t n = 0; n <= 30; ++n)
        EXPECT_EQ(Factorial(n).Bytes(), ExactReference::ToBytes(ExactReference::Factorial(n)))
            << "n = " << n << ": " << Describe(Factorial(n));
}

// Every coefficient of every degree the curve uses.
TEST(BinomialCoefficients, MatchTheExactModel)
{
    for (int16_t n = 2; n <= 29; ++n) {
        const auto Coefficient = BinomialCoefficients(n);
        const std::vector<ExactReference::TDyadic> Model = ExactReference::Coefficients(n);
        for (int k = 0; k <= n; ++k)
            EXPECT_EQ(Coefficient[k].Bytes(), ExactReference::ToBytes(Model[k]))
                << "n = " << n << ", k = " << k << ": " << Describe(Coefficient[k]);
    }
}

// Every curve point, bit for bit, as the exact model of the rules gives it.
::testing::AssertionResult MatchesExactModel(std::span<const TRealPoint> Ctrl, int16_t Count,
                                             int16_t Smoothness)
{
    std::vector<TRealPoint> Curve(static_cast<std::size_t>(std::max<int16_t>(Smoothness, 0)));
    if (!BezierCurve(Ctrl, Count, Smoothness, Curve))
        return ::testing::AssertionFailure() << "count " << Count << " rejected";
    const std::vector<ExactReference::TExactPoint> Expected =
        ExactReference::Curve(Ctrl, Count, Smoothness);
    for (std::size_t j = 0; j < Expected.size(); ++j) {
        if (Curve[j].X.Bytes() != Expected[j].X || Curve[j].Y.Bytes() != Expected[j].Y)
            return ::testing::AssertionFailure()
                   << "count " << Count << ", smoothness " << Smoothness << ", point " << j << ": ("
                   << Describe(Curve[j].X) << ", " << Describe(Curve[j].Y) << "), exact ("
                   << Describe(RNUMBER::FromBytes(Expected[j].X)) << ", "
                   << Describe(RNUMBER::FromBytes(Expected[j].Y)) << ")";
    }
    return ::testing::AssertionSuccess();
}

// A zigzag of Count points across a drawing area of 640 x 400 pixels.
Coordinates Zigzag(int Count)
{
    Coordinates Result;
    for (int k = 0; k < Count; ++k)
        Result.push_back({10.0L + 21.0L * k, (k % 2 ? 380.0L : 20.0L) + 3.0L * k});
    return Result;
}

struct ExactCase
{
    const char* Name;
    Coordinates Ctrl;
    int16_t Smoothness;
};

const ExactCase ExactCases[] = {
    // t = j / 6: 1 - t needs more than 40 bits, so the first form divides by its stored value.
    {"CubicSmoothnessSeven", Cubic, 7},
    {"ParabolaSmoothnessThreeHundred", Parabola, 300},
    {"ParabolaSmoothnessTwenty", Parabola, 20},
    {"ParabolaSmoothnessOne", Parabola, 1},
    // Rounded factorials from 19! on: the coefficients are no longer integers.
    {"TwentyPointsSmoothnessHundred", Zigzag(20), 100},
    {"ThirtyPointsSmoothnessThreeHundred", Zigzag(30), 300},
    {"NegativeFractions",
     {{-0.375L, -32768}, {-1.0E-3L, 32767.5L}, {-12345.678L, 0.1L}, {32767, -0.7L}},
     91},
};

class BezierCurveExact : public ::testing::TestWithParam<ExactCase>
{};

TEST_P(BezierCurveExact, MatchesTheExactModel)
{
    const ExactCase& c = GetParam();
    const std::vector<TRealPoint> Ctrl = MakePoints(c.Ctrl);
    EXPECT_TRUE(MatchesExactModel(Ctrl, static_cast<int16_t>(Ctrl.size()), c.Smoothness));
}

INSTANTIATE_TEST_SUITE_P(, BezierCurveExact, ::testing::ValuesIn(ExactCases), TestRows::CaseName);

// Random curves across the 16-bit range: integers, fractions with all 40 bits in use, zeros and
// small values, every count and smoothness from 1 to 300, each point bit for bit.
TEST(BezierCurve, RandomCurvesMatchTheExactModel)
{
    std::mt19937 Random(20261222);
    for (int16_t Count = 3; Count <= 30; ++Count) {
        for (int Trial = 0; Trial < 3; ++Trial) {
            std::vector<TRealPoint> Ctrl(static_cast<std::size_t>(Count));
            for (TRealPoint& p : Ctrl)
                p = {RandomCoordinate(Random), RandomCoordinate(Random)};
            const int16_t Smoothness = Trial == 0 ? 300 : static_cast<int16_t>(1 + Random() % 300);
            ASSERT_TRUE(MatchesExactModel(Ctrl, Count, Smoothness));
        }
    }
}

// Reference: de Casteljau in extended at the exact parameter j / (m - 1). Its own error is some
// n * 2^-64 of the largest coordinate, negligible against the 40-bit stores being checked.
long double DeCasteljau(std::vector<long double> p, long double t)
{
    for (std::size_t r = p.size() - 1; r > 0; --r)
        for (std::size_t i = 0; i < r; ++i)
            p[i] += (p[i + 1] - p[i]) * t;
    return p[0];
}

// Every stored value of the scheme carries a relative error of 2^-40 of a partial sum that, once
// weighted, is bounded by the largest coordinate M; the parameter's own rounding moves the point
// by at most 2n M 2^-40. Together a few (n + 1) M 2^-40, whatever cancellation the control
// points cause.
TEST(BezierCurve, StaysCloseToBernsteinForm)
{
    std::mt19937 Random(1964);
    std::uniform_real_distribution<double> Unit(-1.0, 1.0);
    const long double Scales[] = {1.0E-3L, 1.0L, 640.0L, 1.0E6L};

    for (int16_t Count = 3; Count <= 30; ++Count) {
        for (int Trial = 0; Trial < 12; ++Trial) {
            const long double Scale = Scales[Random() % 4];
            // Alternating signs make the sums cancel: the curve stays far below Scale.
            const bool Alternating = Trial % 2 == 1;
            std::vector<TRealPoint> Ctrl(Count);
            std::vector<long double> Xs(Count);
            std::vector<long double> Ys(Count);
            for (int k = 0; k < Count; ++k) {
                const long double Magnitude = Scale * (0.5L + 0.5L * std::fabs(Unit(Random)));
                Ctrl[k].X = Alternating ? (k % 2 ? Magnitude : -Magnitude) : Scale * Unit(Random);
                Ctrl[k].Y = Scale * Unit(Random);
                Xs[k] = Ctrl[k].X;
                Ys[k] = Ctrl[k].Y;
            }
            const auto MaxAbs = [](const std::vector<long double>& v) {
                long double m = 0;
                for (long double x : v)
                    m = std::max(m, std::fabs(x));
                return m;
            };
            const long double n = Count - 1;
            const long double BoundX = 4 * (n + 1) * MaxAbs(Xs) * 0x1p-40L;
            const long double BoundY = 4 * (n + 1) * MaxAbs(Ys) * 0x1p-40L;

            const int16_t Smoothness = Trial == 0 ? 300 : static_cast<int16_t>(2 + Random() % 299);
            std::vector<TRealPoint> Curve(Smoothness);
            ASSERT_TRUE(BezierCurve(Ctrl, Count, Smoothness, Curve));
            // Close to the true curve, and exactly what the rules give.
            ASSERT_TRUE(MatchesExactModel(Ctrl, Count, Smoothness));
            for (int j = 0; j < Smoothness; ++j) {
                const long double t = static_cast<long double>(j) / (Smoothness - 1);
                // Compared in extended: a double would blur the bound at large scales.
                ASSERT_LE(std::fabs(Curve[j].X - DeCasteljau(Xs, t)), BoundX)
                    << "count " << Count << ", smoothness " << Smoothness << ", j " << j;
                ASSERT_LE(std::fabs(Curve[j].Y - DeCasteljau(Ys, t)), BoundY)
                    << "count " << Count << ", smoothness " << Smoothness << ", j " << j;
            }
        }
    }
}

} // namespace

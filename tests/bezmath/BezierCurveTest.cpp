#include "ExactReference.h"
#include "RNumberTesting.h"

#include "bezmath/BezMathInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "../support/NamedRows.h"

namespace {

using Coordinates = std::vector<std::pair<long double, long double>>;

std::vector<TRealPoint> MakePoints(const Coordinates& Values)
{
    std::vector<TRealPoint> Result;
    for (const auto& [x, y] : Values)
        Result.push_back({Nearest(x), Nearest(y)});
    return Result;
}

// Fills curve arrays before a call, so that untouched entries can be told apart.
const TRealPoint Sentinel = {-12345.5L, 6789.25L};

// Compares the stored bytes, so a computed point that merely comes close to the sentinel still
// counts as written.
bool IsSentinel(const TRealPoint& p)
{
    return p.X.Bytes() == Sentinel.X.Bytes() && p.Y.Bytes() == Sentinel.Y.Bytes();
}

const Coordinates Parabola = {{0, 0}, {100, 200}, {200, 0}};
const Coordinates Cubic = {{10, 10}, {50, 100}, {150, 100}, {190, 10}};

// Expected lists the whole curve, one entry for each of the Smoothness points.
struct CurveCase
{
    const char* Name;
    Coordinates Ctrl;
    int16_t Smoothness;
    Coordinates Expected;
};

// The parameter step is 1 / (Smoothness - 1): three points lie at 0, 1/2 and 1, five at multiples
// of 1/4. The tail in 60.62500000005821 is rounding that belongs to the expected result, about
// 2^-34 above 60.625; trimming it would break the exact comparison.
const CurveCase CurveCases[] = {
    {"ParabolaThreePoints", Parabola, 3, {{0, 0}, {100, 100}, {200, 0}}},
    {"CubicFivePoints",
     Cubic,
     5,
     {{10, 10},
      {49.375L, 60.62500000005821L},
      {100, 77.5L},
      {150.625L, 60.62500000005821L},
      {190, 10}}},
    {"SmoothnessTwoGivesEndPoints", Cubic, 2, {{10, 10}, {190, 10}}},
    {"SmoothnessOneGivesFirstPoint", Cubic, 1, {{10, 10}}},
};

class BezierCurveExample : public ::testing::TestWithParam<CurveCase>
{};

TEST_P(BezierCurveExample, GivesExactPoints)
{
    const CurveCase& c = GetParam();
    const std::vector<TRealPoint> Ctrl = MakePoints(c.Ctrl);
    // One entry more than the curve needs, to catch a write just past its end.
    std::vector<TRealPoint> Curve(c.Expected.size() + 1, Sentinel);

    ASSERT_TRUE(BezierCurve(Ctrl, static_cast<int16_t>(Ctrl.size()), c.Smoothness, Curve));
    for (std::size_t j = 0; j < c.Expected.size(); ++j) {
        SCOPED_TRACE(::testing::Message() << "point " << j);
        EXPECT_SAME_RNUMBER(Curve[j].X, Nearest(c.Expected[j].first));
        EXPECT_SAME_RNUMBER(Curve[j].Y, Nearest(c.Expected[j].second));
    }
    EXPECT_TRUE(IsSentinel(Curve.back()));
}

INSTANTIATE_TEST_SUITE_P(, BezierCurveExample, ::testing::ValuesIn(CurveCases), TestRows::CaseName);

// Count is what the call claims, CtrlSize how many points the array really holds.
struct RejectedCase
{
    const char* Name;
    int16_t Count;
    std::size_t CtrlSize;
};

// With 31 points at hand the count alone causes the rejection. In the last two rows the count lies
// within 3 to 30, but the array is one point short of it.
const RejectedCase RejectedCases[] = {
    {"Two", 2, 31},
    {"ThirtyOne", 31, 31},
    {"Zero", 0, 31},
    {"Negative", -1, 31},
    {"Largest", INT16_MAX, 31},
    {"Smallest", INT16_MIN, 31},
    {"MoreThanCtrlHolds", 4, 3},
    {"ThirtyFromTwentyNine", 30, 29},
};

class BezierCurveRejects : public ::testing::TestWithParam<RejectedCase>
{};

TEST_P(BezierCurveRejects, CountAndLeavesCurveUntouched)
{
    const RejectedCase& c = GetParam();
    const std::vector<TRealPoint> Ctrl(c.CtrlSize, TRealPoint{1.0L, 2.0L});
    std::vector<TRealPoint> Curve(301, Sentinel);

    // Smoothness 300 fits the 301 entries, so only the count can make the call fail.
    EXPECT_FALSE(BezierCurve(Ctrl, c.Count, 300, Curve));
    EXPECT_TRUE(std::all_of(Curve.begin(), Curve.end(), IsSentinel));
}

INSTANTIATE_TEST_SUITE_P(, BezierCurveRejects, ::testing::ValuesIn(RejectedCases),
                         TestRows::CaseName);

class BezierCurveNoPoints : public ::testing::TestWithParam<int16_t>
{};

// A smoothness of zero or less is a success with an empty curve, unlike a bad count, which returns
// false.
TEST_P(BezierCurveNoPoints, AcceptsAndWritesNothing)
{
    const std::vector<TRealPoint> Ctrl = MakePoints(Cubic);
    std::vector<TRealPoint> Curve(301, Sentinel);

    EXPECT_TRUE(BezierCurve(Ctrl, 4, GetParam(), Curve));
    EXPECT_TRUE(std::all_of(Curve.begin(), Curve.end(), IsSentinel));
}

INSTANTIATE_TEST_SUITE_P(Smoothness, BezierCurveNoPoints,
                         ::testing::Values(int16_t{0}, int16_t{-1}, int16_t{INT16_MIN}));

// The end point at the parameter 1 - 2^-40 instead of 1.
const TRealPoint ParabolaShortEnd = {Nearest(199.99999999976717L), Nearest(3.637978807091713E-10L)};

TEST(BezierCurve, SmoothnessThreeHundredFillsIndicesBelowThreeHundred)
{
    const std::vector<TRealPoint> Ctrl = MakePoints(Parabola);
    std::vector<TRealPoint> Curve(301, Sentinel);

    ASSERT_TRUE(BezierCurve(Ctrl, 3, 300, Curve));
    EXPECT_TRUE(std::none_of(Curve.begin(), Curve.begin() + 300, IsSentinel));
    EXPECT_TRUE(IsSentinel(Curve[300]));
    // At t = 1 - 2^-40 the parabola's height 400 * t * (1 - t) is about 400 * 2^-40 = 3.638E-10,
    // and X is stored as 200 - 2^-32.
    EXPECT_SAME_RNUMBER(Curve[299].X, ParabolaShortEnd.X);
    EXPECT_SAME_RNUMBER(Curve[299].Y, ParabolaShortEnd.Y);
}

// step * (Smoothness - 1) is 1 - 2^-40 for exactly these smoothness values; for all others
// the curve ends exactly on the last control point.
TEST(BezierCurve, LastPointFallsShortForTheseSmoothnessValues)
{
    const std::set<int> ShortOfOne = {20,  28,  39,  46,  55,  77,  91,  109, 110,
                                      126, 153, 174, 181, 192, 194, 198, 202, 208,
                                      217, 219, 220, 232, 238, 248, 251, 300};
    const std::vector<TRealPoint> Ctrl = MakePoints(Parabola);
    // Starts at 2, since a curve of one point holds just the first control point and has no end to
    // check.
    for (int16_t m = 2; m <= 300; ++m) {
        SCOPED_TRACE(::testing::Message() << "smoothness " << m);
        std::vector<TRealPoint> Curve(m);
        ASSERT_TRUE(BezierCurve(Ctrl, 3, m, Curve));
        const TRealPoint& Expected = ShortOfOne.count(m) ? ParabolaShortEnd : Ctrl[2];
        EXPECT_SAME_RNUMBER(Curve.back().X, Expected.X);
        EXPECT_SAME_RNUMBER(Curve.back().Y, Expected.Y);
        EXPECT_SAME_RNUMBER(Curve.front().X, Ctrl[0].X);
        EXPECT_SAME_RNUMBER(Curve.front().Y, Ctrl[0].Y);
    }
}

// Point j runs the Horner scheme from the last control point exactly when 2j <= Smoothness - 1:
// the tolerance of LessOrEqual never moves a parameter to the other side of 1/2. The parameter
// is formed as in the curve loop, step * j stored.
TEST(BezierCurve, FirstFormExactlyUpToHalf)
{
    using namespace BezMath;
    for (int m = 2; m <= 300; ++m) {
        const RNUMBER Step = Reciprocal(IntToRNumber(static_cast<int16_t>(m - 1)));
        for (int j = 0; j < m; ++j) {
            // Stored in an RNUMBER before the comparison, since the rounding of the product is
            // part of what is tested. For m = 5, j = 2 gives 1/2 and still takes the first form;
            // for m = 300 the change comes between j = 149 and j = 150.
            const RNUMBER t = Step * static_cast<long double>(j);
            ASSERT_EQ(LessOrEqual(t, 0.5L), 2 * j <= m - 1) << "smoothness " << m << ", j " << j;
        }
    }
}

class BezierCurveSmallCurve : public ::testing::TestWithParam<std::size_t>
{};

// A curve array shorter than the smoothness, even an empty one, is no error: the call succeeds and
// the points that fit equal the start of the full curve, so the step follows the smoothness and
// not the array size.
TEST_P(BezierCurveSmallCurve, WritesOnlyWhatFits)
{
    const std::vector<TRealPoint> Ctrl = MakePoints(Cubic);
    std::vector<TRealPoint> Full(300);
    ASSERT_TRUE(BezierCurve(Ctrl, 4, 300, Full));

    std::vector<TRealPoint> Curve(GetParam(), Sentinel);
    ASSERT_TRUE(BezierCurve(Ctrl, 4, 300, Curve));
    for (std::size_t j = 0; j < Curve.size(); ++j) {
        EXPECT_SAME_RNUMBER(Curve[j].X, Full[j].X);
        EXPECT_SAME_RNUMBER(Curve[j].Y, Full[j].Y);
    }
}

INSTANTIATE_TEST_SUITE_P(Size, BezierCurveSmallCurve,
                         ::testing::Values(std::size_t{0}, std::size_t{1}, std::size_t{150},
                                           std::size_t{299}));

TEST(BezierCurve, IgnoresControlPointsBeyondCount)
{
    // The huge values stay in the 27 slots after the first four, where any contribution to the sum
    // would show in the results.
    std::vector<TRealPoint> Ctrl(31, TRealPoint{1.0E30L, -1.0E30L});
    const std::vector<TRealPoint> Cubic4 = MakePoints(Cubic);
    std::copy(Cubic4.begin(), Cubic4.end(), Ctrl.begin());

    std::vector<TRealPoint> FromAll(50);
    std::vector<TRealPoint> FromFour(50);
    ASSERT_TRUE(BezierCurve(Ctrl, 4, 50, FromAll));
    ASSERT_TRUE(BezierCurve(Cubic4, 4, 50, FromFour));
    for (std::size_t j = 0; j < FromAll.size(); ++j) {
        EXPECT_SAME_RNUMBER(FromAll[j].X, FromFour[j].X);
        EXPECT_SAME_RNUMBER(FromAll[j].Y, FromFour[j].Y);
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

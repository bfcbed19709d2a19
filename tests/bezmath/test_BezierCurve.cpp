/*
 * Runs BezierCurve over tables of cases and sweeps of smoothness, and compares the points byte for
 * byte with expected decimals, control points or a second run. Tests that care about what is left
 * alone fill the curve array with a sentinel first, so written and untouched entries can be told
 * apart afterwards. The result of a call reports whether the count was accepted: a smoothness of
 * zero or below still gives true with nothing written, and an array that is too short is filled as
 * far as it goes.
 */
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

// Fills curve arrays before a call, so that untouched entries can be told apart.
const TRealPoint Sentinel = {-12345.5L, 6789.25L};

// Both coordinates have to match, so a point with only one of them overwritten counts as written.
// The curves used here stay far from the sentinel, so a computed point can't pass for an untouched
// one.
bool IsSentinel(const TRealPoint& p)
{
    return p.X.Bytes() == Sentinel.X.Bytes() && p.Y.Bytes() == Sentinel.Y.Bytes();
}

// Expected needs exactly Smoothness entries, because the test sizes the curve array from it.
struct CurveCase
{
    const char* Name;
    Coordinates Ctrl;
    int16_t Smoothness;
    Coordinates Expected;
};

// The cubic at t = 1/4 has the weights 27, 27, 9 and 1 over 64: x = (270 + 1350 + 1350 + 190) / 64
// = 49.375. The same sum for y gives 60.625, but the stores along the way round it to one unit in
// the last place higher, 2^-34, hence the odd decimal.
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
    // The extra entry at the end is a guard that shows a write past the last expected point.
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

// CtrlSize is separate from Count so that a row can ask for more points than the array holds.
struct RejectedCase
{
    const char* Name;
    int16_t Count;
    std::size_t CtrlSize;
};

// Accepted counts run from 3 to 30. The last two rows lie inside that range and are refused only
// because the control array is shorter than the count.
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

    // The smoothness is valid and the curve has room for all 300 points, so the refusal can only
    // come from the count.
    EXPECT_FALSE(BezierCurve(Ctrl, c.Count, 300, Curve));
    EXPECT_TRUE(std::all_of(Curve.begin(), Curve.end(), IsSentinel));
}

INSTANTIATE_TEST_SUITE_P(, BezierCurveRejects, ::testing::ValuesIn(RejectedCases),
                         TestRows::CaseName);

class BezierCurveNoPoints : public ::testing::TestWithParam<int16_t>
{};

TEST_P(BezierCurveNoPoints, AcceptsAndWritesNothing)
{
    const std::vector<TRealPoint> Ctrl = MakePoints(Cubic);
    std::vector<TRealPoint> Curve(301, Sentinel);

    EXPECT_TRUE(BezierCurve(Ctrl, 4, GetParam(), Curve));
    EXPECT_TRUE(std::all_of(Curve.begin(), Curve.end(), IsSentinel));
}

// INT16_MIN is included because subtracting one from it doesn't fit in 16 bits.
INSTANTIATE_TEST_SUITE_P(Smoothness, BezierCurveNoPoints,
                         ::testing::Values(int16_t{0}, int16_t{-1}, int16_t{INT16_MIN}));

// The end point at the parameter 1 - 2^-40 instead of 1.
const TRealPoint ParabolaShortEnd = {Nearest(199.99999999976717L), Nearest(3.637978807091713E-10L)};

// The last parameter is 1 - 2^-40 here, so y = 2t(1 - t) * 200 is about 400 * 2^-40 = 3.64E-10
// instead of 0, and x lands one unit in the last place below 200.
TEST(BezierCurve, SmoothnessThreeHundredFillsIndicesBelowThreeHundred)
{
    const std::vector<TRealPoint> Ctrl = MakePoints(Parabola);
    std::vector<TRealPoint> Curve(301, Sentinel);

    ASSERT_TRUE(BezierCurve(Ctrl, 3, 300, Curve));
    EXPECT_TRUE(std::none_of(Curve.begin(), Curve.begin() + 300, IsSentinel));
    EXPECT_TRUE(IsSentinel(Curve[300]));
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
    for (int16_t m = 2; m <= 300; ++m) {
        SCOPED_TRACE(::testing::Message() << "smoothness " << m);
        // Exactly m entries, so back() is the point of the last parameter.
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
            const RNUMBER t = Step * static_cast<long double>(j);
            // The integer test is exact. For m = 300, j = 149 gives 298 <= 299 and j = 150 gives
            // 300 > 299. A parameter that isn't meant to be 1/2 is at least 1/598 away from it,
            // far more than a tolerance near 1E-7.
            ASSERT_EQ(LessOrEqual(t, 0.5L), 2 * j <= m - 1) << "smoothness " << m << ", j " << j;
        }
    }
}

class BezierCurveSmallCurve : public ::testing::TestWithParam<std::size_t>
{};

// A shorter array must hold the same leading points as the full run: the spacing follows from the
// smoothness, not from the array's size. Size 0 checks only that the call is accepted.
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
    // The surplus points are huge, so using even one of them would visibly shift the result.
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

} // namespace

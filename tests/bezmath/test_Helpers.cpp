/*
 * Pins down the tolerance comparisons, integer conversion, reciprocal, factorial, binomial
 * coefficients and power function of BezMath, above all at rounding boundaries and on failure.
 * Most cases are rows of constant tables, and a parameterised test fetches its row with GetParam.
 * Fields of type RNUMBER are rounded while the table is built, so the functions receive stored
 * values and not the literals as written. Calls of pow that end the process run inside exit tests,
 * with a handler and a clean-up function that leave traces on stderr.
 */
#include "RNumberTesting.h"

#include "bezmath/BezMathInternal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "../support/NamedRows.h"

namespace {

using namespace BezMath;

// Stored values around 1.0E-7 lie 2^-63, about 1.084E-19, apart. 1.0E-7 is 5.18E-20 above Eps and
// 5.66E-20 below the next value, so it rounds down to Eps.
TEST(Eps, IsTheNearestRNumberToOneTenMillionth)
{
    EXPECT_SAME_RNUMBER(Eps, Nearest(1.0E-7L));
    EXPECT_SAME_RNUMBER(Eps, Nearest(9.999999999994822E-08L));
    EXPECT_SAME_RNUMBER(NextUp(Eps), Nearest(1.0000000000005664E-07L));
}

struct IsZeroCase
{
    const char* Name;
    RNUMBER x;
    bool Expected;
};

// The bound itself counts as zero on both sides, while one stored step further out does not. A
// strict comparison would fail the Eps and MinusEps rows.
const IsZeroCase IsZeroCases[] = {
    {"Zero", 0.0L, true},
    {"Eps", Nearest(9.999999999994822E-08L), true},
    {"MinusEps", Nearest(-9.999999999994822E-08L), true},
    {"AboveEps", Nearest(1.0000000000005664E-07L), false},
    {"MinusAboveEps", Nearest(-1.0000000000005664E-07L), false},
    {"One", 1.0L, false},
};

class IsZeroTest : public ::testing::TestWithParam<IsZeroCase>
{};

TEST_P(IsZeroTest, ComparesMagnitudeWithEps)
{
    const IsZeroCase& c = GetParam();
    EXPECT_EQ(IsZero(c.x), c.Expected) << Describe(c.x);
    EXPECT_EQ(IsZeroTol(c.x, Eps), c.Expected) << Describe(c.x);
}

INSTANTIATE_TEST_SUITE_P(, IsZeroTest, ::testing::ValuesIn(IsZeroCases), TestRows::CaseName);

// For y = 0.5 the bound is 0.5 + 1.5 * Eps = 0.5 + 1.4999999999992233E-07, which lies between
// these two neighbouring RNUMBERs.
const long double BelowHalfBound = 0x8.00002843ep-4L;
// One unit in the last place at 0.5 is 2^-40. The bound lies about 164926.74 units above 0.5, and
// the two constants lie 164926 and 164927 units above it.
const long double AboveHalfBound = BelowHalfBound + 0x1p-40L;

TEST(LessOrEqual, HalfBoundLiesBetweenNeighbours)
{
    const long double Bound = 0.5L + 1.4999999999992233E-07L;
    EXPECT_LT(BelowHalfBound, Bound);
    EXPECT_GT(AboveHalfBound, Bound);
    // Both constants must survive rounding unchanged, or the rows built from them would test other
    // values than the ones compared with Bound here.
    EXPECT_SAME_RNUMBER(BelowHalfBound, Nearest(BelowHalfBound));
    EXPECT_SAME_RNUMBER(AboveHalfBound, Nearest(AboveHalfBound));
}

struct LessOrEqualCase
{
    const char* Name;
    RNUMBER x;
    RNUMBER y;
    bool Expected;
};

// ZeroWithinTolerance also covers equality: its 1.0E-7 is stored as Eps, which is exactly the
// bound for y = 0. With a signed y in the relative part, the bound for y = -1 would be -1 itself
// and NegativeWithinTolerance would fail.
const LessOrEqualCase LessOrEqualCases[] = {
    {"Equal", 0.5L, 0.5L, true},
    {"WithinTolerance", 0.5000001L, 0.5L, true},
    {"BeyondTolerance", 0.5000002L, 0.5L, false},
    {"JustBelowBound", BelowHalfBound, 0.5L, true},
    {"JustAboveBound", AboveHalfBound, 0.5L, false},
    {"Less", -3.0L, 0.5L, true},
    // The relative part uses abs(y): for y = -1 the bound is -1 + 2 * Eps.
    {"NegativeWithinTolerance", -1.0L + 1.9E-7L, -1.0L, true},
    {"NegativeBeyondTolerance", -1.0L + 2.1E-7L, -1.0L, false},
    // For y = 0 only the absolute part is left.
    {"ZeroWithinTolerance", 1.0E-7L, 0.0L, true},
    {"ZeroBeyondTolerance", 1.1E-7L, 0.0L, false},
};

class LessOrEqualTest : public ::testing::TestWithParam<LessOrEqualCase>
{};

TEST_P(LessOrEqualTest, AllowsAbsoluteAndRelativeTolerance)
{
    const LessOrEqualCase& c = GetParam();
    EXPECT_EQ(LessOrEqual(c.x, c.y), c.Expected) << Describe(c.x) << " <= " << Describe(c.y);
    EXPECT_EQ(LessOrEqualTol(c.x, c.y, Eps), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(, LessOrEqualTest, ::testing::ValuesIn(LessOrEqualCases),
                         TestRows::CaseName);

TEST(IntToRNumber, IsExactForEveryInteger)
{
    // The counter is an int because an int16_t can never exceed INT16_MAX, so the loop would not
    // end.
    for (int i = INT16_MIN; i <= INT16_MAX; ++i)
        ASSERT_EQ(static_cast<long double>(IntToRNumber(static_cast<int16_t>(i))), i);
}

struct ValueCase
{
    const char* Name;
    RNUMBER Argument;
    RNUMBER Expected;
};

// 1.0E-7 is stored as Eps and so still gives 0. For the next value up, the quotient is about
// 9999999.9999943; units there are 2^-16, about 1.5E-5, so it rounds to exactly 10000000.
const ValueCase ReciprocalCases[] = {
    {"Zero", 0.0L, 0.0L},
    {"OneTenMillionth", 1.0E-7L, 0.0L},
    {"MinusOneTenMillionth", -1.0E-7L, 0.0L},
    {"AboveEps", Nearest(1.0000000000005664E-07L), 10000000.0L},
    {"Two", 2.0L, 0.5L},
    {"MinusFour", -4.0L, -0.25L},
    {"Three", 3.0L, Nearest(0.3333333333334849L)},
    {"TwoNinetyNine", 299.0L, Nearest(0.003344481605349614L)},
};

class ReciprocalTest : public ::testing::TestWithParam<ValueCase>
{};

TEST_P(ReciprocalTest, IsZeroNearZeroElseRounded)
{
    EXPECT_SAME_RNUMBER(Reciprocal(GetParam().Argument), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(, ReciprocalTest, ::testing::ValuesIn(ReciprocalCases),
                         TestRows::CaseName);

struct FactorialCase
{
    const char* Name;
    int16_t n;
    long double Expected;
};

// 19! is 2^16 times an odd number of 41 bits, one more than a stored value holds. The bit cut off
// is exactly half a unit, so the result goes up by 65536. A negative n gives 1, like 0.
const FactorialCase FactorialCases[] = {
    {"MinusThree", -3, 1.0L},
    {"MinusOne", -1, 1.0L},
    {"Zero", 0, 1.0L},
    {"One", 1, 1.0L},
    {"Seven", 7, 5040.0L},
    {"Thirteen", 13, 6227020800.0L},
    {"Fourteen", 14, 87178291200.0L},
    {"Eighteen", 18, 6402373705728000.0L},
    // From 19! on every step rounds: 19! + 65536 and 20! + 786432.
    {"Nineteen", 19, 121645100408897536.0L},
    {"Twenty", 20, 2432902008177426432.0L},
};

class FactorialTest : public ::testing::TestWithParam<FactorialCase>
{};

TEST_P(FactorialTest, IsTableOrRoundedProduct)
{
    EXPECT_SAME_RNUMBER(Factorial(GetParam().n), Nearest(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(, FactorialTest, ::testing::ValuesIn(FactorialCases), TestRows::CaseName);

// 33! is about 8.68E36 and 34! about 2.95E38, on either side of 2^127, about 1.70E38.
TEST(Factorial, OverflowsWhereTheProductReachesTwoTo127)
{
    EXPECT_NO_THROW(Factorial(33));
    EXPECT_THROW(Factorial(34), std::overflow_error);
}

TEST(BinomialCoefficients, MatchPascalsTriangle)
{
    // Integer additions alone build the reference, so it shares no rounding and no factorials with
    // the function under test.
    std::uint64_t Pascal[30][30] = {};
    for (int n = 0; n < 30; ++n) {
        Pascal[n][0] = Pascal[n][n] = 1;
        for (int k = 1; k < n; ++k)
            Pascal[n][k] = Pascal[n - 1][k - 1] + Pascal[n - 1][k];
    }
    for (int16_t n = 2; n <= 29; ++n) {
        const auto Coefficient = BinomialCoefficients(n);
        for (int k = 0; k < MaxCoefficients; ++k) {
            // Slots past n must hold 0. A tolerance of 0 makes EXPECT_NEAR demand equality.
            const long double Exact = k <= n ? static_cast<long double>(Pascal[n][k]) : 0.0L;
            // Exact while the factorials are; from 19! on within a few rounding steps.
            const long double Tolerance = n <= 18 ? 0.0L : Exact * 0x1p-36L;
            EXPECT_NEAR(Coefficient[k], Exact, Tolerance) << "n = " << n << ", k = " << k;
        }
    }
    // Stored values near 969 are 2^-30, about 9.313E-10, apart, so this expects the result exactly
    // one unit too high. The loop's tolerance, about 1.4E-8 here, would not notice a change of
    // that size.
    EXPECT_SAME_RNUMBER(BinomialCoefficients(19)[3], Nearest(969.0000000009313L));
}

struct PowCase
{
    const char* Name;
    RNUMBER y;
    RNUMBER n;
    RNUMBER Expected;
};

// An exponent of 0 gives 1 even for base 0, and 4 to the 0.5 shows that fractional exponents work
// too.
const PowCase PowCases[] = {
    {"TwoToTen", 2.0L, 10.0L, 1024.0L},
    {"HalfSquared", 0.5L, 2.0L, 0.25L},
    {"ThreeQuartersCubed", 0.75L, 3.0L, 0.421875L},
    {"OneToTwentyNine", 1.0L, 29.0L, 1.0L},
    {"HalfToTwentyNine", 0.5L, 29.0L, 0x1p-29L},
    {"ToZero", 7.0L, 0.0L, 1.0L},
    {"SquareRoot", 4.0L, 0.5L, 2.0L},
    {"ZeroToPositive", 0.0L, 3.0L, 0.0L},
    {"ZeroToZero", 0.0L, 0.0L, 1.0L},
};

class PowTest : public ::testing::TestWithParam<PowCase>
{};

TEST_P(PowTest, IsExactAfterRounding)
{
    const PowCase& c = GetParam();
    EXPECT_SAME_RNUMBER(BezMath::pow(c.y, c.n), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(, PowTest, ::testing::ValuesIn(PowCases), TestRows::CaseName);

TEST(Pow, ZeroToNegativeOverflows)
{
    // The qualification matters with these literals: a C library pow in scope would need no
    // conversion to RNUMBER, win the overload choice and return infinity instead of throwing.
    EXPECT_THROW(BezMath::pow(0.0L, -1.0L), std::overflow_error);
}

void ReportToStderr(const char* Msg)
{
    std::fprintf(stderr, "handler got [%s]\n", Msg);
}

// Registered with atexit, so its line appears only if the process ends through a normal exit and
// not an abort.
void CleanUp()
{
    std::fprintf(stderr, "clean-up ran\n");
}

struct PowFailureCase
{
    const char* Name;
    TFatalErrorHandler Handler;
    RNUMBER y;
    RNUMBER n;
    const char* Output; // regular expression over stderr
};

// The first two patterns are anchored at both ends, so any extra output fails them; the brackets
// show that the handler's message carries no newline, while the default output ends with one.
// TinyNegativeBase is far smaller than Eps, yet must still be refused, so the sign check may not
// treat it as zero.
const PowFailureCase PowFailureCases[] = {
    {"HandlerGetsMessage", ReportToStderr, -1.0L, 2.0L,
     "^handler got \\[Memory Error: in function pow\\(y,n: RNUMBER\\) : RNUMBER;\\]\n"
     "clean-up ran\n$"},
    {"StderrWithoutHandler", nullptr, -1.0L, 2.0L,
     "^Memory Error: in function pow\\(y,n: RNUMBER\\) : RNUMBER;\nclean-up ran\n$"},
    {"TinyNegativeBase", ReportToStderr, -0x1p-128L, 1.0L, "handler got \\[Memory Error"},
};

class PowFailureTest : public ::testing::TestWithParam<PowFailureCase>
{};

TEST_P(PowFailureTest, ReportsAndExitsWithOne)
{
    const PowFailureCase& c = GetParam();
    // The statement runs in a child process, which keeps the handler and the atexit registration
    // away from other tests. If pow returned, the exit test would fail.
    EXPECT_EXIT(
        {
            SetFatalErrorHandler(c.Handler);
            std::atexit(CleanUp);
            BezMath::pow(c.y, c.n);
        },
        ::testing::ExitedWithCode(1), c.Output);
}

INSTANTIATE_TEST_SUITE_P(, PowFailureTest, ::testing::ValuesIn(PowFailureCases),
                         TestRows::CaseName);

} // namespace

// The filtered evaluator against the exact x87 path, which the exact model holds to the bit:
// random curves, points built to sit next to rounding midpoints and powers of two, and margins
// made too small on purpose.
#include "RNumberTesting.h"

#include "bezmath/BezMathFilter.h"
#include "bezmath/BezMathInternal.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/NamedRows.h"

namespace {

using namespace BezMath;

// A kernel and the arithmetic of the steps it redoes exactly.
struct KernelCase
{
    const char* Name;
    TSimd Simd;
    TArithmetic Arithmetic;
};

// Every kernel this processor has, with its own exact arithmetic; on x86 also one with the
// integer model redoing the undecided steps, held to the x87 exact path.
const KernelCase KernelCases[] = {
    {"Portable", TSimd::Portable, NativeArithmetic},
#if BEZMATH_X87
    {"Sse2", TSimd::Sse2, TArithmetic::X87},
    {"Avx2", TSimd::Avx2, TArithmetic::X87},
    {"Sse2WithTheIntegerModel", TSimd::Sse2, TArithmetic::Model},
#endif
};

TFilterSettings SettingsOf(const KernelCase& Case)
{
    TFilterSettings Settings;
    Settings.Simd = Case.Simd;
    Settings.Arithmetic = Case.Arithmetic;
    return Settings;
}

// The kernel's exact step for weighted points that are doubles.
struct TDoubleWeights
{
    const double* Wx;
    const double* Wy;
    TArithmetic Arithmetic;
};

void ExactStepOfDoubles(const void* Context, int Step, THornerBlock& Block)
{
    const auto& W = *static_cast<const TDoubleWeights*>(Context);
    for (int l = 0; l < BlockPoints; ++l) {
        Block.X[l] = ExactHornerStep(Block.s[l], Block.X[l], W.Wx[Step], W.Arithmetic);
        Block.Y[l] = ExactHornerStep(Block.s[l], Block.Y[l], W.Wy[Step], W.Arithmetic);
    }
}

void RunKernel(TSimd Simd, const THornerInput& In, THornerBlock& Block)
{
#if BEZMATH_X87
    if (Simd == TSimd::Avx2 && Available(TSimd::Avx2))
        return HornerAvx2(In, Block);
    if (Simd != TSimd::Portable)
        return HornerSse2(In, Block);
#endif
    (void)Simd;
    HornerPortable(In, Block);
}

// Points where the filtered evaluator differs from the exact one.
// Written: how many points the curve array holds (all of them when 0).
int Differences(std::span<const TRealPoint> Ctrl, int16_t Count, int16_t Smoothness,
                const TFilterSettings& Settings, std::string* First = nullptr,
                std::size_t Written = 0)
{
    const std::size_t Size = Written ? Written : static_cast<std::size_t>(Smoothness);
    std::vector<TRealPoint> Exact(Size);
    std::vector<TRealPoint> Filtered(Size);
    // A store that overflows throws, in both or in neither.
    const auto Outcome = [](auto&& Call) {
        try {
            return Call() ? std::string("true") : std::string("false");
        } catch (const std::overflow_error&) {
            return std::string("overflow");
        }
    };
    const std::string ExactResult =
        Outcome([&]() { return ExactBezierCurve(Ctrl, Count, Smoothness, Exact); });
    const std::string FilteredResult =
        Outcome([&]() { return FilteredBezierCurve(Ctrl, Count, Smoothness, Filtered, Settings); });
    if (ExactResult != FilteredResult) {
        if (First)
            *First = "exact path " + ExactResult + ", filtered " + FilteredResult;
        return 1;
    }
    int Result = 0;
    for (std::size_t j = 0; j < Exact.size(); ++j) {
        if (Exact[j].X.Bytes() == Filtered[j].X.Bytes() &&
            Exact[j].Y.Bytes() == Filtered[j].Y.Bytes())
            continue;
        if (Result++ == 0 && First)
            *First = "count " + std::to_string(Count) + ", smoothness " +
                     std::to_string(Smoothness) + ", point " + std::to_string(j) + ": (" +
                     Describe(Filtered[j].X) + ", " + Describe(Filtered[j].Y) + "), exact (" +
                     Describe(Exact[j].X) + ", " + Describe(Exact[j].Y) + ")";
    }
    return Result;
}

std::vector<TRealPoint> RandomCurve(std::mt19937& Random, int Count)
{
    std::vector<TRealPoint> Ctrl(static_cast<std::size_t>(Count));
    for (TRealPoint& p : Ctrl)
        p = {RandomCoordinate(Random), RandomCoordinate(Random)};
    return Ctrl;
}

// Random curves of every count and smoothness until Points curve points are compared; the
// number of points that differ.
int RandomDifferences(const TFilterSettings& Settings, long Points, std::string* First)
{
    std::mt19937 Random(19641222);
    int Result = 0;
    for (long Compared = 0; Compared < Points;) {
        const auto Count = static_cast<int16_t>(3 + Random() % 28);
        const auto Smoothness = static_cast<int16_t>(1 + Random() % 300);
        Result += Differences(RandomCurve(Random, Count), Count, Smoothness, Settings,
                              Result == 0 ? First : nullptr);
        Compared += Smoothness;
    }
    return Result;
}

class FilteredCurve : public ::testing::TestWithParam<KernelCase>
{};

// A million points; under an emulator (the cross builds) a fifth of them, as the curve bytes
// of 20 000 random curves are compared with x86-64's there as well.
#ifdef CURVATRIX_EMULATED
constexpr long RandomPoints = 200000;
#else
constexpr long RandomPoints = 1000000;
#endif

// Random curve points, bit for bit.
TEST_P(FilteredCurve, MatchesTheExactPathOnRandomCurves)
{
    std::string First;
    EXPECT_EQ(RandomDifferences(SettingsOf(GetParam()), RandomPoints, &First), 0) << First;
}

// Constant curves sum to the constant times (1 - t)^n (1 + s)^n, within a few units of the last
// place of it: the stored sums and products land on and around the constant's neighbours, next
// to the midpoints between them, and, for these constants, on both sides of a power of two, where
// the spacing below is half the spacing above.
TEST_P(FilteredCurve, MatchesTheExactPathNextToPowersOfTwo)
{
    const TFilterSettings Settings = SettingsOf(GetParam());
    for (int Exponent : {-20, -1, 0, 1, 9, 15, 40}) {
        const long double Power = std::ldexp(1.0L, Exponent);
        const long double Unit = std::ldexp(1.0L, Exponent - 40);
        for (long double c : {Power, Power - Unit, Power + 2 * Unit, -Power, -(Power - Unit)}) {
            for (int16_t Count = 3; Count <= 30; Count = static_cast<int16_t>(Count + 3)) {
                const std::vector<TRealPoint> Ctrl(static_cast<std::size_t>(Count), {c, -c});
                std::string First;
                EXPECT_EQ(Differences(Ctrl, Count, 300, Settings, &First), 0) << First;
            }
        }
    }
}

// One Horner step built to land next to a midpoint between neighbouring RNUMBERs, M: on it (a
// tie, which goes away from zero), and at distances from 2^-54 to 2^-47 of it relative, across
// the filter's margin. The midpoints are ordinary ones and those on both sides of a power of two
// 2^e: 2^e - 2^(e-41) below (the spacing there is half the spacing above) and 2^e + 2^(e-40).
TEST_P(FilteredCurve, StepsNextToMidpointsRoundAsTheExactStep)
{
    std::mt19937_64 Random(7);
    const auto Forty = [&](int Exponent) { // a random 40-bit value in [2^e, 2^(e + 1))
        const auto Significand = static_cast<long double>((Random() >> 24) | (1ULL << 39));
        return std::ldexp(Significand, Exponent - 39);
    };
    for (int Trial = 0; Trial < 20000; ++Trial) {
        THornerBlock Block;
        const int Exponent = static_cast<int>(Random() % 40) - 20;
        for (int l = 0; l < BlockPoints; ++l) {
            Block.s[l] = static_cast<double>(Forty(-1 - static_cast<int>(Random() % 8)));
            // A power of two for a quarter of the sums: then W = M - s * Sum is exact and the
            // step lands on M itself.
            Block.X[l] =
                static_cast<double>(Trial % 4 ? Forty(Exponent) : std::ldexp(1.0L, Exponent));
            Block.Y[l] = -Block.X[l];
        }
        // The target lane: W, common to all lanes, moves its sum next to M.
        const int Lane = Trial % BlockPoints;
        const long double Product = static_cast<long double>(Block.s[Lane]) * Block.X[Lane];
        const int Top = std::ilogb(Product) + 1;
        const long double Power = std::ldexp(1.0L, Top);
        const long double Midpoints[] = {Forty(Top) + std::ldexp(1.0L, Top - 40),
                                         Power - std::ldexp(1.0L, Top - 41),
                                         Power + std::ldexp(1.0L, Top - 40)};
        const long double M = Midpoints[Random() % 3];
        const long double Offset =
            Trial % 4 ? std::ldexp(static_cast<long double>(static_cast<int>(Random() % 65) - 32),
                                   Top - 54 - static_cast<int>(Random() % 3))
                      : 0.0L;
        // W is a double, as the kernel's B is W rounded to double.
        double Bx[1] = {static_cast<double>(M + Offset - Product)};
        double By[1] = {-Bx[0]};
        const TDoubleWeights Weights = {Bx, By, GetParam().Arithmetic};
        const THornerBlock Before = Block;
        const THornerInput In = {
            1, Bx, By, TFilterSettings{}.HornerMargin, false, ExactStepOfDoubles, &Weights};
        RunKernel(GetParam().Simd, In, Block);
        for (int l = 0; l < BlockPoints; ++l) {
            ASSERT_EQ(Block.X[l],
                      ExactHornerStep(Before.s[l], Before.X[l], Bx[0], NativeArithmetic))
                << "trial " << Trial << ", lane " << l;
            ASSERT_EQ(Block.Y[l],
                      ExactHornerStep(Before.s[l], Before.Y[l], By[0], NativeArithmetic))
                << "trial " << Trial << ", lane " << l;
        }
    }
}

// Where a sum can leave the RNUMBER range: zeros that make the sums shrink below 2^-128 at the
// parameter 1 - 2^-40 (s = 2^-40), tiny and huge coordinates, sums that overflow; and
// smoothness beyond 8192, where the parameter is no longer exact in double.
TEST_P(FilteredCurve, MatchesTheExactPathAtTheEdgesOfTheRange)
{
    const TFilterSettings Settings = SettingsOf(GetParam());
    const std::vector<std::vector<TRealPoint>> Curves = {
        {{20, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 7}},
        {{0x1p-100L, 1}, {0, 0x1p-127L}, {1, 0}, {0x1p-128L, 3}},
        // At t = 0.5 (s = 1) the first step's sum, -2^-129, is stored as 0.
        {{0x1p-100L, 1}, {-0x1p-128L, 2}, {0x3p-129L, 3}},
        // The middle point's products, 1.5 * 2^-129 and 2^-130, are stored as 0.
        {{0x3p-128L, 0x1p-128L}, {0x3p-128L, 0x1p-128L}, {0x3p-128L, 0x1p-128L}},
        {{1.0E37L, -1.0E37L}, {-1.0E37L, 1.0E37L}, {1.0E37L, 5}},
        {{1.0E36L, -1.0E36L}, {-3.0E35L, 1.0E36L}, {1.0E36L, 5}},
        {{1.0E38L, 1}, {1.0E38L, 2}, {1.0E38L, 3}},
        {{1.0E30L, 1}, {2, 0x1p-60L}, {-1.0E30L, 3}, {4, -0x1p-61L}},
    };
    for (const std::vector<TRealPoint>& Ctrl : Curves) {
        for (int16_t Smoothness : {int16_t{1}, int16_t{2}, int16_t{3}, int16_t{20}, int16_t{300},
                                   int16_t{8193}, int16_t{INT16_MAX}}) {
            std::string First;
            EXPECT_EQ(
                Differences(Ctrl, static_cast<int16_t>(Ctrl.size()), Smoothness, Settings, &First),
                0)
                << First;
        }
    }
}

// Beyond 8192 points the first parameters are below 2^-13 and 1 - t is no longer exact in a
// double: every such smoothness, its first points.
TEST_P(FilteredCurve, MatchesTheExactPathForTheFirstPointsOfLongCurves)
{
    const TFilterSettings Settings = SettingsOf(GetParam());
    const std::vector<TRealPoint> Ctrl = {{10, 380}, {31, 23}, {52, 386}, {73, 29}};
    int Found = 0;
    std::string First;
    for (int m = 8193; m <= INT16_MAX; ++m)
        Found +=
            Differences(Ctrl, 4, static_cast<int16_t>(m), Settings, Found ? nullptr : &First, 4);
    EXPECT_EQ(Found, 0) << First;
}

INSTANTIATE_TEST_SUITE_P(, FilteredCurve, ::testing::ValuesIn(KernelCases), TestRows::CaseName);

struct MarginCase
{
    const char* Name;
    double TFilterSettings::*Margin;
};

const MarginCase MarginCases[] = {
    {"Horner", &TFilterSettings::HornerMargin},
    {"Weight", &TFilterSettings::WeightMargin},
    {"ProductAndParameter", &TFilterSettings::ProductMargin},
};

class FilterMargin : public ::testing::TestWithParam<MarginCase>
{};

// The margins are what makes the filter exact: each one made smaller than the error it covers
// lets wrong bits through.
TEST_P(FilterMargin, TooSmallGivesWrongBits)
{
    TFilterSettings Settings = DefaultFilterSettings();
    Settings.*GetParam().Margin = 0x1p-60;
    EXPECT_GT(RandomDifferences(Settings, 100000, nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(, FilterMargin, ::testing::ValuesIn(MarginCases), TestRows::CaseName);

// The environment variable's values and the kernel each picks: the best one of the processor
// (AVX2 where it has it, SSE2 on other x86 processors, the portable kernel elsewhere) unless
// another one it has is asked for.
struct EnvironmentCase
{
    const char* Name;
    const char* Value;
    TSimd Expected;
};

const TSimd Best = Available(TSimd::Avx2)   ? TSimd::Avx2
                   : Available(TSimd::Sse2) ? TSimd::Sse2
                                            : TSimd::Portable;

const EnvironmentCase EnvironmentCases[] = {
    {"Unset", nullptr, Best},
    {"Unknown", "neon", Best},
    // As on an x86-64 processor without AVX2; elsewhere there is only the portable kernel.
    {"Sse2", "sse2", Available(TSimd::Sse2) ? TSimd::Sse2 : TSimd::Portable},
    {"Portable", "portable", TSimd::Portable},
};

class FilterSettings : public ::testing::TestWithParam<EnvironmentCase>
{};

TEST_P(FilterSettings, EnvironmentPicksTheKernel)
{
    EXPECT_EQ(FilterSettingsFor(GetParam().Value).Simd, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(, FilterSettings, ::testing::ValuesIn(EnvironmentCases),
                         TestRows::CaseName);

// The process's own settings are those of its environment.
TEST(FilterSettingsDefault, FollowTheEnvironment)
{
    EXPECT_EQ(DefaultFilterSettings().Simd, FilterSettingsFor(std::getenv("CURVATRIX_SIMD")).Simd);
}

} // namespace

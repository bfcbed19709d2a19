// Real coordinates as pixels: truncated toward zero, held to 16 bits, for every value an
// RNUMBER can hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>

#include "app/Main.h"

#include "../support/NamedRows.h"

namespace {

using TestRows::PrintTo;

struct PixelCase
{
    const char* Name;
    long double Value; // held exactly by an RNUMBER
    int Expected;
};

class PixelOf : public ::testing::TestWithParam<PixelCase>
{};

TEST_P(PixelOf, TruncatesTowardZeroWithinSixteenBits)
{
    const PixelCase& c = GetParam();
    const RNUMBER value = c.Value;
    ASSERT_EQ(static_cast<long double>(value), c.Value) << "the case needs an exact RNUMBER";
    EXPECT_EQ(Pixel(value), c.Expected);
}

constexpr long double Ulp200 = 0x1p-32L; // one unit in the last place just below 200

INSTANTIATE_TEST_SUITE_P(
    Values, PixelOf,
    ::testing::Values(
        PixelCase{"Zero", 0.0L, 0}, PixelCase{"ExactInteger", 200.0L, 200},
        PixelCase{"JustBelowAnInteger", 200.0L - Ulp200, 199},
        PixelCase{"JustAboveAnInteger", 200.0L + 2 * Ulp200, 200},
        PixelCase{"PositiveFraction", 12.75L, 12}, PixelCase{"BelowOne", 1.0L - 0x1p-40L, 0},
        PixelCase{"SmallestPositive", 0x1p-128L, 0}, PixelCase{"SmallestNegative", -0x1p-128L, 0},
        PixelCase{"MinusAHalf", -0.5L, 0}, PixelCase{"AboveMinusOne", -1.0L + 0x1p-40L, 0},
        PixelCase{"MinusOne", -1.0L, -1}, PixelCase{"NegativeFraction", -12.75L, -12},
        PixelCase{"NegativeJustAboveAnInteger", -200.0L + Ulp200, -199},
        PixelCase{"LargestPixel", 32767.0L, 32767},
        PixelCase{"FractionAboveLargest", 32767.5L, 32767},
        PixelCase{"OneBeyondLargest", 32768.0L, 32767},
        PixelCase{"BeyondSixteenBits", 65536.0L + 3.0L, 32767},
        PixelCase{"Huge", 0x1.fffffffffep126L, 32767},
        PixelCase{"SmallestPixel", -32768.0L, -32768},
        PixelCase{"FractionBelowSmallest", -32768.5L, -32768},
        PixelCase{"NegativeBeyondSixteenBits", -65536.0L - 3.0L, -32768},
        PixelCase{"NegativeHuge", -0x1.fffffffffep126L, -32768}),
    TestRows::CaseName);

// Truncating in extended precision and clamping there is what the pixel means; any bytes
// an RNUMBER can hold give the same pixel. Exponents near the pixel range come most often.
TEST(PixelOfAnyRNumber, IsTheRealTruncatedAndClamped)
{
    std::mt19937_64 random(20261222);
    std::uniform_int_distribution<int> nearPixels(129 - 30, 129 + 20);
    for (int i = 0; i < 200000; ++i) {
        RNUMBER::TBytes bytes;
        const uint64_t bits = random();
        for (size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = static_cast<uint8_t>(bits >> (8 * k));
        if (i % 4 != 0)
            bytes[0] = static_cast<uint8_t>(nearPixels(random));
        const RNUMBER value = RNUMBER::FromBytes(bytes);
        const long double truncated = std::trunc(static_cast<long double>(value));
        const auto expected = static_cast<int>(std::clamp(truncated, -32768.0L, 32767.0L));
        ASSERT_EQ(Pixel(value), expected) << static_cast<long double>(value);
    }
}

} // namespace

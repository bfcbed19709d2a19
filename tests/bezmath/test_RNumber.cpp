/*
 * Checks how RNUMBER packs a long double into six bytes and reads it back. Fixed rows give the
 * exact bytes for ordinary values, rounding ties and both ends of the range, and further rows give
 * the exceptions for values that cannot be stored. Two random loops then widen this: one decodes
 * arbitrary bytes by its own arithmetic and stores them back, the other compares rounding with
 * NearestValue. Their seeds are constants, so a failure repeats on the next run.
 */
#include "RNumberTesting.h"

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include "../support/NamedRows.h"

namespace {

struct StoreCase
{
    const char* Name;
    long double Value;
    // The leading 1 of the significand is not stored; the sign takes its place. For example, -2.5
    // is -1.25 * 2^1: the exponent byte is 1 + 129 = 0x82, the fraction 0.25 puts 0x20 into byte
    // 5, and the sign bit makes that 0xa0.
    RNUMBER::TBytes Bytes;
};

// clang-format off
const StoreCase StoreCases[] = {
    // Layout: exponent byte biased by 129, fraction LSB first, sign in bit 7 of byte 5.
    {"One",                     1.0L,                         {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"MinusTwoAndAHalf",        -2.5L,                        {0x82, 0x00, 0x00, 0x00, 0x00, 0xa0}},
    {"Half",                    0.5L,                         {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"Hundred",                 100.0L,                       {0x87, 0x00, 0x00, 0x00, 0x00, 0x48}},
    {"LowestFractionBit",       1.0L + 0x1p-39L,              {0x81, 0x01, 0x00, 0x00, 0x00, 0x00}},
    {"Eps",                     1.0E-7L,                      {0x69, 0xe5, 0xd5, 0x94, 0xbf, 0x56}},
    {"Zero",                    0.0L,                         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"MinusZero",               -0.0L,                        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"Smallest",                0x1p-128L,                    {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"Largest",                 0x1.fffffffffep126L,          {0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}},
    {"MinusLargest",            -0x1.fffffffffep126L,         {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
    // Rounding: cut to 40 bits, up by one unit when the first bit cut off is 1.
    {"HalfUnitRoundsAway",      1.0L + 0x1p-40L,              {0x81, 0x01, 0x00, 0x00, 0x00, 0x00}},
    {"MinusHalfUnitRoundsAway", -(1.0L + 0x1p-40L),           {0x81, 0x01, 0x00, 0x00, 0x00, 0x80}},
    {"BelowHalfUnitCut",        1.0L + 0x1p-40L - 0x1p-63L,   {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"CarryIntoExponent",       2.0L - 0x1p-41L,              {0x82, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"MinusCarryIntoExponent",  -(2.0L - 0x1p-41L),           {0x82, 0x00, 0x00, 0x00, 0x00, 0x80}},
    // Underflow to 0 is judged on the rounded magnitude.
    {"BelowSmallestIsZero",     0x1p-129L,                    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"MinusBelowSmallestIsZero", -0x1p-129L,                  {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"ExactlyBelowSmallestIsZero", 0x1.fffffffffep-129L,      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"RoundsUpToSmallest",      0x1.ffffffffffp-129L,         {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"ExtendedDenormalIsZero",  std::numeric_limits<long double>::denorm_min(),
                                                              {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};
// clang-format on

class RNumberStore : public ::testing::TestWithParam<StoreCase>
{};

TEST_P(RNumberStore, GivesBytes)
{
    const StoreCase& c = GetParam();
    const RNUMBER Stored = c.Value;
    EXPECT_EQ(Stored.Bytes(), c.Bytes) << Describe(Stored);
    // Assignment is checked apart from construction, starting from an object that already holds a
    // value.
    RNUMBER Assigned;
    Assigned = c.Value;
    EXPECT_EQ(Assigned.Bytes(), c.Bytes) << Describe(Assigned);
}

INSTANTIATE_TEST_SUITE_P(, RNumberStore, ::testing::ValuesIn(StoreCases), TestRows::CaseName);

struct OutOfRangeCase
{
    const char* Name;
    long double Value;
    bool Overflow; // otherwise an invalid operation
};

// 2^127 would need the exponent byte 127 + 129 = 256, which does not fit. RoundsUpToTwoTo127 is
// below that limit, but its first cut-off bit is 1 and the carry runs through all the ones, so
// range is judged after rounding.
const OutOfRangeCase OutOfRangeCases[] = {
    {"TwoTo127", 0x1p127L, true},
    {"MinusTwoTo127", -0x1p127L, true},
    {"RoundsUpToTwoTo127", 0x1.ffffffffffp126L, true},
    {"Infinity", std::numeric_limits<long double>::infinity(), true},
    {"LargestExtended", std::numeric_limits<long double>::max(), true},
    {"NaN", std::numeric_limits<long double>::quiet_NaN(), false},
};

class RNumberOutOfRange : public ::testing::TestWithParam<OutOfRangeCase>
{};

TEST_P(RNumberOutOfRange, Throws)
{
    const OutOfRangeCase& c = GetParam();
    if (c.Overflow)
        EXPECT_THROW(RNUMBER{c.Value}, std::overflow_error);
    else
        EXPECT_THROW(RNUMBER{c.Value}, std::domain_error);
}

INSTANTIATE_TEST_SUITE_P(, RNumberOutOfRange, ::testing::ValuesIn(OutOfRangeCases),
                         TestRows::CaseName);

TEST(RNumber, IsZeroUnlessSet)
{
    static RNUMBER StaticArray[4];
    const RNUMBER Zero{};
    for (const RNUMBER& r : StaticArray)
        EXPECT_EQ(r.Bytes(), Zero.Bytes());
    // A const object without an initialiser compiles only if its class provides for default
    // initialisation, so this line guards that as well as the value.
    const RNUMBER Defaulted;
    EXPECT_EQ(Defaulted.Bytes(), RNUMBER::TBytes{});
    EXPECT_EQ(static_cast<long double>(Defaulted), 0.0L);
}

TEST(RNumber, ZeroExponentReadsAsPlusZero)
{
    // Fraction and sign bits are set on purpose: with exponent byte 0 they must all be ignored.
    const RNUMBER Junk = RNUMBER::FromBytes({0x00, 0x12, 0x34, 0x56, 0x78, 0xff});
    const long double Value = Junk;
    EXPECT_EQ(Value, 0.0L);
    // Minus zero compares equal to 0.0, so only the sign bit tells whether the 0xff in byte 5
    // leaked through.
    EXPECT_FALSE(std::signbit(Value));
}

// Every bit pattern with a non-zero exponent reads as its exact value and stores back unchanged.
TEST(RNumber, ReadsExactlyAndStoresBack)
{
    std::mt19937 Random(20240601);
    for (int i = 0; i < 20000; ++i) {
        RNUMBER::TBytes Bytes;
        for (auto& b : Bytes)
            b = static_cast<std::uint8_t>(Random());
        // Keeps the exponent byte in 1 to 255. With 0 the value would read as 0 and store back as
        // six zero bytes, not as the random ones.
        Bytes[0] = static_cast<std::uint8_t>(1 + Random() % 255);
        std::uint64_t Fraction = 0;
        for (int k = 5; k >= 1; --k)
            Fraction = (Fraction << 8) | Bytes[k];
        // Drops the sign, which the loop above brought in as bit 39; the implied leading 1 goes
        // there next.
        Fraction &= (std::uint64_t{1} << 39) - 1;
        // The exponent loses the bias of 129 and another 39 because the significand is an integer
        // here. Bytes 87 00 00 00 00 48 give 1.5625 * 2^39 scaled by 2^(135 - 129 - 39) = 2^-33,
        // which is 100.
        const long double Magnitude = std::ldexp(
            static_cast<long double>((std::uint64_t{1} << 39) | Fraction), Bytes[0] - 129 - 39);
        const long double Expected = (Bytes[5] & 0x80) ? -Magnitude : Magnitude;

        const RNUMBER r = RNUMBER::FromBytes(Bytes);
        ASSERT_EQ(static_cast<long double>(r), Expected) << Describe(r);
        ASSERT_EQ(RNUMBER(static_cast<long double>(r)).Bytes(), Bytes) << Describe(r);
    }
}

// Every 64-bit significand rounds as the independent reference does, ties and their
// neighbours included, across the whole range and beyond it.
TEST(RNumber, RoundsLikeTheReference)
{
    std::mt19937_64 Random(19640101);
    // Of 64 significand bits 40 are kept, so the low 24 decide the rounding: 0x800000 is exactly
    // half a unit, with its neighbours on both sides, and the outer entries are the extremes.
    const std::uint64_t LowBits[] = {0x000000, 0x000001, 0x7fffff, 0x800000, 0x800001, 0xffffff};
    for (int i = 0; i < 200000; ++i) {
        // The top bit is forced on so that the significand is normalised and the value lies
        // between 2^Exponent and 2^(Exponent + 1).
        std::uint64_t Significand = Random() | (std::uint64_t{1} << 63);
        if (i % 2 == 0) // the bits that decide the rounding, forced to the interesting cases
            Significand = (Significand & ~std::uint64_t{0xffffff}) | LowBits[i / 2 % 6];
        // Only odd i get here, so the low bits stay random and the carry happens when bit 23 is
        // set.
        if (i % 64 == 1) // all ones above: rounding up carries into the exponent
            Significand |= ~std::uint64_t{0xffffff};
        // Runs from -140 to 139, past both ends of the storable range of -128 to 126.
        const int Exponent = static_cast<int>(Random() % 280) - 140;
        long double Value = std::ldexp(static_cast<long double>(Significand), Exponent - 63);
        if (Random() % 2)
            Value = -Value;

        // The range limits are applied to the rounded reference below, not to Value, because
        // rounding can carry a value across either limit.
        long double Expected = NearestValue(Value);
        if (std::fabs(Expected) >= 0x1p127L) {
            ASSERT_THROW(RNUMBER::Rounded(Value), std::overflow_error) << std::hexfloat << Value;
            continue;
        }
        if (std::fabs(Expected) < 0x1p-128L)
            Expected = 0.0L;
        // Rounded and the constructor must agree with the reference separately, so neither can
        // drift from the other.
        ASSERT_EQ(RNUMBER::Rounded(Value), Expected) << std::hexfloat << Value;
        ASSERT_EQ(static_cast<long double>(RNUMBER(Value)), Expected) << std::hexfloat << Value;
    }
}

} // namespace

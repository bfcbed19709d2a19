#include "bezmath/ExtendedModel.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace BezMath {

namespace {

// GCC and Clang have 128-bit integers on every 64-bit target; __extension__ keeps -Wpedantic quiet.
__extension__ typedef unsigned __int128 TWide; // NOLINT(modernize-use-using)

// Position of the highest set bit of a non-zero value.
int TopBit(TWide x)
{
    const auto High = static_cast<std::uint64_t>(x >> 64);
    if (High)
        return 127 - std::countl_zero(High);
    return 63 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// The 64 bits of x from bit Low up, rounded to nearest, ties to even, by the bits below Low
// and Sticky (something non-zero below all of x). Carry: the rounding reached 2^64, and the
// result is 2^63 (the caller adds one to the exponent).
std::uint64_t RoundedBits(TWide x, int Low, bool Sticky, bool& Carry)
{
    Carry = false;
    if (Low <= 0)
        return static_cast<std::uint64_t>(x << -Low); // exact: Sticky is then false
    const auto Kept = static_cast<std::uint64_t>(x >> Low);
    const TWide Cut = x & ((TWide{1} << Low) - 1);
    const TWide Half = TWide{1} << (Low - 1);
    const bool Up = Cut > Half || (Cut == Half && (Sticky || (Kept & 1)));
    if (!Up)
        return Kept;
    if (Kept == std::numeric_limits<std::uint64_t>::max()) {
        Carry = true;
        return std::uint64_t{1} << 63;
    }
    return Kept + 1;
}

} // namespace

TExtendedModel::TExtendedModel(RNUMBER Value)
{
    const RNUMBER::TBytes b = Value.Bytes();
    if (b[0] == 0)
        return;
    std::uint64_t Fraction = 0;
    for (int k = 5; k >= 1; --k)
        Fraction = (Fraction << 8) | b[k];
    Fraction &= (std::uint64_t{1} << 39) - 1;
    FSignificand = (Fraction | std::uint64_t{1} << 39) << 24;
    FExponent = b[0] - 129;
    FNegative = (b[5] & 0x80) != 0;
}

TExtendedModel::TExtendedModel(int Value)
{
    if (Value == 0)
        return;
    FNegative = Value < 0;
    const std::uint64_t Magnitude =
        FNegative ? 0 - static_cast<std::uint64_t>(Value) : static_cast<std::uint64_t>(Value);
    const int Top = 63 - std::countl_zero(Magnitude);
    FSignificand = Magnitude << (63 - Top);
    FExponent = Top;
}

TExtendedModel::TExtendedModel(double Value)
{
    const auto Bits = std::bit_cast<std::uint64_t>(Value);
    FNegative = (Bits >> 63) != 0;
    const int Field = static_cast<int>((Bits >> 52) & 0x7ff);
    std::uint64_t Significand = Bits & ((std::uint64_t{1} << 52) - 1);
    int Exponent = Field - 1023;
    if (Field != 0)
        Significand |= std::uint64_t{1} << 52;
    else
        Exponent = -1022; // subnormal, or zero
    if (Significand == 0)
        return;
    const int Top = 63 - std::countl_zero(Significand);
    FSignificand = Significand << (63 - Top);
    FExponent = Exponent - (52 - Top);
}

TExtendedModel TExtendedModel::FromLongDouble(long double Value)
{
    if (Value == 0.0L)
        return {0, 0, std::signbit(Value)};
    int Exponent;
    const long double Fraction = std::frexp(std::fabs(Value), &Exponent); // [0.5, 1)
    // 2^63 <= Scaled < 2^64; rint rounds to nearest, ties to even, in the default mode.
    const long double Scaled = std::rint(std::ldexp(Fraction, 64));
    if (Scaled == 0x1p64L)
        return {std::uint64_t{1} << 63, Exponent, Value < 0};
    return {static_cast<std::uint64_t>(Scaled), Exponent - 1, Value < 0};
}

long double TExtendedModel::ToLongDouble() const
{
    const long double Magnitude =
        std::ldexp(static_cast<long double>(FSignificand), FExponent - 63);
    return FNegative ? -Magnitude : Magnitude;
}

RNUMBER TExtendedModel::Stored() const
{
    RNUMBER Result;
    if (FSignificand == 0)
        return Result;
    // 40 bits, ties away from zero: half a unit of the 40th bit added, the rest cut off.
    std::uint64_t Forty = ((FSignificand >> 23) + 1) >> 1;
    int Exponent = FExponent;
    if (Forty >> 40) {
        Forty >>= 1;
        ++Exponent;
    }
    if (Exponent < -128)
        return Result;
    if (Exponent >= 127)
        throw std::overflow_error("RNUMBER: floating-point overflow");
    Result.SetPacked(static_cast<std::uint64_t>(Exponent + 129) |
                     ((Forty & ((std::uint64_t{1} << 39) - 1)) << 8) |
                     (static_cast<std::uint64_t>(FNegative) << 47));
    return Result;
}

double TExtendedModel::StoredDouble() const
{
    const RNUMBER Value = Stored();
    const TExtendedModel Exact(Value);
    if (Exact.FSignificand == 0)
        return 0.0;
    const double Magnitude =
        std::ldexp(static_cast<double>(Exact.FSignificand >> 24), Exact.FExponent - 39);
    return Exact.FNegative ? -Magnitude : Magnitude;
}

int TExtendedModel::Compare(const TExtendedModel& a, const TExtendedModel& b)
{
    if (a.FSignificand == 0 && b.FSignificand == 0)
        return 0;
    const int SignA = a.FSignificand == 0 ? 0 : a.FNegative ? -1 : 1;
    const int SignB = b.FSignificand == 0 ? 0 : b.FNegative ? -1 : 1;
    if (SignA != SignB)
        return SignA < SignB ? -1 : 1;
    // Same sign, both non-zero: compare the magnitudes.
    int Magnitude = 0;
    if (a.FExponent != b.FExponent)
        Magnitude = a.FExponent < b.FExponent ? -1 : 1;
    else if (a.FSignificand != b.FSignificand)
        Magnitude = a.FSignificand < b.FSignificand ? -1 : 1;
    return SignA < 0 ? -Magnitude : Magnitude;
}

TExtendedModel TExtendedModel::Sum(const TExtendedModel& a, const TExtendedModel& b, bool BNegative)
{
    if (b.FSignificand == 0) {
        if (a.FSignificand != 0)
            return a;
        // -0 + -0 is -0; every other sum of zeros is +0.
        return {0, 0, a.FNegative && BNegative};
    }
    if (a.FSignificand == 0)
        return {b.FSignificand, b.FExponent, BNegative};
    // Big is the larger magnitude. Both significands go to bits 62..125 of a 128-bit word; the
    // smaller one is shifted right by the difference of the exponents, the bits it loses kept
    // as a sticky bit at the bottom. Below the 64 bits of the result there remain at least 60
    // bits (a difference of one cancels at most one leading bit without losing any bit), so the
    // sticky bit rounds the result as the exact value would.
    const bool SwapOrder = a.FExponent < b.FExponent ||
                           (a.FExponent == b.FExponent && a.FSignificand < b.FSignificand);
    const TExtendedModel& Big = SwapOrder ? b : a;
    const TExtendedModel& Small = SwapOrder ? a : b;
    const bool BigNegative = SwapOrder ? BNegative : a.FNegative;
    const bool SmallNegative = SwapOrder ? a.FNegative : BNegative;
    const int Shift = Big.FExponent - Small.FExponent;
    const TWide BigBits = TWide{Big.FSignificand} << 62;
    TWide SmallBits = 0;
    bool Sticky = false;
    if (Shift < 126) {
        const TWide Full = TWide{Small.FSignificand} << 62;
        SmallBits = Full >> Shift;
        Sticky = (SmallBits << Shift) != Full;
    } else {
        Sticky = true;
    }
    TWide Total;
    if (BigNegative == SmallNegative) {
        Total = BigBits + SmallBits;
    } else {
        // The lost bits make the difference a little smaller: one unit below, then sticky.
        Total = BigBits - SmallBits - (Sticky ? 1 : 0);
        if (Total == 0 && !Sticky) // exact cancellation is +0 when rounding to nearest
            return {0, 0, false};
    }
    // The value is Total * 2^(Big.FExponent - 125) (plus a sticky fraction of a unit).
    const int Top = TopBit(Total);
    bool Carry;
    const std::uint64_t Significand = RoundedBits(Total, Top - 63, Sticky, Carry);
    return {Significand, Big.FExponent + (Top - 125) + (Carry ? 1 : 0), BigNegative};
}

TExtendedModel operator*(const TExtendedModel& a, const TExtendedModel& b)
{
    const bool Negative = a.FNegative != b.FNegative;
    if (a.FSignificand == 0 || b.FSignificand == 0)
        return {0, 0, Negative};
    const TWide Product = TWide{a.FSignificand} * b.FSignificand; // 2^126 <= Product < 2^128
    const int Top = TopBit(Product);
    bool Carry;
    const std::uint64_t Significand = RoundedBits(Product, Top - 63, false, Carry);
    return {Significand, a.FExponent + b.FExponent + (Top - 126) + (Carry ? 1 : 0), Negative};
}

TExtendedModel operator/(const TExtendedModel& a, const TExtendedModel& b)
{
    const bool Negative = a.FNegative != b.FNegative;
    if (a.FSignificand == 0)
        return {0, 0, Negative};
    // b is not 0: the unit never divides by zero. 65 quotient bits and the remainder's sticky
    // bit: 2^64 a / b lies in (2^63, 2^65); below 2^64 one more bit comes from the remainder.
    const TWide Numerator = TWide{a.FSignificand} << 64;
    TWide Quotient = Numerator / b.FSignificand;
    TWide Remainder = Numerator % b.FSignificand;
    int Exponent = a.FExponent - b.FExponent;
    if (Quotient >> 64 == 0) {
        Remainder <<= 1;
        Quotient <<= 1;
        if (Remainder >= b.FSignificand) {
            Remainder -= b.FSignificand;
            Quotient |= 1;
        }
        --Exponent;
    }
    // Quotient has 65 bits: 2^64 <= Quotient < 2^65, the value Quotient * 2^(Exponent - 64).
    bool Carry;
    const std::uint64_t Significand = RoundedBits(Quotient, 1, Remainder != 0, Carry);
    return {Significand, Exponent + (Carry ? 1 : 0), Negative};
}

} // namespace BezMath

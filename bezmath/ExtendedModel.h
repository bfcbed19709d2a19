// The x87 extended arithmetic of the exact curve path, in integers: for processors whose long
// double is not the x87 80-bit format (arm64 and riscv64 have IEEE quadruple precision), so that
// they store the same RNUMBERs as x86.
//
// A value is a 64-bit significand with its leading bit set (or 0) times a power of two. Each of
// +, -, * and / gives the exact result rounded once to 64 significant bits, to nearest, ties to
// even, as the x87 does at its default precision; zeros are signed as IEEE arithmetic signs
// them. The exponent is an int: the curve's values stay far inside the x87 exponent range
// (docs/exact-curve.md), so neither overflow nor gradual underflow is modelled, and no operand
// is ever infinite or NaN (those come only out of expl, straight into a store).
//
// Only the unit itself, its tests and its benchmark include this.
#pragma once

#include "bezmath/BezMath.h"

#include <bit>
#include <cstdint>

namespace BezMath {

class TExtendedModel
{
public:
    constexpr TExtendedModel() = default;
    explicit TExtendedModel(RNUMBER Value);
    explicit TExtendedModel(int Value);
    // Exact: every double has at most 53 significant bits. Not for infinities or NaNs.
    explicit TExtendedModel(double Value);

    // Rounded to 64 bits, to nearest, ties to even; a long double of this format's precision
    // or less is taken exactly. Not for infinities or NaNs.
    static TExtendedModel FromLongDouble(long double Value);
    // Exact where long double has at least 64 significant bits.
    long double ToLongDouble() const;

    // The store into an RNUMBER: 40 bits, ties away from zero, the range rule of RNUMBER.
    RNUMBER Stored() const;
    // The stored value as a double (every RNUMBER value is one); throws as the store does.
    double StoredDouble() const;

    bool IsZero() const { return FSignificand == 0; }
    bool Negative() const { return FNegative; }

    friend TExtendedModel operator+(const TExtendedModel& a, const TExtendedModel& b)
    {
        return Sum(a, b, b.FNegative);
    }
    friend TExtendedModel operator-(const TExtendedModel& a, const TExtendedModel& b)
    {
        return Sum(a, b, !b.FNegative);
    }
    friend TExtendedModel operator*(const TExtendedModel& a, const TExtendedModel& b);
    friend TExtendedModel operator/(const TExtendedModel& a, const TExtendedModel& b);
    friend TExtendedModel operator-(TExtendedModel a)
    {
        a.FNegative = !a.FNegative;
        return a;
    }
    friend TExtendedModel Abs(TExtendedModel a)
    {
        a.FNegative = false;
        return a;
    }

    // Negative, zero or positive as a < b, a == b (either zero equals the other), a > b.
    static int Compare(const TExtendedModel& a, const TExtendedModel& b);
    friend bool operator<(const TExtendedModel& a, const TExtendedModel& b)
    {
        return Compare(a, b) < 0;
    }
    friend bool operator<=(const TExtendedModel& a, const TExtendedModel& b)
    {
        return Compare(a, b) <= 0;
    }
    friend bool operator==(const TExtendedModel& a, const TExtendedModel& b)
    {
        return Compare(a, b) == 0;
    }

private:
    constexpr TExtendedModel(std::uint64_t Significand, int Exponent, bool Negative)
        : FSignificand(Significand), FExponent(Exponent), FNegative(Negative)
    {}

    // a + b with b's sign taken as BNegative.
    static TExtendedModel Sum(const TExtendedModel& a, const TExtendedModel& b, bool BNegative);

    // The value is FSignificand * 2^(FExponent - 63): FExponent is the power of two of the
    // leading bit.
    std::uint64_t FSignificand = 0;
    int FExponent = 0;
    bool FNegative = false;
};

} // namespace BezMath

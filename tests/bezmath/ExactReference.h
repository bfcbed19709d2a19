// An exact model of the curve evaluation, for the tests: every value is a dyadic rational held
// in big integers, and each rounding is applied where the unit's rules put it, from the rules
// alone (neither RNUMBER's own rounding nor the FPU's arithmetic is used):
//   - an operation inside an expression is rounded to 64 significant bits, to nearest, ties to
//     even, as the x87 extended format does;
//   - a store into an RNUMBER rounds to 40 significant bits, to nearest, ties away from zero,
//     and a magnitude below 2^-128 becomes 0.
// The one primitive taken from the C library is the extended logarithm and exponential of pow.
#pragma once

#include "bezmath/BezMath.h"

#include <gmpxx.h>

#include <cstdint>
#include <span>
#include <vector>

namespace ExactReference {

// Mantissa * 2^Exponent.
struct TDyadic
{
    mpz_class Mantissa;
    long Exponent = 0;
};

TDyadic FromInteger(long Value);
// The value the six bytes stand for, read from the layout (exponent byte, fraction, sign).
TDyadic FromRNumber(const RNUMBER& Value);
// The six bytes of a value that already fits: 40 significant bits, magnitude 2^-128..2^127.
RNUMBER::TBytes ToBytes(const TDyadic& Value);

TDyadic Multiply(const TDyadic& a, const TDyadic& b);
TDyadic Add(const TDyadic& a, const TDyadic& b);
TDyadic Negate(TDyadic a);
// Negative, zero or positive as a < b, a = b, a > b.
int Compare(const TDyadic& a, const TDyadic& b);

// One extended operation: the exact value rounded to 64 bits, ties to even.
TDyadic Extended(const TDyadic& Exact);
// The extended quotient a / b (b not 0), rounded once from the exact quotient.
TDyadic ExtendedQuotient(const TDyadic& a, const TDyadic& b);
// A store into an RNUMBER: 40 bits, ties away from zero, below 2^-128 to 0.
TDyadic Stored(const TDyadic& Value);

// n! as the unit defines it: the table for 0..13 holds the exact values, which the rounded
// product loop gives as well, so one loop serves every n.
TDyadic Factorial(int n);
// Entries 0..n: n! / (k! (n - k)!), the product and the quotient in extended, then stored.
std::vector<TDyadic> Coefficients(int n);

struct TExactPoint
{
    RNUMBER::TBytes X;
    RNUMBER::TBytes Y;
};

// The curve points BezierCurve writes for these arguments (none when it rejects the count).
std::vector<TExactPoint> Curve(std::span<const TRealPoint> Ctrl, int Count, int Smoothness);

} // namespace ExactReference

// Helpers of the Bézier unit. Only BezMath.cpp and the unit's tests include this header.
#pragma once

#include "bezmath/BezMath.h"

#include <array>
#include <cstdint>

namespace BezMath {

// The comparison tolerance 1E-7, held as the nearest RNUMBER (9.999999999994822E-08); spelt as
// bytes so that it is a constant, ready before any dynamic initialisation.
inline constexpr RNUMBER Eps = RNUMBER::FromBytes({0x69, 0xe5, 0xd5, 0x94, 0xbf, 0x56});

// Room for the coefficients of the highest degree, 29 (30 control points), plus one.
inline constexpr int MaxCoefficients = 31;

// abs(x) <= tol, compared in extended.
bool IsZeroTol(RNUMBER x, RNUMBER tol);
// x <= y + tol + tol * abs(y): an absolute plus a relative tolerance, the bound formed in
// extended in that order (tol * abs(y), then + tol, then + y).
bool LessOrEqualTol(RNUMBER x, RNUMBER y, RNUMBER tol);
RNUMBER IntToRNumber(int16_t i);
bool IsZero(RNUMBER x);
bool LessOrEqual(RNUMBER x, RNUMBER y);

// y^n as exp(n * ln(y)), for any real n. For y < 0 the program ends through the fatal error
// handler (see SetFatalErrorHandler), even where the power would be defined. pow(0, n) is 0 for
// n > 0 and 1 for n == 0; for n < 0 it throws std::overflow_error like any other store of an
// infinite magnitude.
RNUMBER pow(RNUMBER y, RNUMBER n);

// 0 when IsZero(x), else 1 / x: never divides by zero.
RNUMBER Reciprocal(RNUMBER x);

// n!: exact from a table for 0..13, otherwise a product loop rounded at every step (so a
// negative n gives 1 and 19! onwards carry the rounding of each step).
RNUMBER Factorial(int16_t n);

// Entries 0..n hold n! / (k! (n - k)!), the quotient of extended values rounded once; the rest
// stay 0. Exact up to n = 18.
std::array<RNUMBER, MaxCoefficients> BinomialCoefficients(int16_t n);

} // namespace BezMath

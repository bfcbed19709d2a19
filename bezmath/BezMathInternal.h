// Helpers of the Bézier unit. Only the unit itself, its tests and its benchmark include this.
#pragma once

#include "bezmath/BezMath.h"

#include <array>
#include <cstdint>
#include <span>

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

// y^n as exp(n * ln(y)), for any real n, ln and exp those of the C library in extended
// precision (logl and expl; off x86 their results rounded to 64 bits). For y < 0 the program ends
// through the fatal error handler (see SetFatalErrorHandler), even where the power would be
// defined. pow(0, n) is 0 for n > 0 and 1 for n == 0; for n < 0 it throws std::overflow_error like
// any other store of an infinite magnitude.
RNUMBER pow(RNUMBER y, RNUMBER n);

// 0 when IsZero(x), else 1 / x: never divides by zero.
RNUMBER Reciprocal(RNUMBER x);

// n!: exact from a table for 0..13, otherwise a product loop rounded at every step (so a
// negative n gives 1 and 19! onwards carry the rounding of each step).
RNUMBER Factorial(int16_t n);

// Entries 0..n hold n! / (k! (n - k)!), the quotient of extended values rounded once; the rest
// stay 0. Exact up to n = 18.
std::array<RNUMBER, MaxCoefficients> BinomialCoefficients(int16_t n);

// The arithmetic of the exact scheme: the x87's extended long double, or the integer model of its
// operations (bezmath/ExtendedModel.h), which gives the same bits. The model is what processors
// without an x87 use; on x86 both are built, and the tests hold the model to the x87.
enum class TArithmetic { X87, Model };

#if BEZMATH_X87
inline constexpr TArithmetic NativeArithmetic = TArithmetic::X87;
#else
inline constexpr TArithmetic NativeArithmetic = TArithmetic::Model;
#endif
// True when Arithmetic can run here; where it cannot (X87 off x86), the model runs instead.
constexpr bool Available(TArithmetic Arithmetic)
{
    return BEZMATH_X87 || Arithmetic == TArithmetic::Model;
}

// The two evaluators behind BezierCurve, same arguments and result, bit for bit the same points.
//
// The exact one runs every operation of the scheme in extended and rounds every store; it is the
// reference the filtered one is held to.
bool ExactBezierCurve(std::span<const TRealPoint> Ctrl, int16_t Count, int16_t Smoothness,
                      std::span<TRealPoint> Curve, TArithmetic Arithmetic = NativeArithmetic);

// The filtered Horner kernels: plain C++ on every processor, SSE2 and AVX2 on x86.
enum class TSimd { Portable, Sse2, Avx2 };

// The filtered evaluator's choices. The margins are half-widths of the error intervals, per
// unit of the magnitudes docs/exact-curve.md names; the defaults are the proven ones, and only
// tests set others (a margin too small gives wrong bits).
struct TFilterSettings
{
#if BEZMATH_X87
    TSimd Simd = TSimd::Sse2;
#else
    TSimd Simd = TSimd::Portable;
#endif
    TArithmetic Arithmetic = NativeArithmetic; // of every step redone exactly
    double HornerMargin = 0x1p-51;             // times |s * Sum| + |coefficient * P|
    double WeightMargin = 0x1p-47;             // times the power
    double ProductMargin = 0x1p-51;            // times |Sum * w|
};

// True when the processor runs AVX2 (never off x86).
bool Avx2Supported();
// True when the kernel runs on this processor; a kernel that does not runs the portable one.
bool Available(TSimd Simd);
// AVX2 where the processor has it, SSE2 on other x86 processors, the portable kernel elsewhere;
// Forced ("sse2" or "portable", else ignored) asks for another one the processor has.
TFilterSettings FilterSettingsFor(const char* Forced);
// FilterSettingsFor the environment variable CURVATRIX_SIMD, decided once per process.
TFilterSettings DefaultFilterSettings();

// The Horner steps in double, several points side by side, each result accepted only where its
// error interval decides the stored value; every undecided step, weight or product is redone
// exactly. Falls back to ExactBezierCurve where a stored value could leave the RNUMBER range.
//
// When FromLibrary is given (one entry per point written), entry j is set to 1 where point j's
// weight came from pow, that is from the C library's logl and expl, and to 0 where the double
// power decided it: only the former can differ between processors (docs/exact-curve.md).
bool FilteredBezierCurve(std::span<const TRealPoint> Ctrl, int16_t Count, int16_t Smoothness,
                         std::span<TRealPoint> Curve, const TFilterSettings& Settings,
                         std::span<std::uint8_t> FromLibrary = {});

// One Horner step of the exact scheme, Sum := s * Sum + Weighted with the sum stored, in the
// given arithmetic: for the kernels' tests, whose weighted points are doubles.
double ExactHornerStep(double s, double Sum, double Weighted, TArithmetic Arithmetic);

} // namespace BezMath

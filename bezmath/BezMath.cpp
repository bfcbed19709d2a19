#include "bezmath/BezMath.h"
#include "bezmath/BezMathInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

void RNUMBER::OutOfRange(long double Value)
{
    if (std::isnan(Value))
        throw std::domain_error("RNUMBER: invalid floating-point operation");
    throw std::overflow_error("RNUMBER: floating-point overflow");
}

namespace {

TFatalErrorHandler FatalErrorHandler = nullptr;

[[noreturn]] void FatalError(const char* Msg)
{
    if (FatalErrorHandler)
        FatalErrorHandler(Msg);
    else
        std::fprintf(stderr, "%s\n", Msg);
    std::exit(1);
}

} // namespace

void SetFatalErrorHandler(TFatalErrorHandler Handler)
{
    FatalErrorHandler = Handler;
}

namespace BezMath {

bool IsZeroTol(RNUMBER x, RNUMBER tol)
{
    return std::fabs(static_cast<long double>(x)) <= tol;
}

bool LessOrEqualTol(RNUMBER x, RNUMBER y, RNUMBER tol)
{
    // The bound stays in extended; the order of the additions is part of the result.
    long double Bound = tol * std::fabs(static_cast<long double>(y));
    Bound = Bound + tol;
    Bound = Bound + y;
    return x <= Bound;
}

RNUMBER IntToRNumber(int16_t i)
{
    return static_cast<long double>(i);
}

bool IsZero(RNUMBER x)
{
    return IsZeroTol(x, Eps);
}

bool LessOrEqual(RNUMBER x, RNUMBER y)
{
    return LessOrEqualTol(x, y, Eps);
}

RNUMBER pow(RNUMBER y, RNUMBER n)
{
    if (y < 0.0L)
        FatalError("Memory Error: in function pow(y,n: RNUMBER) : RNUMBER;");
    // ln(0) is not taken: the limits of y^n instead, an infinite one failing on the store.
    if (y == 0.0L) {
        if (n == 0.0L)
            return 1.0L;
        return n > 0.0L ? 0.0L : std::numeric_limits<long double>::infinity();
    }
    return expl(n * logl(y));
}

RNUMBER Reciprocal(RNUMBER x)
{
    if (IsZero(x))
        return 0.0L;
    return 1.0L / x;
}

RNUMBER Factorial(int16_t n)
{
    static constexpr long double Table[] = {
        1.0L,    1.0L,     2.0L,      6.0L,       24.0L,       120.0L,       720.0L,
        5040.0L, 40320.0L, 362880.0L, 3628800.0L, 39916800.0L, 479001600.0L, 6227020800.0L};
    if (n >= 0 && n <= 13)
        return Table[n];
    RNUMBER r = 1.0L;
    for (int i = 1; i <= n; ++i)
        r = r * static_cast<long double>(i);
    return r;
}

std::array<RNUMBER, MaxCoefficients> BinomialCoefficients(int16_t n)
{
    std::array<RNUMBER, MaxCoefficients> Coefficient{};
    const RNUMBER FactorialN = Factorial(n);
    for (int16_t k = 0; k <= n && k < MaxCoefficients; ++k)
        Coefficient[k] = FactorialN / (static_cast<long double>(Factorial(k)) *
                                       Factorial(static_cast<int16_t>(n - k)));
    return Coefficient;
}

} // namespace BezMath

bool BezierCurve(std::span<const TRealPoint> Ctrl, int16_t Count, int16_t Smoothness,
                 std::span<TRealPoint> Curve)
{
    using namespace BezMath;

    if (Count > 30 || Count < 3 || static_cast<std::size_t>(Count) > Ctrl.size())
        return false;
    if (Smoothness <= 0)
        return true;

    // Every RNUMBER below is a stored value and is rounded on assignment; the right-hand sides
    // are evaluated in extended.
    const int16_t n = static_cast<int16_t>(Count - 1);
    const RNUMBER Degree = IntToRNumber(n);
    const RNUMBER Step = Reciprocal(IntToRNumber(static_cast<int16_t>(Smoothness - 1)));
    const std::array<RNUMBER, MaxCoefficients> Coefficient = BinomialCoefficients(n);

    const std::size_t Points = std::min(static_cast<std::size_t>(Smoothness), Curve.size());
    for (std::size_t j = 0; j < Points; ++j) {
        // The parameter is this product, not j / (Smoothness - 1): the last one may fall short
        // of 1 by 2^-40.
        const RNUMBER t = Step * static_cast<long double>(j);
        RNUMBER s;
        RNUMBER w;
        RNUMBER Sx;
        RNUMBER Sy;
        if (LessOrEqual(t, 0.5L)) {
            // Horner in s = t / (1 - t) from the last control point down.
            s = 1.0L - t;
            w = BezMath::pow(s, Degree);
            s = t / s;
            Sx = Ctrl[n].X;
            Sy = Ctrl[n].Y;
            for (int k = n - 1; k >= 0; --k) {
                Sx = s * Sx + Coefficient[k] * Ctrl[k].X;
                Sy = s * Sy + Coefficient[k] * Ctrl[k].Y;
            }
        } else {
            // Horner in s = (1 - t) / t from the first control point up; 1 - t stays extended.
            w = BezMath::pow(t, Degree);
            s = (1.0L - t) / t;
            Sx = Ctrl[0].X;
            Sy = Ctrl[0].Y;
            for (int k = 1; k <= n; ++k) {
                Sx = s * Sx + Coefficient[k] * Ctrl[k].X;
                Sy = s * Sy + Coefficient[k] * Ctrl[k].Y;
            }
        }
        Curve[j].X = Sx * w;
        Curve[j].Y = Sy * w;
    }
    return true;
}

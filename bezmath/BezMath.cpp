#include "bezmath/BezMath.h"
#include "bezmath/BezMathInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

long double RNUMBER::OutOfRange(long double Value, long double Magnitude)
{
    if (Magnitude < 0x1p-128L)
        return 0.0L;
    if (std::isnan(Value))
        throw std::domain_error("RNUMBER: invalid floating-point operation");
    throw std::overflow_error("RNUMBER: floating-point overflow");
}

namespace {

// An RNUMBER working variable kept in the FPU rather than in six bytes: assigning rounds exactly
// as storing into an RNUMBER does, reading gives back the stored value. For the loops that store
// into the same variable at every step, where packing and unpacking the bytes would dominate.
// Any RNUMBER value is exact in a double, which keeps spills small.
class TRNumberRegister
{
public:
    TRNumberRegister& operator=(long double Value)
    {
        FValue = static_cast<double>(RNUMBER::Rounded(Value));
        return *this;
    }
    operator long double() const { return FValue; }

private:
    double FValue = 0.0;
};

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
    TRNumberRegister r;
    r = 1.0L;
    for (int i = 1; i <= n; ++i)
        r = r * static_cast<long double>(i);
    return static_cast<long double>(r);
}

std::array<RNUMBER, MaxCoefficients> BinomialCoefficients(int16_t n)
{
    std::array<RNUMBER, MaxCoefficients> Coefficient{};
    if (n < 0 || n >= MaxCoefficients)
        return Coefficient;
    // k! for k = 0..n, each as Factorial gives it; n! is the last.
    std::array<RNUMBER, MaxCoefficients> Factorials;
    for (int16_t k = 0; k <= n; ++k)
        Factorials[k] = Factorial(k);
    for (int k = 0; k <= n; ++k)
        Coefficient[k] =
            Factorials[n] / (static_cast<long double>(Factorials[k]) * Factorials[n - k]);
    return Coefficient;
}

} // namespace BezMath

namespace {

// Curve points evaluated side by side. Every Horner step of a point waits for the rounding of its
// previous sum, a chain of dependent extended operations; the chains of different points are
// independent, so running a few together keeps the FPU busy. The arithmetic of each point is
// unchanged.
constexpr int Lanes = 4;

// The stored values of one curve point in progress.
struct TPointInProgress
{
    TRNumberRegister s;
    RNUMBER w;
    TRNumberRegister Sx;
    TRNumberRegister Sy;
    bool FromLast; // first form: Horner from the last control point down
};

} // namespace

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
    const int n = Count - 1;
    const RNUMBER Degree = IntToRNumber(static_cast<int16_t>(n));
    const RNUMBER Step = Reciprocal(IntToRNumber(static_cast<int16_t>(Smoothness - 1)));
    const std::array<RNUMBER, MaxCoefficients> Coefficient =
        BinomialCoefficients(static_cast<int16_t>(n));

    // coefficient[k] * Ctrl[k] is the same extended product for every curve point: formed once.
    // It stays in extended, exactly as inside each update.
    long double WeightedX[MaxCoefficients];
    long double WeightedY[MaxCoefficients];
    for (int k = 0; k <= n; ++k) {
        WeightedX[k] = Coefficient[k] * Ctrl[k].X;
        WeightedY[k] = Coefficient[k] * Ctrl[k].Y;
    }

    const int Points =
        static_cast<int>(std::min(static_cast<std::size_t>(Smoothness), Curve.size()));
    for (int First = 0; First < Points; First += Lanes) {
        TPointInProgress P[Lanes];
        for (int l = 0; l < Lanes; ++l) {
            // Lanes past the end repeat the last point and are not written.
            const int j = std::min(First + l, Points - 1);
            // The parameter is this product, not j / (Smoothness - 1): the last one may fall
            // short of 1 by 2^-40.
            const RNUMBER t = Step * static_cast<long double>(j);
            TPointInProgress& p = P[l];
            RNUMBER s;
            p.FromLast = LessOrEqual(t, 0.5L);
            if (p.FromLast) {
                // s = t / (1 - t), Horner from the last control point down.
                s = 1.0L - t;
                p.w = BezMath::pow(s, Degree);
                s = t / s;
                p.Sx = Ctrl[n].X;
                p.Sy = Ctrl[n].Y;
            } else {
                // s = (1 - t) / t, the difference kept in extended; Horner from the first up.
                p.w = BezMath::pow(t, Degree);
                s = (1.0L - t) / t;
                p.Sx = Ctrl[0].X;
                p.Sy = Ctrl[0].Y;
            }
            p.s = s;
        }
        for (int i = 0; i < n; ++i) {
            for (TPointInProgress& p : P) {
                const int k = p.FromLast ? n - 1 - i : i + 1;
                p.Sx = p.s * p.Sx + WeightedX[k];
                p.Sy = p.s * p.Sy + WeightedY[k];
            }
        }
        for (int l = 0; l < Lanes && First + l < Points; ++l) {
            Curve[First + l].X = P[l].Sx * P[l].w;
            Curve[First + l].Y = P[l].Sy * P[l].w;
        }
    }
    return true;
}

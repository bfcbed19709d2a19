#include "bezmath/BezMath.h"
#include "bezmath/BezMathInternal.h"

#include "bezmath/BezMathFilter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    // k! for k = 0..n, each as Factorial gives it; n! is the last. Factorial's loop for k
    // passes through (k - 1)! as Factorial gives it (from the table's 13! on, the loop's value
    // too), so one more rounded product continues it.
    std::array<RNUMBER, MaxCoefficients> Factorials;
    for (int16_t k = 0; k <= n; ++k) {
        if (k <= 14)
            Factorials[k] = Factorial(k);
        else
            Factorials[k] = Factorials[k - 1] * static_cast<long double>(k);
    }
    for (int k = 0; k <= n; ++k)
        Coefficient[k] =
            Factorials[n] / (static_cast<long double>(Factorials[k]) * Factorials[n - k]);
    return Coefficient;
}

} // namespace BezMath

namespace {

using namespace BezMath;

// The stored values of one curve point before its Horner scheme: the ratio s, the base of its
// power (1 - t in the first form, t in the second) and which end the scheme starts from.
struct TParameter
{
    RNUMBER s;
    RNUMBER Base;
    bool FromLast; // first form: Horner from the last control point down
};

TParameter Parameter(RNUMBER Step, int j)
{
    // The parameter is this product, not j / (Smoothness - 1): the last one may fall short of 1
    // by 2^-40.
    const RNUMBER t = Step * static_cast<long double>(j);
    TParameter p;
    p.FromLast = LessOrEqual(t, 0.5L);
    if (p.FromLast) {
        // s = t / (1 - t), the difference stored first.
        p.Base = 1.0L - t;
        p.s = t / p.Base;
    } else {
        // s = (1 - t) / t, the difference kept in extended.
        p.Base = t;
        p.s = (1.0L - t) / t;
    }
    return p;
}

// What both evaluators share, formed once per call.
struct TCurveSetup
{
    int n = 0;
    RNUMBER Degree;
    RNUMBER Step;
    int Points = 0;
    std::array<RNUMBER, MaxCoefficients> Coefficient;
    // coefficient[k] * Ctrl[k], the same extended product for every curve point. It stays in
    // extended, exactly as inside each update.
    long double WeightedX[MaxCoefficients];
    long double WeightedY[MaxCoefficients];
};

// False when Count is rejected.
bool SetUp(std::span<const TRealPoint> Ctrl, int16_t Count, int16_t Smoothness,
           std::span<TRealPoint> Curve, TCurveSetup& Setup)
{
    if (Count > 30 || Count < 3 || static_cast<std::size_t>(Count) > Ctrl.size())
        return false;
    Setup.Points =
        Smoothness <= 0
            ? 0
            : static_cast<int>(std::min(static_cast<std::size_t>(Smoothness), Curve.size()));
    if (Setup.Points == 0)
        return true;
    // Every RNUMBER below is a stored value and is rounded on assignment; the right-hand sides
    // are evaluated in extended.
    Setup.n = Count - 1;
    Setup.Degree = IntToRNumber(static_cast<int16_t>(Setup.n));
    Setup.Step = Reciprocal(IntToRNumber(static_cast<int16_t>(Smoothness - 1)));
    Setup.Coefficient = BinomialCoefficients(static_cast<int16_t>(Setup.n));
    for (int k = 0; k <= Setup.n; ++k) {
        Setup.WeightedX[k] = Setup.Coefficient[k] * Ctrl[k].X;
        Setup.WeightedY[k] = Setup.Coefficient[k] * Ctrl[k].Y;
    }
    return true;
}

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
    bool FromLast;
};

} // namespace

bool BezMath::ExactBezierCurve(std::span<const TRealPoint> Ctrl, int16_t Count, int16_t Smoothness,
                               std::span<TRealPoint> Curve)
{
    TCurveSetup Setup;
    if (!SetUp(Ctrl, Count, Smoothness, Curve, Setup))
        return false;
    const int n = Setup.n;
    for (int First = 0; First < Setup.Points; First += Lanes) {
        TPointInProgress P[Lanes];
        for (int l = 0; l < Lanes; ++l) {
            // Lanes past the end repeat the last point and are not written.
            const TParameter Point = Parameter(Setup.Step, std::min(First + l, Setup.Points - 1));
            TPointInProgress& p = P[l];
            p.FromLast = Point.FromLast;
            p.w = BezMath::pow(Point.Base, Setup.Degree);
            p.s = Point.s;
            const TRealPoint& Start = p.FromLast ? Ctrl[n] : Ctrl[0];
            p.Sx = Start.X;
            p.Sy = Start.Y;
        }
        for (int i = 0; i < n; ++i) {
            for (TPointInProgress& p : P) {
                const int k = p.FromLast ? n - 1 - i : i + 1;
                p.Sx = p.s * p.Sx + Setup.WeightedX[k];
                p.Sy = p.s * p.Sy + Setup.WeightedY[k];
            }
        }
        for (int l = 0; l < Lanes && First + l < Setup.Points; ++l) {
            Curve[First + l].X = P[l].Sx * P[l].w;
            Curve[First + l].Y = P[l].Sy * P[l].w;
        }
    }
    return true;
}

double BezMath::ExactHornerStep(double s, double Sum, long double Weighted)
{
    TRNumberRegister Result;
    Result = static_cast<long double>(s) * static_cast<long double>(Sum) + Weighted;
    return static_cast<long double>(Result);
}

namespace {

std::uint64_t BitsOf(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}

// The stored value of every number within Bound of y, if they all have the same one: rounding a
// double's significand to 40 bits, ties away from zero, is adding 2^12 to its bit pattern and
// clearing the low 13 bits (see BezMathKernel.h). Bound must exceed the error of y by the
// rounding of y -+ Bound (docs/exact-curve.md).
bool Decided(double y, double Bound, double& Stored)
{
    const std::uint64_t Low = BitsOf(y - Bound) + 0x1000;
    const std::uint64_t High = BitsOf(y + Bound) + 0x1000;
    if ((Low ^ High) & ~std::uint64_t{0x1fff})
        return false;
    Stored = std::bit_cast<double>(Low & ~std::uint64_t{0x1fff});
    return true;
}

// Stored values are decided in double only between these magnitudes (or at 0), away from the
// underflow to 0 and the overflow error of a store.
constexpr double SmallestStored = 0x1p-128;
constexpr double BeyondStored = 0x1p127;

bool InRange(double Stored)
{
    const double Magnitude = std::fabs(Stored);
    return Magnitude == 0.0 || (Magnitude >= SmallestStored && Magnitude < BeyondStored);
}

// Out := a double that holds an RNUMBER value: 40 significant bits, in range, or 0. The fields
// are moved, not rounded again.
void SetStoredDouble(RNUMBER& Out, double Value)
{
    const std::uint64_t Bits = BitsOf(Value);
    std::uint64_t Packed = 0;
    if ((Bits << 1) != 0) {
        const std::uint64_t Exponent = ((Bits >> 52) & 0x7ff) - 1023 + 129;
        const std::uint64_t Fraction = (Bits >> 13) & ((std::uint64_t{1} << 39) - 1);
        Packed = Exponent | Fraction << 8 | (Bits >> 63) << 47;
    }
    Out.SetPacked(Packed);
}

// The stored value of an exact double: the same bit rule, no interval needed.
double StoredExact(double x)
{
    return std::bit_cast<double>((BitsOf(x) + 0x1000) & ~std::uint64_t{0x1fff});
}

// The parameter of point j in double, for Smoothness up to 8192: step has 40 significant bits
// and j at most 13, so t = step * j is exact, and so is 1 - t (t is 0 or at least 1/8191); the
// one quotient is decided like a product. False when it is not decided.
struct TFastParameter
{
    double s;
    double Base;
    bool FromLast;
};

constexpr int FastParameterLimit = 8192;

bool FastParameter(double Step, int j, double HalfBound, double Margin, TFastParameter& p)
{
    const double t = StoredExact(Step * j);
    p.FromLast = t <= HalfBound;
    double Quotient;
    if (p.FromLast) {
        p.Base = StoredExact(1.0 - t);
        Quotient = t / p.Base;
    } else {
        p.Base = t;
        Quotient = (1.0 - t) / t;
    }
    return Decided(Quotient, std::fabs(Quotient) * Margin, p.s);
}

TFastParameter ExactParameter(RNUMBER Step, int j)
{
    const TParameter p = Parameter(Step, j);
    return {static_cast<double>(static_cast<long double>(p.s)),
            static_cast<double>(static_cast<long double>(p.Base)), p.FromLast};
}

// The largest double not above LessOrEqual's bound for 0.5 (0.5 + 1.5 Eps, formed in
// extended): for a double t, t <= this exactly when LessOrEqual(t, 0.5).
double HalfBoundInDouble()
{
    long double Bound = Eps * std::fabs(0.5L);
    Bound = Bound + Eps;
    Bound = Bound + 0.5L;
    double Result = static_cast<double>(Bound);
    if (Result > Bound)
        Result = std::nextafter(Result, 0.0);
    return Result;
}

// pow(Base, n) for the integer degree n: Base^n by repeated squaring in double, accepted when
// the interval decides the stored value, else the exact pow.
double Weight(double Base, int n, RNUMBER Degree, double Margin)
{
    double Power = 1.0;
    double Square = Base;
    for (int e = n;;) {
        if (e & 1)
            Power *= Square;
        e >>= 1;
        if (e == 0)
            break;
        Square *= Square;
    }
    double Stored;
    if (Decided(Power, Power * Margin, Stored))
        return Stored;
    return static_cast<double>(static_cast<long double>(BezMath::pow(Base, Degree)));
}

// Out := Sum * w, stored.
void Product(double Sum, double w, double Margin, RNUMBER& Out)
{
    const double y = Sum * w;
    double Stored;
    if (Decided(y, std::fabs(y) * Margin, Stored) && InRange(Stored))
        SetStoredDouble(Out, Stored);
    else
        Out = static_cast<long double>(Sum) * static_cast<long double>(w);
}

// The steps of one form in the order its scheme takes them.
struct TFormSteps
{
    double Bx[MaxCoefficients];
    double By[MaxCoefficients];
    long double Wx[MaxCoefficients];
    long double Wy[MaxCoefficients];
};

} // namespace

bool BezMath::Avx2Supported()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

TFilterSettings BezMath::DefaultFilterSettings()
{
    static const TFilterSettings Settings = []() {
        TFilterSettings Result;
        const char* Forced = std::getenv("CURVATRIX_SIMD");
        const bool Sse2 = Forced && std::strcmp(Forced, "sse2") == 0;
        Result.Simd = !Sse2 && Avx2Supported() ? TSimd::Avx2 : TSimd::Sse2;
        return Result;
    }();
    return Settings;
}

bool BezMath::FilteredBezierCurve(std::span<const TRealPoint> Ctrl, int16_t Count,
                                  int16_t Smoothness, std::span<TRealPoint> Curve,
                                  const TFilterSettings& Settings)
{
    TCurveSetup Setup;
    if (!SetUp(Ctrl, Count, Smoothness, Curve, Setup))
        return false;
    if (Setup.Points == 0)
        return true;
    const int n = Setup.n;

    // No stored sum can reach 2^125 while the weighted control points sum to less than 2^124
    // (0 <= s <= 1 + 2^-20); beyond that the exact scheme decides the overflow. A sum can fall
    // below 2^-128 only where a coordinate is 0 or tiny; then the kernel flushes such sums to 0.
    long double SumX = 0;
    long double SumY = 0;
    bool FlushTiny = false;
    for (int k = 0; k <= n; ++k) {
        SumX += std::fabs(Setup.WeightedX[k]);
        SumY += std::fabs(Setup.WeightedY[k]);
        FlushTiny = FlushTiny || !(std::fabs(static_cast<long double>(Ctrl[k].X)) >= 0x1p-60L) ||
                    !(std::fabs(static_cast<long double>(Ctrl[k].Y)) >= 0x1p-60L);
    }
    if (!(SumX < 0x1p124L && SumY < 0x1p124L))
        return ExactBezierCurve(Ctrl, Count, Smoothness, Curve);

    // Index 0: the first form, from the last control point down; 1: the second, from the first up.
    TFormSteps Steps[2];
    for (int i = 0; i < n; ++i) {
        const int Down = n - 1 - i;
        const int Up = i + 1;
        Steps[0].Wx[i] = Setup.WeightedX[Down];
        Steps[0].Wy[i] = Setup.WeightedY[Down];
        Steps[1].Wx[i] = Setup.WeightedX[Up];
        Steps[1].Wy[i] = Setup.WeightedY[Up];
    }
    const std::array<RNUMBER, MaxCoefficients>& Coefficient = Setup.Coefficient;
    for (int i = 0; i < n; ++i) {
        // coefficient * P rounded once to double: both factors are exact doubles.
        const auto InDouble = [](RNUMBER x) {
            return static_cast<double>(static_cast<long double>(x));
        };
        const int Down = n - 1 - i;
        const int Up = i + 1;
        Steps[0].Bx[i] = InDouble(Coefficient[Down]) * InDouble(Ctrl[Down].X);
        Steps[0].By[i] = InDouble(Coefficient[Down]) * InDouble(Ctrl[Down].Y);
        Steps[1].Bx[i] = InDouble(Coefficient[Up]) * InDouble(Ctrl[Up].X);
        Steps[1].By[i] = InDouble(Coefficient[Up]) * InDouble(Ctrl[Up].Y);
    }
    const bool Avx2 = Settings.Simd == TSimd::Avx2 && Avx2Supported();

    // Blocks of consecutive points of one form (the first form is a prefix of the points); a
    // block's unused lanes repeat its last point and are not written.
    const double Step = static_cast<long double>(Setup.Step);
    const double HalfBound = HalfBoundInDouble();
    const bool FastParameters = Smoothness <= FastParameterLimit;
    int j = 0;
    while (j < Setup.Points) {
        TFastParameter Parameters[BlockPoints] = {};
        int Used = 0;
        for (; Used < BlockPoints && j + Used < Setup.Points; ++Used) {
            TFastParameter& p = Parameters[Used];
            if (!FastParameters ||
                !FastParameter(Step, j + Used, HalfBound, Settings.ProductMargin, p))
                p = ExactParameter(Setup.Step, j + Used);
            if (p.FromLast != Parameters[0].FromLast)
                break;
        }
        const bool FromLast = Parameters[0].FromLast;
        const TRealPoint& Start = FromLast ? Ctrl[n] : Ctrl[0];
        const double StartX = static_cast<long double>(Start.X);
        const double StartY = static_cast<long double>(Start.Y);
        THornerBlock Block;
        for (int l = 0; l < BlockPoints; ++l) {
            Block.s[l] = Parameters[std::min(l, Used - 1)].s;
            Block.X[l] = StartX;
            Block.Y[l] = StartY;
        }
        const TFormSteps& Form = Steps[FromLast ? 0 : 1];
        const THornerInput In = {
            n, Form.Bx, Form.By, Form.Wx, Form.Wy, Settings.HornerMargin, FlushTiny};
        if (Avx2)
            HornerAvx2(In, Block);
        else
            HornerSse2(In, Block);
        for (int l = 0; l < Used; ++l) {
            const double w = Weight(Parameters[l].Base, n, Setup.Degree, Settings.WeightMargin);
            Product(Block.X[l], w, Settings.ProductMargin, Curve[j + l].X);
            Product(Block.Y[l], w, Settings.ProductMargin, Curve[j + l].Y);
        }
        j += Used;
    }
    return true;
}

bool BezierCurve(std::span<const TRealPoint> Ctrl, int16_t Count, int16_t Smoothness,
                 std::span<TRealPoint> Curve)
{
    return BezMath::FilteredBezierCurve(Ctrl, Count, Smoothness, Curve,
                                        BezMath::DefaultFilterSettings());
}

#include "bezmath/BezMath.h"
#include "bezmath/BezMathInternal.h"

#include "bezmath/BezMathFilter.h"
#include "bezmath/ExtendedModel.h"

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

using BezMath::TExtendedModel;

// The exact scheme's extended values are an E: long double on x86 (the x87 format), or
// TExtendedModel, which gives the same bits in integer arithmetic. Each is built from an RNUMBER,
// an int or a double by E(x), exactly; Store(v) is the store into an RNUMBER.
#if BEZMATH_X87
RNUMBER Store(long double Value)
{
    return Value;
}
long double Abs(long double Value)
{
    return std::fabs(Value);
}
// The value an RNUMBER holds after the store, as a double.
double StoredDouble(long double Value)
{
    return static_cast<double>(RNUMBER::Rounded(Value));
}
// The C library's extended logl and expl take and give long doubles of this format.
long double ToLibrary(long double Value)
{
    return Value;
}
#endif
template <class E> E FromLibrary(long double Value);
#if BEZMATH_X87
template <> long double FromLibrary<long double>(long double Value)
{
    return Value;
}
#endif
RNUMBER Store(const TExtendedModel& Value)
{
    return Value.Stored();
}
double StoredDouble(const TExtendedModel& Value)
{
    return Value.StoredDouble();
}
long double ToLibrary(const TExtendedModel& Value)
{
    return Value.ToLongDouble();
}
// A result of logl or expl, in another format than x87's, rounded to 64 bits.
template <> TExtendedModel FromLibrary<TExtendedModel>(long double Value)
{
    return TExtendedModel::FromLongDouble(Value);
}

// An RNUMBER working variable kept as a double rather than in six bytes: assigning rounds exactly
// as storing into an RNUMBER does, reading gives back the stored value. For the loops that store
// into the same variable at every step, where packing and unpacking the bytes would dominate.
// Any RNUMBER value is exact in a double.
template <class E> class TRNumberRegister
{
public:
    TRNumberRegister& operator=(const E& Value)
    {
        FValue = StoredDouble(Value);
        return *this;
    }
    E Value() const { return E(FValue); }
    RNUMBER Stored() const { return static_cast<long double>(FValue); }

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

// The unit's helpers in the arithmetic E; BezMath's functions of the same names are these in the
// processor's own arithmetic.
template <class E> struct TScheme
{
    static bool IsZeroTol(RNUMBER x, RNUMBER tol) { return Abs(E(x)) <= E(tol); }

    static bool LessOrEqualTol(RNUMBER x, RNUMBER y, RNUMBER tol)
    {
        // The bound stays in extended; the order of the additions is part of the result.
        E Bound = E(tol) * Abs(E(y));
        Bound = Bound + E(tol);
        Bound = Bound + E(y);
        return E(x) <= Bound;
    }

    static bool IsZero(RNUMBER x) { return IsZeroTol(x, BezMath::Eps); }
    static bool LessOrEqual(RNUMBER x, RNUMBER y) { return LessOrEqualTol(x, y, BezMath::Eps); }

    static RNUMBER Pow(RNUMBER y, RNUMBER n)
    {
        if (E(y) < E(0))
            FatalError("Memory Error: in function pow(y,n: RNUMBER) : RNUMBER;");
        // ln(0) is not taken: the limits of y^n instead, an infinite one failing on the store.
        if (E(y) == E(0)) {
            if (E(n) == E(0))
                return 1.0L;
            return E(0) < E(n) ? RNUMBER() : RNUMBER(std::numeric_limits<long double>::infinity());
        }
        const E Logarithm = FromLibrary<E>(logl(static_cast<long double>(y)));
        const long double Power = expl(ToLibrary(E(n) * Logarithm));
        if (!std::isfinite(Power)) [[unlikely]]
            return Power; // the store's overflow error
        return Store(FromLibrary<E>(Power));
    }

    static RNUMBER Reciprocal(RNUMBER x)
    {
        if (IsZero(x))
            return 0.0L;
        return Store(E(1) / E(x));
    }

    static RNUMBER Factorial(int16_t n)
    {
        static constexpr long double Table[] = {
            1.0L,    1.0L,     2.0L,      6.0L,       24.0L,       120.0L,       720.0L,
            5040.0L, 40320.0L, 362880.0L, 3628800.0L, 39916800.0L, 479001600.0L, 6227020800.0L};
        if (n >= 0 && n <= 13)
            return Table[n];
        TRNumberRegister<E> r;
        r = E(1);
        for (int i = 1; i <= n; ++i)
            r = r.Value() * E(i);
        return r.Stored();
    }

    static std::array<RNUMBER, BezMath::MaxCoefficients> BinomialCoefficients(int16_t n)
    {
        std::array<RNUMBER, BezMath::MaxCoefficients> Coefficient{};
        if (n < 0 || n >= BezMath::MaxCoefficients)
            return Coefficient;
        // k! for k = 0..n, each as Factorial gives it; n! is the last. Factorial's loop for k
        // passes through (k - 1)! as Factorial gives it (from the table's 13! on, the loop's
        // value too), so one more rounded product continues it.
        std::array<RNUMBER, BezMath::MaxCoefficients> Factorials;
        for (int16_t k = 0; k <= n; ++k) {
            if (k <= 14)
                Factorials[k] = Factorial(k);
            else
                Factorials[k] = Store(E(Factorials[k - 1]) * E(k));
        }
        for (int k = 0; k <= n; ++k)
            Coefficient[k] = Store(E(Factorials[n]) / (E(Factorials[k]) * E(Factorials[n - k])));
        return Coefficient;
    }
};

using TNativeScheme = TScheme<
#if BEZMATH_X87
    long double
#else
    TExtendedModel
#endif
    >;

} // namespace

void SetFatalErrorHandler(TFatalErrorHandler Handler)
{
    FatalErrorHandler = Handler;
}

namespace BezMath {

bool IsZeroTol(RNUMBER x, RNUMBER tol)
{
    return TNativeScheme::IsZeroTol(x, tol);
}

bool LessOrEqualTol(RNUMBER x, RNUMBER y, RNUMBER tol)
{
    return TNativeScheme::LessOrEqualTol(x, y, tol);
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
    return TNativeScheme::Pow(y, n);
}

RNUMBER Reciprocal(RNUMBER x)
{
    return TNativeScheme::Reciprocal(x);
}

RNUMBER Factorial(int16_t n)
{
    return TNativeScheme::Factorial(n);
}

std::array<RNUMBER, MaxCoefficients> BinomialCoefficients(int16_t n)
{
    return TNativeScheme::BinomialCoefficients(n);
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

template <class E> TParameter Parameter(RNUMBER Step, int j)
{
    // The parameter is this product, not j / (Smoothness - 1): the last one may fall short of 1
    // by 2^-40.
    const RNUMBER t = Store(E(Step) * E(j));
    TParameter p;
    p.FromLast = TScheme<E>::LessOrEqual(t, 0.5L);
    if (p.FromLast) {
        // s = t / (1 - t), the difference stored first.
        p.Base = Store(E(1) - E(t));
        p.s = Store(E(t) / E(p.Base));
    } else {
        // s = (1 - t) / t, the difference kept in extended.
        p.Base = t;
        p.s = Store((E(1) - E(t)) / E(t));
    }
    return p;
}

// What both evaluators share, formed once per call.
template <class E> struct TCurveSetup
{
    int n = 0;
    RNUMBER Degree;
    RNUMBER Step;
    int Points = 0;
    std::array<RNUMBER, MaxCoefficients> Coefficient;
    // coefficient[k] * Ctrl[k], the same extended product for every curve point. It stays in
    // extended, exactly as inside each update.
    E WeightedX[MaxCoefficients];
    E WeightedY[MaxCoefficients];
};

// False when Count is rejected.
template <class E>
bool SetUp(std::span<const TRealPoint> Ctrl, int16_t Count, int16_t Smoothness,
           std::span<TRealPoint> Curve, TCurveSetup<E>& Setup)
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
    Setup.Step = TScheme<E>::Reciprocal(IntToRNumber(static_cast<int16_t>(Smoothness - 1)));
    Setup.Coefficient = TScheme<E>::BinomialCoefficients(static_cast<int16_t>(Setup.n));
    for (int k = 0; k <= Setup.n; ++k) {
        Setup.WeightedX[k] = E(Setup.Coefficient[k]) * E(Ctrl[k].X);
        Setup.WeightedY[k] = E(Setup.Coefficient[k]) * E(Ctrl[k].Y);
    }
    return true;
}

// Curve points evaluated side by side. Every Horner step of a point waits for the rounding of its
// previous sum, a chain of dependent extended operations; the chains of different points are
// independent, so running a few together keeps the FPU busy. The arithmetic of each point is
// unchanged.
constexpr int Lanes = 4;

// The stored values of one curve point in progress.
template <class E> struct TPointInProgress
{
    TRNumberRegister<E> s;
    RNUMBER w;
    TRNumberRegister<E> Sx;
    TRNumberRegister<E> Sy;
    bool FromLast;
};

template <class E>
bool ExactCurve(std::span<const TRealPoint> Ctrl, int16_t Count, int16_t Smoothness,
                std::span<TRealPoint> Curve)
{
    TCurveSetup<E> Setup;
    if (!SetUp(Ctrl, Count, Smoothness, Curve, Setup))
        return false;
    const int n = Setup.n;
    for (int First = 0; First < Setup.Points; First += Lanes) {
        TPointInProgress<E> P[Lanes];
        for (int l = 0; l < Lanes; ++l) {
            // Lanes past the end repeat the last point and are not written.
            const TParameter Point =
                Parameter<E>(Setup.Step, std::min(First + l, Setup.Points - 1));
            TPointInProgress<E>& p = P[l];
            p.FromLast = Point.FromLast;
            p.w = TScheme<E>::Pow(Point.Base, Setup.Degree);
            p.s = E(Point.s);
            const TRealPoint& Start = p.FromLast ? Ctrl[n] : Ctrl[0];
            p.Sx = E(Start.X);
            p.Sy = E(Start.Y);
        }
        for (int i = 0; i < n; ++i) {
            for (TPointInProgress<E>& p : P) {
                const int k = p.FromLast ? n - 1 - i : i + 1;
                p.Sx = p.s.Value() * p.Sx.Value() + Setup.WeightedX[k];
                p.Sy = p.s.Value() * p.Sy.Value() + Setup.WeightedY[k];
            }
        }
        for (int l = 0; l < Lanes && First + l < Setup.Points; ++l) {
            Curve[First + l].X = Store(P[l].Sx.Value() * E(P[l].w));
            Curve[First + l].Y = Store(P[l].Sy.Value() * E(P[l].w));
        }
    }
    return true;
}

template <class E> double ExactStep(double s, double Sum, const E& Weighted)
{
    return StoredDouble(E(s) * E(Sum) + Weighted);
}

} // namespace

bool BezMath::ExactBezierCurve(std::span<const TRealPoint> Ctrl, int16_t Count, int16_t Smoothness,
                               std::span<TRealPoint> Curve, TArithmetic Arithmetic)
{
#if BEZMATH_X87
    if (Arithmetic == TArithmetic::X87)
        return ExactCurve<long double>(Ctrl, Count, Smoothness, Curve);
#endif
    (void)Arithmetic;
    return ExactCurve<TExtendedModel>(Ctrl, Count, Smoothness, Curve);
}

double BezMath::ExactHornerStep(double s, double Sum, double Weighted, TArithmetic Arithmetic)
{
#if BEZMATH_X87
    if (Arithmetic == TArithmetic::X87)
        return ExactStep<long double>(s, Sum, Weighted);
#endif
    (void)Arithmetic;
    return ExactStep<TExtendedModel>(s, Sum, TExtendedModel(Weighted));
}

// The small steps of the filtered evaluator are inlined whatever the compiler's budget for the
// large function around them: each runs once or twice per curve point.
namespace {

std::uint64_t BitsOf(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}

// The stored value of every number within Bound of y, if they all have the same one: rounding a
// double's significand to 40 bits, ties away from zero, is adding 2^12 to its bit pattern and
// clearing the low 13 bits (see BezMathKernel.h). Bound must exceed the error of y by the
// rounding of y -+ Bound (docs/exact-curve.md).
[[gnu::always_inline]] inline bool Decided(double y, double Bound, double& Stored)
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

[[gnu::always_inline]] inline bool InRange(double Stored)
{
    const double Magnitude = std::fabs(Stored);
    return Magnitude == 0.0 || (Magnitude >= SmallestStored && Magnitude < BeyondStored);
}

// Out := a double that holds an RNUMBER value: 40 significant bits, in range, or 0. The fields
// are moved, not rounded again.
[[gnu::always_inline]] inline void SetStoredDouble(RNUMBER& Out, double Value)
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
[[gnu::always_inline]] inline double StoredExact(double x)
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

[[gnu::always_inline]] inline bool FastParameter(double Step, int j, double HalfBound,
                                                 double Margin, TFastParameter& p)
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

template <class E> TFastParameter ExactParameter(RNUMBER Step, int j)
{
    const TParameter p = Parameter<E>(Step, j);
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

// The exact pow of Weight, out of line: inlined, it has the compiler load Base onto the x87
// stack and pass it to the squarings through memory, which lengthens every point's chain.
template <class E> [[gnu::cold, gnu::noinline]] double ExactWeight(double Base, RNUMBER Degree)
{
    return static_cast<double>(
        static_cast<long double>(TScheme<E>::Pow(static_cast<long double>(Base), Degree)));
}

// pow(Base, n) for the integer degree n: Base^n by repeated squaring in double, accepted when
// the interval decides the stored value, else the exact pow; Library says which.
template <class E> double Weight(double Base, int n, RNUMBER Degree, double Margin, bool& Library)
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
    Library = !Decided(Power, Power * Margin, Stored);
    if (!Library)
        return Stored;
    return ExactWeight<E>(Base, Degree);
}

// The exact product, apart from the decided one, so that the latter stays short.
template <class E>
[[gnu::cold, gnu::noinline]] void ExactProduct(double Sum, double w, RNUMBER& Out)
{
    Out = Store(E(Sum) * E(w));
}

// Out := Sum * w, stored.
template <class E> void Product(double Sum, double w, double Margin, RNUMBER& Out)
{
    const double y = Sum * w;
    double Stored;
    if (Decided(y, std::fabs(y) * Margin, Stored) && InRange(Stored))
        SetStoredDouble(Out, Stored);
    else
        ExactProduct<E>(Sum, w, Out);
}

// The steps of one form in the order its scheme takes them.
template <class E> struct TFormSteps
{
    double Bx[MaxCoefficients];
    double By[MaxCoefficients];
    E Wx[MaxCoefficients];
    E Wy[MaxCoefficients];
};

// The kernels' exact step: step i of one form for every point of the block.
template <class E> void ExactSteps(const void* Context, int i, THornerBlock& Block)
{
    const auto& Form = *static_cast<const TFormSteps<E>*>(Context);
    for (int l = 0; l < BlockPoints; ++l) {
        Block.X[l] = ExactStep(Block.s[l], Block.X[l], Form.Wx[i]);
        Block.Y[l] = ExactStep(Block.s[l], Block.Y[l], Form.Wy[i]);
    }
}

void RunKernel(TSimd Simd, const THornerInput& In, THornerBlock& Block)
{
#if defined(__x86_64__) || defined(__i386__)
    if (Simd == TSimd::Avx2)
        return HornerAvx2(In, Block);
    if (Simd == TSimd::Sse2)
        return HornerSse2(In, Block);
#endif
    (void)Simd;
    HornerPortable(In, Block);
}

template <class E>
bool FilteredCurve(std::span<const TRealPoint> Ctrl, int16_t Count, int16_t Smoothness,
                   std::span<TRealPoint> Curve, const TFilterSettings& Settings,
                   std::span<std::uint8_t> FromLibrary);

} // namespace

bool BezMath::Avx2Supported()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool BezMath::Available(TSimd Simd)
{
#if defined(__x86_64__) || defined(__i386__)
    return Simd != TSimd::Avx2 || Avx2Supported();
#else
    return Simd == TSimd::Portable;
#endif
}

TFilterSettings BezMath::FilterSettingsFor(const char* Forced)
{
    TFilterSettings Result;
    const bool Sse2 = Forced && std::strcmp(Forced, "sse2") == 0;
    const bool Portable = Forced && std::strcmp(Forced, "portable") == 0;
    if (Portable || !Available(TSimd::Sse2))
        Result.Simd = TSimd::Portable;
    else
        Result.Simd = !Sse2 && Available(TSimd::Avx2) ? TSimd::Avx2 : TSimd::Sse2;
    return Result;
}

TFilterSettings BezMath::DefaultFilterSettings()
{
    static const TFilterSettings Settings = FilterSettingsFor(std::getenv("CURVATRIX_SIMD"));
    return Settings;
}

bool BezMath::FilteredBezierCurve(std::span<const TRealPoint> Ctrl, int16_t Count,
                                  int16_t Smoothness, std::span<TRealPoint> Curve,
                                  const TFilterSettings& Settings,
                                  std::span<std::uint8_t> FromLibrary)
{
#if BEZMATH_X87
    if (Settings.Arithmetic == TArithmetic::X87)
        return FilteredCurve<long double>(Ctrl, Count, Smoothness, Curve, Settings, FromLibrary);
#endif
    return FilteredCurve<TExtendedModel>(Ctrl, Count, Smoothness, Curve, Settings, FromLibrary);
}

namespace {

template <class E>
bool FilteredCurve(std::span<const TRealPoint> Ctrl, int16_t Count, int16_t Smoothness,
                   std::span<TRealPoint> Curve, const TFilterSettings& Settings,
                   std::span<std::uint8_t> FromLibrary)
{
    TCurveSetup<E> Setup;
    if (!SetUp(Ctrl, Count, Smoothness, Curve, Setup))
        return false;
    if (Setup.Points == 0)
        return true;
    const int n = Setup.n;

    // No stored sum can reach 2^125 while the weighted control points sum to less than 2^124
    // (0 <= s <= 1 + 2^-20); beyond that the exact scheme decides the overflow. A sum can fall
    // below 2^-128 only where a coordinate is 0 or tiny; then the kernel flushes such sums to 0.
    E SumX(0);
    E SumY(0);
    bool FlushTiny = false;
    for (int k = 0; k <= n; ++k) {
        SumX = SumX + Abs(Setup.WeightedX[k]);
        SumY = SumY + Abs(Setup.WeightedY[k]);
        FlushTiny = FlushTiny || !(std::fabs(static_cast<long double>(Ctrl[k].X)) >= 0x1p-60L) ||
                    !(std::fabs(static_cast<long double>(Ctrl[k].Y)) >= 0x1p-60L);
    }
    const E Limit(0x1p124);
    if (!(SumX < Limit && SumY < Limit)) {
        // Every weight from pow.
        std::fill(FromLibrary.begin(),
                  FromLibrary.begin() + std::min<std::size_t>(FromLibrary.size(), Setup.Points),
                  std::uint8_t{1});
        return ExactCurve<E>(Ctrl, Count, Smoothness, Curve);
    }

    // Index 0: the first form, from the last control point down; 1: the second, from the first up.
    TFormSteps<E> Steps[2];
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
    const TSimd Simd = Available(Settings.Simd) ? Settings.Simd : TSimd::Portable;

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
                p = ExactParameter<E>(Setup.Step, j + Used);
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
        const TFormSteps<E>& Form = Steps[FromLast ? 0 : 1];
        const THornerInput In = {n,         Form.Bx,       Form.By, Settings.HornerMargin,
                                 FlushTiny, ExactSteps<E>, &Form};
        RunKernel(Simd, In, Block);
        for (int l = 0; l < Used; ++l) {
            bool Library = false;
            const double w =
                Weight<E>(Parameters[l].Base, n, Setup.Degree, Settings.WeightMargin, Library);
            if (static_cast<std::size_t>(j + l) < FromLibrary.size())
                FromLibrary[j + l] = Library;
            Product<E>(Block.X[l], w, Settings.ProductMargin, Curve[j + l].X);
            Product<E>(Block.Y[l], w, Settings.ProductMargin, Curve[j + l].Y);
        }
        j += Used;
    }
    return true;
}

} // namespace

bool BezierCurve(std::span<const TRealPoint> Ctrl, int16_t Count, int16_t Smoothness,
                 std::span<TRealPoint> Curve)
{
    return BezMath::FilteredBezierCurve(Ctrl, Count, Smoothness, Curve,
                                        BezMath::DefaultFilterSettings());
}

#include "ExactReference.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace ExactReference {

namespace {

enum class TTie { ToEven, AwayFromZero };

// Of the magnitude, whatever the sign.
std::size_t BitLength(const mpz_class& Value)
{
    return mpz_sizeinbase(Value.get_mpz_t(), 2);
}

// Value rounded to Bits significant bits, to nearest, ties as given. In place on the big
// integer: the model runs millions of these, and allocation would dominate under sanitizers.
TDyadic RoundTo(TDyadic Value, std::size_t Bits, TTie Tie)
{
    mpz_ptr m = Value.Mantissa.get_mpz_t();
    const std::size_t Length = mpz_sizeinbase(m, 2);
    if (mpz_sgn(m) == 0 || Length <= Bits)
        return Value;
    const bool Negative = mpz_sgn(m) < 0;
    mpz_abs(m, m);
    const std::size_t Cut = Length - Bits;
    const bool HalfBit = mpz_tstbit(m, Cut - 1) != 0;
    const bool Below = mpz_scan1(m, 0) < Cut - 1; // any bit under the half bit
    mpz_tdiv_q_2exp(m, m, Cut);
    if (HalfBit && (Below || Tie == TTie::AwayFromZero || mpz_odd_p(m)))
        mpz_add_ui(m, m, 1);
    if (Negative)
        mpz_neg(m, m);
    Value.Exponent += static_cast<long>(Cut);
    return Value;
}

// a / b rounded once to Bits bits: enough quotient bits, plus one sticky bit standing for a
// non-zero remainder, which lies strictly between two candidates and never on a boundary.
TDyadic RoundedQuotient(const TDyadic& a, const TDyadic& b, std::size_t Bits, TTie Tie)
{
    if (b.Mantissa == 0)
        throw std::domain_error("reference: division by zero");
    if (a.Mantissa == 0)
        return {};
    const mpz_class Numerator = abs(a.Mantissa);
    const mpz_class Denominator = abs(b.Mantissa);
    const long Wanted = static_cast<long>(Bits + 2 + BitLength(Denominator));
    const long Shift = std::max(0L, Wanted - static_cast<long>(BitLength(Numerator)));
    const mpz_class Scaled = Numerator << static_cast<mp_bitcnt_t>(Shift);
    mpz_class Quotient = Scaled / Denominator;
    long Exponent = a.Exponent - b.Exponent - Shift;
    if (Quotient * Denominator != Scaled) {
        Quotient = 2 * Quotient + 1;
        Exponent -= 1;
    }
    if (sgn(a.Mantissa) * sgn(b.Mantissa) < 0)
        Quotient = -Quotient;
    return RoundTo({Quotient, Exponent}, Bits, Tie);
}

// The position of the highest bit: Value lies in [2^e, 2^(e + 1)).
long Magnitude2(const TDyadic& Value)
{
    return static_cast<long>(BitLength(Value.Mantissa)) - 1 + Value.Exponent;
}

// Conversions for the C library's logl and expl, both exact (at most 64 significant bits).
long double ToLongDouble(const TDyadic& Value)
{
    if (Value.Mantissa == 0)
        return 0.0L;
    const mpz_class Magnitude = abs(Value.Mantissa);
    if (BitLength(Magnitude) > 64)
        throw std::logic_error("reference: more than 64 bits for an extended value");
    const long double Result =
        std::ldexp(static_cast<long double>(mpz_get_ui(Magnitude.get_mpz_t())),
                   static_cast<int>(Value.Exponent));
    return sgn(Value.Mantissa) < 0 ? -Result : Result;
}

// Exact in either format of long double: x87's 64 significant bits, or quadruple precision's
// 113, whose bits below the first 64 are taken in a second step.
TDyadic FromLongDouble(long double Value)
{
    if (Value == 0.0L)
        return {};
    int Exponent;
    const long double Fraction = std::frexp(std::fabs(Value), &Exponent);
    const long double High = std::ldexp(Fraction, 64);
    const auto Bits = static_cast<unsigned long>(High);
    const long double Rest = High - static_cast<long double>(Bits);
    mpz_class Magnitude(Bits);
    long Shift = 64;
    if (Rest != 0.0L) {
        Magnitude = (Magnitude << 64) + static_cast<unsigned long>(std::ldexp(Rest, 64));
        Shift = 128;
    }
    return {Value < 0 ? mpz_class(-Magnitude) : Magnitude, Exponent - Shift};
}

// y^n as the unit's pow forms it: ln y and exp from the C library's extended functions, since
// the program's pow takes exactly these and the rules leave their last bits to the platform (no
// exact model can reproduce a library's rounding of a transcendental); the product n * ln y is
// an extended operation and the result is stored. Each function's result is an extended
// value: off x86 the library's quadruple result rounded to 64 bits, as the unit rounds it.
TDyadic Pow(const TDyadic& y, const TDyadic& n)
{
    const TDyadic Logarithm = Extended(FromLongDouble(logl(ToLongDouble(y))));
    const TDyadic Product = Extended(Multiply(n, Logarithm));
    return Stored(Extended(FromLongDouble(expl(ToLongDouble(Product)))));
}

// 1E-7 held as the nearest RNUMBER.
const TDyadic& Eps()
{
    static const TDyadic Value =
        Stored(RoundedQuotient(FromInteger(1), FromInteger(10000000), 40, TTie::AwayFromZero));
    return Value;
}

TDyadic Half()
{
    return {1, -1};
}

// t <= 0.5 + tol + tol * 0.5, the bound formed in extended in that order.
bool AtMostHalf(const TDyadic& t)
{
    const TDyadic& Tolerance = Eps();
    TDyadic Bound = Extended(Multiply(Tolerance, Half()));
    Bound = Extended(Add(Bound, Tolerance));
    Bound = Extended(Add(Bound, Half()));
    return Compare(t, Bound) <= 0;
}

TDyadic Reciprocal(const TDyadic& x)
{
    if (Compare(x, Eps()) <= 0 && Compare(Negate(x), Eps()) <= 0)
        return {};
    return Stored(ExtendedQuotient(FromInteger(1), x));
}

// Sum := s * Sum + coefficient * P, both products and the sum in extended, the sum stored.
TDyadic HornerStep(const TDyadic& s, const TDyadic& Sum, const TDyadic& Coefficient,
                   const TDyadic& P)
{
    return Stored(Extended(Add(Extended(Multiply(s, Sum)), Extended(Multiply(Coefficient, P)))));
}

} // namespace

TDyadic FromInteger(long Value)
{
    return {mpz_class(Value), 0};
}

TDyadic FromRNumber(const RNUMBER& Value)
{
    const RNUMBER::TBytes b = Value.Bytes();
    if (b[0] == 0)
        return {};
    mpz_class Significand = b[5] & 0x7f;
    for (int i = 4; i >= 1; --i)
        Significand = Significand * 256 + b[static_cast<std::size_t>(i)];
    Significand += mpz_class(1) << 39;
    if (b[5] & 0x80)
        Significand = -Significand;
    return {Significand, b[0] - 129L - 39L};
}

RNUMBER::TBytes ToBytes(const TDyadic& Value)
{
    if (Value.Mantissa == 0)
        return {};
    const long Top = Magnitude2(Value);
    if (Top < -128 || Top >= 127 || BitLength(Value.Mantissa) > 40)
        throw std::logic_error("reference: value does not fit an RNUMBER");
    // The significand as 40 bits with the hidden bit on top.
    const mpz_class Magnitude = abs(Value.Mantissa);
    const mpz_class Significand = Magnitude << (40 - BitLength(Magnitude));
    const mpz_class Fraction = Significand - (mpz_class(1) << 39);
    RNUMBER::TBytes b{};
    b[0] = static_cast<std::uint8_t>(Top + 129);
    mpz_class Rest = Fraction;
    for (std::size_t i = 1; i <= 5; ++i) {
        const mpz_class Byte = Rest % 256;
        b[i] = static_cast<std::uint8_t>(Byte.get_ui());
        Rest /= 256;
    }
    if (sgn(Value.Mantissa) < 0)
        b[5] |= 0x80;
    return b;
}

TDyadic Multiply(const TDyadic& a, const TDyadic& b)
{
    return {a.Mantissa * b.Mantissa, a.Exponent + b.Exponent};
}

TDyadic Add(const TDyadic& a, const TDyadic& b)
{
    if (a.Mantissa == 0)
        return b;
    if (b.Mantissa == 0)
        return a;
    const TDyadic& High = a.Exponent >= b.Exponent ? a : b;
    const TDyadic& Low = a.Exponent >= b.Exponent ? b : a;
    TDyadic Sum;
    mpz_mul_2exp(Sum.Mantissa.get_mpz_t(), High.Mantissa.get_mpz_t(),
                 static_cast<mp_bitcnt_t>(High.Exponent - Low.Exponent));
    mpz_add(Sum.Mantissa.get_mpz_t(), Sum.Mantissa.get_mpz_t(), Low.Mantissa.get_mpz_t());
    Sum.Exponent = Low.Exponent;
    return Sum;
}

TDyadic Negate(TDyadic a)
{
    a.Mantissa = -a.Mantissa;
    return a;
}

int Compare(const TDyadic& a, const TDyadic& b)
{
    return sgn(Add(a, Negate(b)).Mantissa);
}

TDyadic Extended(const TDyadic& Exact)
{
    return RoundTo(Exact, 64, TTie::ToEven);
}

TDyadic ExtendedQuotient(const TDyadic& a, const TDyadic& b)
{
    return RoundedQuotient(a, b, 64, TTie::ToEven);
}

TDyadic Stored(const TDyadic& Value)
{
    TDyadic Result = RoundTo(Value, 40, TTie::AwayFromZero);
    if (Result.Mantissa == 0)
        return {};
    const long Top = Magnitude2(Result);
    if (Top < -128)
        return {};
    if (Top >= 127)
        throw std::overflow_error("reference: floating-point overflow");
    return Result;
}

TDyadic Factorial(int n)
{
    TDyadic r = FromInteger(1);
    for (int i = 1; i <= n; ++i)
        r = Stored(Extended(Multiply(r, FromInteger(i))));
    return r;
}

std::vector<TDyadic> Coefficients(int n)
{
    std::vector<TDyadic> Result;
    const TDyadic Top = Factorial(n);
    for (int k = 0; k <= n; ++k)
        Result.push_back(
            Stored(ExtendedQuotient(Top, Extended(Multiply(Factorial(k), Factorial(n - k))))));
    return Result;
}

std::vector<TExactPoint> Curve(std::span<const TRealPoint> Ctrl, int Count, int Smoothness)
{
    std::vector<TExactPoint> Result;
    if (Count > 30 || Count < 3 || Smoothness <= 0)
        return Result;
    const int n = Count - 1;
    const TDyadic Degree = FromInteger(n);
    const TDyadic Step = Reciprocal(FromInteger(Smoothness - 1));
    const std::vector<TDyadic> Coefficient = Coefficients(n);
    std::vector<TDyadic> X;
    std::vector<TDyadic> Y;
    for (int k = 0; k <= n; ++k) {
        X.push_back(FromRNumber(Ctrl[static_cast<std::size_t>(k)].X));
        Y.push_back(FromRNumber(Ctrl[static_cast<std::size_t>(k)].Y));
    }
    const TDyadic One = FromInteger(1);
    for (int j = 0; j < Smoothness; ++j) {
        const TDyadic t = Stored(Extended(Multiply(Step, FromInteger(j))));
        TDyadic s;
        TDyadic w;
        TDyadic Sx;
        TDyadic Sy;
        if (AtMostHalf(t)) {
            s = Stored(Extended(Add(One, Negate(t))));
            w = Pow(s, Degree);
            s = Stored(ExtendedQuotient(t, s));
            Sx = X[static_cast<std::size_t>(n)];
            Sy = Y[static_cast<std::size_t>(n)];
            for (int k = n - 1; k >= 0; --k) {
                const auto i = static_cast<std::size_t>(k);
                Sx = HornerStep(s, Sx, Coefficient[i], X[i]);
                Sy = HornerStep(s, Sy, Coefficient[i], Y[i]);
            }
        } else {
            w = Pow(t, Degree);
            s = Stored(ExtendedQuotient(Extended(Add(One, Negate(t))), t));
            Sx = X[0];
            Sy = Y[0];
            for (int k = 1; k <= n; ++k) {
                const auto i = static_cast<std::size_t>(k);
                Sx = HornerStep(s, Sx, Coefficient[i], X[i]);
                Sy = HornerStep(s, Sy, Coefficient[i], Y[i]);
            }
        }
        Result.push_back({ToBytes(Stored(Extended(Multiply(Sx, w)))),
                          ToBytes(Stored(Extended(Multiply(Sy, w))))});
    }
    return Result;
}

} // namespace ExactReference

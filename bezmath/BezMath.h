// Curvatrix Bézier mathematics: the 6-byte real RNUMBER and the curve evaluation.
//
// Pure C++; knows nothing of Qt. Every result is that of x87 extended precision with every
// value that is stored into an RNUMBER rounded to its 40-bit significand; the curve gets there
// mostly in double, accepting a result only where it provably decides the stored value
// (docs/exact-curve.md). On x86 the extended values are the FPU's long double; elsewhere long
// double is another format and the unit computes them with an integer model of the x87's
// operations (bezmath/ExtendedModel.h), so that every processor stores the same curve.
#pragma once

#if defined(__FAST_MATH__)
#error "RNUMBER rounding relies on exact extended arithmetic: do not build with -ffast-math"
#endif

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#define BEZMATH_X87 1
static_assert(std::numeric_limits<long double>::digits == 64,
              "on x86 RNUMBER arithmetic needs the x87 80-bit extended long double");
#else
#define BEZMATH_X87 0
#endif
static_assert(std::endian::native == std::endian::little,
              "RNUMBER conversions read the x87 and RNUMBER layouts as little-endian bytes");

// The program's real number: six bytes, in memory order
//   byte 0       exponent biased by 129; 0 means the value is 0 whatever the other bytes hold
//   bytes 1..5   39-bit fraction, least significant byte first (hidden leading 1)
//   byte 5 bit 7 sign, 1 = negative
// i.e. (-1)^sign * (1 + fraction / 2^39) * 2^(exponent - 129), magnitudes 2^-128 .. below 2^127.
//
// RNUMBER has no arithmetic of its own. In an expression it converts exactly to long double (on
// x86 the x87 extended format, so the whole expression is evaluated in extended precision; the
// curve's own arithmetic does not rest on long double elsewhere); assigning a long double to an
// RNUMBER rounds it: the significand is cut to 40 bits and raised by one unit in the last place
// when the first bit cut off is 1 (ties away from zero), a carry moves into the exponent. A rounded
// magnitude below 2^-128 becomes 0 silently (so a value just below 2^-128 that rounds up to it
// survives); a rounded magnitude of 2^127 or more throws std::overflow_error, and a NaN throws
// std::domain_error. Zero is always stored as six zero bytes.
//
// A default-constructed RNUMBER is 0, and so is a zero-filled one (e.g. a static array).
class RNUMBER
{
public:
    using TBytes = std::array<std::uint8_t, 6>;

    RNUMBER() = default;
    RNUMBER(long double Value) { Store(Value); }
    RNUMBER& operator=(long double Value)
    {
        Store(Value);
        return *this;
    }

    operator long double() const { return Load(); }

    // The value an RNUMBER holds after Value is assigned to it, as an extended value; throws
    // as the assignment does.
    static long double Rounded(long double Value)
    {
#if BEZMATH_X87
        long double Result = Split(Value, 0x1p24L + 1);
        // Splitting rounds to nearest but may break a tie either way. A tie is a value of
        // exactly 41 significant bits; it goes to the neighbour farther from zero.
        if (Split(Value, 0x1p23L + 1) == Value) [[unlikely]] {
            if (Result != Value)
                Result = AwayFromZero(Value, Result);
        }
#else
        // Any format: the significand scaled to [2^39, 2^40), rounded half away from zero.
        int Exponent = 0;
        const long double Fraction = std::frexp(Value, &Exponent);
        const long double Result =
            std::isfinite(Value) ? std::ldexp(std::round(std::ldexp(Fraction, 40)), Exponent - 40)
                                 : Value;
#endif
        const long double Magnitude = std::fabs(Result);
        if (!(Magnitude < 0x1p127L) || Magnitude < 0x1p-128L) [[unlikely]]
            return OutOfRange(Value, Magnitude);
        return Result;
    }

    constexpr TBytes Bytes() const
    {
        TBytes Result{};
        for (std::size_t i = 0; i < Result.size(); ++i)
            Result[i] = FBytes[i];
        return Result;
    }
    static constexpr RNUMBER FromBytes(const TBytes& Bytes)
    {
        RNUMBER Result;
        for (std::size_t i = 0; i < Bytes.size(); ++i)
            Result.FBytes[i] = Bytes[i];
        return Result;
    }

    // Sets the bytes to the low six bytes of Packed, least significant first: for a caller that
    // has formed the fields itself. Written in place, not through a temporary, so that a copy
    // does not wait for the stores.
    void SetPacked(std::uint64_t Packed)
    {
        StorePacked(Packed);
    }

private:
#if BEZMATH_X87
    // x87 extended: bits 0..63 significand with explicit integer bit, then 15-bit exponent
    // biased by 16383 and the sign.
    static constexpr int ExtendedBias = 16383;
#endif
    static constexpr int Bias = 129;
    static constexpr std::uint64_t FractionMask = (std::uint64_t{1} << 39) - 1;

    // 0 below 2^-128, else the overflow (or, for a NaN, the invalid operation) error.
    static long double OutOfRange(long double Value, long double Magnitude);

    // 2^(e - 129 - 39) for exponent byte e, and 0 for e = 0: scales the integer significand.
    static constexpr std::array<double, 256> SignificandScale = []() {
        std::array<double, 256> Table{};
        double Scale = 1.0;
        for (int i = 0; i < 129 + 39 - 1; ++i)
            Scale *= 0.5;
        for (std::size_t e = 1; e < Table.size(); ++e, Scale *= 2.0)
            Table[e] = Scale;
        return Table;
    }();

    // The six bytes are moved as 4 + 2 so that a load right after a store is forwarded.
    std::uint64_t LoadPacked() const
    {
        std::uint32_t Low;
        std::uint16_t High;
        std::memcpy(&Low, FBytes, 4);
        std::memcpy(&High, FBytes + 4, 2);
        return Low | static_cast<std::uint64_t>(High) << 32;
    }
    void StorePacked(std::uint64_t Packed)
    {
        const auto Low = static_cast<std::uint32_t>(Packed);
        const auto High = static_cast<std::uint16_t>(Packed >> 32);
        std::memcpy(FBytes, &Low, 4);
        std::memcpy(FBytes + 4, &High, 2);
    }

#if BEZMATH_X87
    // Veltkamp's splitting: x rounded to nearest at 64 - 24 = 40 bits (for C = 2^24 + 1) with
    // three extended operations and no trip through integer registers, which on x87 costs
    // several times more. Needs the FPU at its default 64-bit precision.
    static long double Split(long double x, long double C)
    {
        const long double Scaled = C * x;
        const long double Difference = x - Scaled;
        return Scaled + Difference;
    }
    static long double AwayFromZero(long double Value, long double Neighbour)
    {
        const bool Away = std::fabs(Neighbour) > std::fabs(Value);
        // The other neighbour is the mirror image across Value; exact, being a 40-bit value.
        return Away ? Neighbour : 2 * Value - Neighbour;
    }
#endif

    void Store(long double Value)
    {
        const long double Stored = Rounded(Value);
#if BEZMATH_X87
        unsigned char Raw[sizeof(long double)];
        std::memcpy(Raw, &Stored, sizeof Raw);
        std::uint64_t Significand;
        std::uint16_t SignExponent;
        std::memcpy(&Significand, Raw, 8);
        std::memcpy(&SignExponent, Raw + 8, 2);
        if (Stored == 0) {
            StorePacked(0);
            return;
        }
        // In range and at most 40 significant bits: the top 40 significand bits are the value.
        const int Exponent = (SignExponent & 0x7fff) - ExtendedBias + Bias;
        StorePacked(static_cast<std::uint64_t>(Exponent) |
                    (((Significand >> 24) & FractionMask) << 8) |
                    (static_cast<std::uint64_t>(SignExponent >> 15) << 47));
#else
        if (Stored == 0) {
            StorePacked(0);
            return;
        }
        // In range and at most 40 significant bits: the scaled significand is an integer.
        int Exponent = 0;
        const long double Fraction = std::frexp(std::fabs(Stored), &Exponent); // [0.5, 1)
        const auto Significand = static_cast<std::uint64_t>(std::ldexp(Fraction, 40));
        StorePacked(static_cast<std::uint64_t>(Exponent - 1 + Bias) |
                    ((Significand & FractionMask) << 8) |
                    (static_cast<std::uint64_t>(std::signbit(Stored)) << 47));
#endif
    }

    // Significand times a power of two: both exact, and it keeps the x87 stack fed from an
    // 8-byte integer load rather than an 80-bit load of freshly written bytes.
    long double Load() const
    {
        const std::uint64_t Packed = LoadPacked();
        const std::uint64_t Exponent = Packed & 0xff;
        // A zero exponent byte reads as +0 whatever the other bytes hold.
        const std::uint64_t NonZero = 0 - static_cast<std::uint64_t>(Exponent != 0);
        const std::uint64_t Magnitude =
            (((Packed >> 8) & FractionMask) | (FractionMask + 1)) & NonZero;
        const std::uint64_t Negative = 0 - ((Packed >> 47) & 1);
        const auto Significand = static_cast<std::int64_t>((Magnitude ^ Negative) - Negative);
        return static_cast<long double>(Significand) * SignificandScale[Exponent];
    }

    std::uint8_t FBytes[6]{};
};

static_assert(sizeof(RNUMBER) == 6);
static_assert(std::is_trivially_copyable_v<RNUMBER>);

// A control point or curve point, in drawing-area pixels.
struct TRealPoint
{
    RNUMBER X;
    RNUMBER Y;
};

// Samples the Bézier curve of the first Count control points of Ctrl (degree Count - 1, Bernstein
// form) at Smoothness equally spaced parameters from 0 to 1 and writes point j to Curve[j].
//
// Returns false, writing nothing, when Count lies outside 3..30 or Ctrl holds fewer than Count
// points. Otherwise returns true. Smoothness 1 gives the first control point only; Smoothness 0
// or below writes nothing. When Curve holds fewer than Smoothness points only the first
// Curve.size() are written, each exactly as a call with room for all of them would give it.
// Nothing is read outside Ctrl[0 .. Count-1] and nothing is written outside Curve.
bool BezierCurve(std::span<const TRealPoint> Ctrl, int16_t Count, int16_t Smoothness,
                 std::span<TRealPoint> Curve);

// The unit's one fatal failure (a power of a negative base) reports its message through this
// handler and then ends the program with std::exit(1), whatever the handler did, so functions
// registered with atexit and static destructors still run. The GUI installs a handler that shows
// a modal error box; without one (or after SetFatalErrorHandler(nullptr)) the message goes to
// stderr. Msg is "Memory Error: in function pow(y,n: RNUMBER) : RNUMBER;".
using TFatalErrorHandler = void (*)(const char* Msg);
void SetFatalErrorHandler(TFatalErrorHandler Handler);

// Curvatrix Bézier mathematics: the 6-byte real RNUMBER and the curve evaluation.
//
// Pure C++; knows nothing of Qt. All real work is done in x87 extended precision (long double)
// and every value that is stored into an RNUMBER is rounded to its 40-bit significand.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "RNUMBER arithmetic needs the x87 80-bit extended long double");
static_assert(std::endian::native == std::endian::little,
              "RNUMBER conversions read the x87 and RNUMBER layouts as little-endian bytes");

// The program's real number: six bytes, in memory order
//   byte 0       exponent biased by 129; 0 means the value is 0 whatever the other bytes hold
//   bytes 1..5   39-bit fraction, least significant byte first (hidden leading 1)
//   byte 5 bit 7 sign, 1 = negative
// i.e. (-1)^sign * (1 + fraction / 2^39) * 2^(exponent - 129), magnitudes 2^-128 .. below 2^127.
//
// RNUMBER has no arithmetic of its own. In an expression it converts exactly to long double, so
// the whole expression is evaluated in extended precision; assigning a long double to an RNUMBER
// rounds it: the significand is cut to 40 bits and raised by one unit in the last place when the
// first bit cut off is 1 (ties away from zero), a carry moves into the exponent. A rounded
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

private:
    // x87 extended: bits 0..63 significand with explicit integer bit, then 15-bit exponent
    // biased by 16383 and the sign.
    static constexpr int ExtendedBias = 16383;
    static constexpr int Bias = 129;
    static constexpr std::uint64_t FractionMask = (std::uint64_t{1} << 39) - 1;

    [[noreturn]] static void OutOfRange(long double Value);

    void Store(long double Value)
    {
        unsigned char Raw[sizeof(long double)];
        std::memcpy(Raw, &Value, sizeof Raw);
        std::uint64_t Significand;
        std::uint16_t SignExponent;
        std::memcpy(&Significand, Raw, 8);
        std::memcpy(&SignExponent, Raw + 8, 2);

        // Keep the top 40 of the 64 significand bits, rounding half away from zero; a carry
        // out of the top bit (all ones rounded up) becomes 1.0 of the next binade.
        std::uint64_t Kept = (Significand >> 24) + ((Significand >> 23) & 1);
        int Exponent = (SignExponent & 0x7fff) - ExtendedBias + Bias;
        const std::uint64_t Carry = Kept >> 40;
        Kept >>= Carry;
        Exponent += static_cast<int>(Carry);

        // Zero and extended denormals have a zero exponent field and land here too.
        if (static_cast<unsigned>(Exponent - 1) >= 255u) {
            if (Exponent <= 0) {
                std::memset(FBytes, 0, sizeof FBytes);
                return;
            }
            OutOfRange(Value);
        }
        const std::uint64_t Packed = static_cast<std::uint64_t>(Exponent) |
                                     ((Kept & FractionMask) << 8) |
                                     (static_cast<std::uint64_t>(SignExponent >> 15) << 47);
        std::memcpy(FBytes, &Packed, sizeof FBytes);
    }

    long double Load() const
    {
        std::uint64_t Packed = 0;
        std::memcpy(&Packed, FBytes, sizeof FBytes);
        const std::uint64_t Exponent = Packed & 0xff;
        // All ones when the exponent byte is non-zero: a zero exponent reads as +0.
        const std::uint64_t NonZero = 0 - static_cast<std::uint64_t>(Exponent != 0);
        const std::uint64_t Significand =
            ((((Packed >> 8) & FractionMask) | (FractionMask + 1)) << 24) & NonZero;
        const std::uint16_t SignExponent = static_cast<std::uint16_t>(
            ((Exponent + ExtendedBias - Bias) | ((Packed >> 47) & 1) << 15) & NonZero);

        unsigned char Raw[sizeof(long double)] = {};
        std::memcpy(Raw, &Significand, 8);
        std::memcpy(Raw + 8, &SignExponent, 2);
        long double Value;
        std::memcpy(&Value, Raw, sizeof Value);
        return Value;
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

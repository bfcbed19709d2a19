// The integer model of the x87's extended operations. On x86 it is held to the FPU bit for bit:
// single operations with operands built to round at midpoints (ties to even) and just beside
// them, Horner steps whose extended sum lands on or next to a midpoint of the 40-bit store (the
// double rounding the exact path makes), and whole curves. On every processor its store is held
// to RNUMBER's own.
#include "RNumberTesting.h"

#include "bezmath/BezMathInternal.h"
#include "bezmath/ExtendedModel.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../support/NamedRows.h"

namespace {

using namespace BezMath;

// A value with a 64-bit significand: random bits, often with the low bits set to the patterns
// that decide roundings (all zeros, a lone one, all ones), at an exponent in [-Spread, Spread).
long double RandomExtended(std::mt19937_64& Random, int Spread)
{
    std::uint64_t Significand = Random() | (std::uint64_t{1} << 63);
    const std::uint64_t Low[] = {0, 1, 0xffffffff, 0x80000000};
    if (Random() % 2)
        Significand = (Significand & ~std::uint64_t{0xffffffff}) | Low[Random() % 4];
    const int Exponent = static_cast<int>(Random() % (2 * Spread)) - Spread;
    const long double Value = std::ldexp(static_cast<long double>(Significand), Exponent - 63);
    return Random() % 2 ? -Value : Value;
}

#if BEZMATH_X87

// Short significands: the product of a 32-bit and a 33-bit one needs 64 or 65 bits, and with
// 65 it lies exactly on a midpoint of the extended grid.
long double RandomShort(std::mt19937_64& Random, int Bits)
{
    const std::uint64_t Significand =
        (Random() >> (64 - Bits)) | (std::uint64_t{1} << (Bits - 1)) | 1;
    const int Exponent = static_cast<int>(Random() % 80) - 40;
    return std::ldexp(static_cast<long double>(Significand), Exponent);
}

// The bits of an x87 value, sign of zero included.
std::string BitsOf(long double Value)
{
    unsigned char Raw[10];
    std::memcpy(Raw, &Value, sizeof Raw);
    char Text[32];
    std::snprintf(Text, sizeof Text, "%02x%02x %02x%02x%02x%02x%02x%02x%02x%02x", Raw[9], Raw[8],
                  Raw[7], Raw[6], Raw[5], Raw[4], Raw[3], Raw[2], Raw[1], Raw[0]);
    return Text;
}

struct OperationCase
{
    const char* Name;
    long double (*X87)(long double, long double);
    TExtendedModel (*Model)(const TExtendedModel&, const TExtendedModel&);
    // The second operand for a first one: built to make this operation round near a midpoint.
    long double (*Partner)(std::mt19937_64&, long double);
};

// b at a distance below a (0 to 70 binary places) with patterns that put the sum's cut-off bits
// on a half (a lone bit 64 places below a's top is exactly half a unit), beside it, or anywhere.
long double AdditionPartner(std::mt19937_64& Random, long double a)
{
    const int Below = static_cast<int>(Random() % 71);
    // A lone bit 64 places below a's leading one is half a unit of a: a tie. With one more bit
    // at its own far end, or as all ones, it lies just beside the tie, by less than the bits the
    // sum can hold (they decide the rounding as a sticky bit).
    const long double NearHalf[] = {1.0L, 1.0L + 0x1p-63L, 2.0L - 0x1p-63L};
    long double b = Random() % 2 ? RandomExtended(Random, 1) : NearHalf[Random() % 3];
    b = std::ldexp(b, std::ilogb(a) - Below);
    return Random() % 2 ? -b : b;
}

long double ProductPartner(std::mt19937_64& Random, long double)
{
    return RandomExtended(Random, 60);
}

long double QuotientPartner(std::mt19937_64& Random, long double a)
{
    // Often a near divisor of a's significand, so that the quotient's cut-off bits are close to
    // a half or to zero.
    if (Random() % 2)
        return RandomExtended(Random, 60);
    const long double Near =
        a * (1.0L + std::ldexp(static_cast<long double>(Random() % 5) - 2, -63));
    return std::ldexp(Near, static_cast<int>(Random() % 40) - 20);
}

const OperationCase OperationCases[] = {
    {"Add", [](long double a, long double b) { return a + b; },
     [](const TExtendedModel& a, const TExtendedModel& b) { return a + b; }, AdditionPartner},
    {"Subtract", [](long double a, long double b) { return a - b; },
     [](const TExtendedModel& a, const TExtendedModel& b) { return a - b; }, AdditionPartner},
    {"Multiply", [](long double a, long double b) { return a * b; },
     [](const TExtendedModel& a, const TExtendedModel& b) { return a * b; }, ProductPartner},
    {"Divide", [](long double a, long double b) { return a / b; },
     [](const TExtendedModel& a, const TExtendedModel& b) { return a / b; }, QuotientPartner},
};

class ExtendedModelOperation : public ::testing::TestWithParam<OperationCase>
{};

// Half a million operations each, bit for bit. A quarter of the products have a 32- and a
// 33-bit factor: every one with a 65-bit product is a tie, which goes to even.
TEST_P(ExtendedModelOperation, GivesTheX87Bits)
{
    const OperationCase& Op = GetParam();
    std::mt19937_64 Random(1964);
    for (int i = 0; i < 500000; ++i) {
        long double a = RandomExtended(Random, 60);
        long double b = Op.Partner(Random, a);
        if (Op.Partner == ProductPartner && i % 4 == 0) {
            a = RandomShort(Random, 32);
            b = RandomShort(Random, 33);
        }
        if (i % 1000 == 0) { // zeros and exact cancellation (the unit never divides by zero)
            b = i % 2000 ? -a : 0.0L;
            if (b == 0.0L && Op.Partner == QuotientPartner)
                std::swap(a, b);
        }
        const long double Expected = Op.X87(a, b);
        const long double Actual =
            Op.Model(TExtendedModel::FromLongDouble(a), TExtendedModel::FromLongDouble(b))
                .ToLongDouble();
        ASSERT_EQ(BitsOf(Actual), BitsOf(Expected))
            << std::hexfloat << Op.Name << "(" << a << ", " << b << "), operation " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(, ExtendedModelOperation, ::testing::ValuesIn(OperationCases),
                         TestRows::CaseName);

// The exact path's Horner step Sum := s * Sum + W, stored: the extended sum is rounded to 64
// bits and then to 40. Here it is built to land on a midpoint M of the 40-bit store (a tie, away
// from zero), one or two extended units beside it, or half an extended unit beside those (a tie
// of the extended rounding, to even, which decides on which side of M the store falls).
TEST(ExtendedModel, StepsNextToStoreMidpointsStoreAsTheX87)
{
    std::mt19937_64 Random(20261225);
    for (int i = 0; i < 1000000; ++i) {
        const RNUMBER s = std::ldexp(static_cast<long double>((Random() >> 24) | (1ULL << 39)),
                                     -40 - static_cast<int>(Random() % 4));
        const RNUMBER Sum = RandomExtended(Random, 20);
        const long double Product = static_cast<long double>(s) * Sum;
        // M: a midpoint between neighbouring RNUMBERs near Product * 2^k.
        const int Top = std::ilogb(Product) + static_cast<int>(Random() % 3);
        const long double Unit = std::ldexp(1.0L, Top - 39);
        const long double M =
            (std::ldexp(static_cast<long double>((Random() >> 24) | (1ULL << 39)), Top - 39) +
             Unit / 2) *
            (Product < 0 ? -1 : 1);
        const long double Extended = std::ldexp(1.0L, Top - 63);
        const long double Offset =
            Extended * static_cast<long double>(static_cast<int>(Random() % 9) - 4) / 2;
        const long double W = (M - Product) + Offset; // exact or nearly: it only aims
        const long double X87 = Product + W;
        const TExtendedModel Model =
            TExtendedModel(s) * TExtendedModel(Sum) + TExtendedModel::FromLongDouble(W);
        ASSERT_EQ(BitsOf(Model.ToLongDouble()), BitsOf(X87)) << "step " << i;
        ASSERT_EQ(Model.Stored().Bytes(), RNUMBER(X87).Bytes())
            << std::hexfloat << "step " << i << ": " << X87;
    }
}

std::vector<TRealPoint> RandomCurve(std::mt19937& Random, int Count)
{
    std::vector<TRealPoint> Ctrl(static_cast<std::size_t>(Count));
    for (TRealPoint& p : Ctrl)
        p = {RandomCoordinate(Random), RandomCoordinate(Random)};
    return Ctrl;
}

// The whole exact path in the model against the x87 path: every coefficient, parameter, step,
// power and product of random curves of every count, 300 000 points.
TEST(ExtendedModel, CurvesGiveTheX87Bits)
{
    std::mt19937 Random(1222);
    for (long Compared = 0; Compared < 300000;) {
        const auto Count = static_cast<int16_t>(3 + Random() % 28);
        const auto Smoothness = static_cast<int16_t>(1 + Random() % 300);
        const std::vector<TRealPoint> Ctrl = RandomCurve(Random, Count);
        std::vector<TRealPoint> X87(static_cast<std::size_t>(Smoothness));
        std::vector<TRealPoint> Model(static_cast<std::size_t>(Smoothness));
        ASSERT_TRUE(ExactBezierCurve(Ctrl, Count, Smoothness, X87, TArithmetic::X87));
        ASSERT_TRUE(ExactBezierCurve(Ctrl, Count, Smoothness, Model, TArithmetic::Model));
        for (std::size_t j = 0; j < X87.size(); ++j) {
            ASSERT_EQ(Model[j].X.Bytes(), X87[j].X.Bytes()) << "count " << Count << ", point " << j;
            ASSERT_EQ(Model[j].Y.Bytes(), X87[j].Y.Bytes()) << "count " << Count << ", point " << j;
        }
        Compared += Smoothness;
    }
}

// Where a stored value leaves the range: zeros, 2^-128, an overflow, in both or in neither.
TEST(ExtendedModel, CurvesAtTheEdgesOfTheRangeGiveTheX87Bits)
{
    const std::vector<std::vector<TRealPoint>> Curves = {
        {{20, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 7}},
        {{0x1p-100L, 1}, {-0x1p-128L, 2}, {0x3p-129L, 3}},
        {{0x3p-128L, 0x1p-128L}, {0x3p-128L, 0x1p-128L}, {0x3p-128L, 0x1p-128L}},
        {{1.0E37L, -1.0E37L}, {-1.0E37L, 1.0E37L}, {1.0E37L, 5}},
        {{1.0E38L, 1}, {1.0E38L, 2}, {1.0E38L, 3}},
    };
    const auto Outcome = [](const std::vector<TRealPoint>& Ctrl, TArithmetic Arithmetic) {
        std::vector<TRealPoint> Curve(300);
        std::string Result;
        try {
            ExactBezierCurve(Ctrl, static_cast<int16_t>(Ctrl.size()), 300, Curve, Arithmetic);
        } catch (const std::overflow_error&) {
            return std::string("overflow");
        }
        for (const TRealPoint& p : Curve)
            Result += Describe(p.X) + Describe(p.Y);
        return Result;
    };
    for (const std::vector<TRealPoint>& Ctrl : Curves)
        EXPECT_EQ(Outcome(Ctrl, TArithmetic::Model), Outcome(Ctrl, TArithmetic::X87));
}

#endif

// On every processor: the model's store against RNUMBER's store of the same long double, ties,
// their neighbours and the ends of the range included.
TEST(ExtendedModel, StoresAsRNumberDoes)
{
    std::mt19937_64 Random(19640101);
    for (int i = 0; i < 200000; ++i) {
        long double Value = RandomExtended(Random, 140);
        if (i % 3 == 0) { // exactly on a midpoint of the store, or one extended unit beside it
            const int e = std::ilogb(Value);
            const long double Midpoint =
                std::ldexp(std::trunc(std::ldexp(Value, 39 - e)) + 0.5L, e - 39);
            const long double Beside = static_cast<long double>(static_cast<int>(Random() % 3) - 1);
            Value = Midpoint + std::ldexp(Beside, e - 63);
        }
        const TExtendedModel Model = TExtendedModel::FromLongDouble(Value);
        std::string Expected;
        std::string Actual;
        try {
            Expected = Describe(RNUMBER(Value));
        } catch (const std::overflow_error&) {
            Expected = "overflow";
        }
        try {
            Actual = Describe(Model.Stored());
        } catch (const std::overflow_error&) {
            Actual = "overflow";
        }
        ASSERT_EQ(Actual, Expected) << std::hexfloat << Value;
    }
}

} // namespace

// Prints the bytes of seeded random curves as digests, one line per thousand curves, so that
// builds for different processors, compilers and kernels can be compared; or compares its lines
// with a file of them (--check FILE), exit code 1 on the first difference.
//
//   curve_bytes [--curves N] [--simd portable|sse2|avx2] [--arithmetic x87|model]
//               [--check FILE] [--library-points FILE]
//
// A line: "curves FIRST-LAST points P library L digest D library-digest E". D is an FNV-1a
// digest of every curve's count, smoothness and point bytes, leaving out the points whose weight
// came from the C library's logl and expl (L of the P points); E digests those alone and is not
// compared: it may differ between processors (docs/exact-curve.md). --library-points writes
// those points' bytes, one line each, for counting the differences.
//
// The random curves are built from std::mt19937's integers only (its sequence is fixed by the
// standard; the library's distributions are not), as doubles.
#include "bezmath/BezMath.h"
#include "bezmath/BezMathInternal.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace BezMath;

constexpr int CurvesPerLine = 1000;

struct TDigest
{
    std::uint64_t Value = 0xcbf29ce484222325;
    void Add(std::span<const std::uint8_t> Bytes)
    {
        for (std::uint8_t b : Bytes) {
            Value ^= b;
            Value *= 0x100000001b3;
        }
    }
    void Add(int x)
    {
        const std::uint8_t Bytes[2] = {static_cast<std::uint8_t>(x),
                                       static_cast<std::uint8_t>(x >> 8)};
        Add(Bytes);
    }
};

// A fraction in (-1, 1) with 53 random bits.
double SignedFraction(std::mt19937& Random)
{
    // One call per statement: the order of evaluation within an expression is the compiler's.
    const std::uint64_t High = Random();
    const std::uint64_t Low = Random();
    const std::uint64_t Bits = (High << 21) ^ (Low >> 11);
    const double Magnitude =
        std::ldexp(static_cast<double>(Bits & ((std::uint64_t{1} << 53) - 1)), -53);
    return Random() % 2 ? -Magnitude : Magnitude;
}

// Integers, zeros, small values down to 2^-40 and fractions across the 16-bit range.
double Coordinate(std::mt19937& Random)
{
    switch (Random() % 8) {
    case 0:
        return static_cast<int16_t>(Random());
    case 1:
        return 0.0;
    case 2: {
        const double Fraction = SignedFraction(Random);
        return std::ldexp(Fraction, -static_cast<int>(Random() % 40));
    }
    default:
        return 32768.0 * SignedFraction(Random);
    }
}

[[noreturn]] void Usage()
{
    std::fprintf(stderr, "usage: curve_bytes [--curves N] [--simd portable|sse2|avx2] "
                         "[--arithmetic x87|model] [--check FILE] [--library-points FILE]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    long Curves = 100000;
    TFilterSettings Settings = DefaultFilterSettings();
    std::string Check;
    std::string LibraryPoints;
    bool AllPoints = false;
    for (int i = 1; i < argc; ++i) {
        const std::string Option = argv[i];
        if (i + 1 >= argc)
            Usage();
        const std::string Value = argv[++i];
        if (Option == "--curves")
            Curves = std::atol(Value.c_str());
        else if (Option == "--simd" && (Value == "portable" || Value == "sse2" || Value == "avx2"))
            Settings.Simd = Value == "portable" ? TSimd::Portable
                            : Value == "sse2"   ? TSimd::Sse2
                                                : TSimd::Avx2;
        else if (Option == "--arithmetic" && (Value == "x87" || Value == "model"))
            Settings.Arithmetic = Value == "x87" ? TArithmetic::X87 : TArithmetic::Model;
        else if (Option == "--check")
            Check = Value;
        else if (Option == "--library-points" || Option == "--points") {
            LibraryPoints = Value;
            AllPoints = Option == "--points";
        } else
            Usage();
    }
    if (!Available(Settings.Simd) || !Available(Settings.Arithmetic)) {
        std::fprintf(stderr, "curve_bytes: this processor has no such kernel or arithmetic\n");
        return 2;
    }

    std::ifstream Expected;
    if (!Check.empty()) {
        Expected.open(Check);
        if (!Expected) {
            std::fprintf(stderr, "curve_bytes: cannot read %s\n", Check.c_str());
            return 2;
        }
    }
    std::ofstream Library;
    if (!LibraryPoints.empty())
        Library.open(LibraryPoints);

    std::mt19937 Random(20261225);
    std::vector<TRealPoint> Ctrl;
    std::vector<TRealPoint> Curve;
    std::vector<std::uint8_t> FromLibrary;
    long TotalPoints = 0;
    long TotalLibrary = 0;
    for (long First = 0; First < Curves; First += CurvesPerLine) {
        const long Last = std::min(Curves, First + CurvesPerLine) - 1;
        TDigest Digest;
        TDigest LibraryDigest;
        long Points = 0;
        long FromLibraryCount = 0;
        for (long c = First; c <= Last; ++c) {
            const auto Count = static_cast<int16_t>(3 + Random() % 28);
            const auto Smoothness = static_cast<int16_t>(1 + Random() % 300);
            Ctrl.resize(static_cast<std::size_t>(Count));
            for (TRealPoint& p : Ctrl) {
                const double X = Coordinate(Random);
                const double Y = Coordinate(Random);
                p = {static_cast<long double>(X), static_cast<long double>(Y)};
            }
            Curve.assign(static_cast<std::size_t>(Smoothness), TRealPoint{});
            FromLibrary.assign(Curve.size(), 0);
            FilteredBezierCurve(Ctrl, Count, Smoothness, Curve, Settings, FromLibrary);
            Digest.Add(Count);
            Digest.Add(Smoothness);
            for (std::size_t j = 0; j < Curve.size(); ++j) {
                TDigest& Into = FromLibrary[j] ? LibraryDigest : Digest;
                Into.Add(Curve[j].X.Bytes());
                Into.Add(Curve[j].Y.Bytes());
                if (FromLibrary[j])
                    ++FromLibraryCount;
                if (FromLibrary[j] || AllPoints) {
                    if (Library) {
                        Library << c << ' ' << j << ' ' << int{FromLibrary[j]};
                        for (const RNUMBER& v : {Curve[j].X, Curve[j].Y})
                            for (std::uint8_t b : v.Bytes())
                                Library << ' ' << static_cast<int>(b);
                        Library << '\n';
                    }
                }
            }
            Points += Smoothness;
        }
        char Line[160];
        std::snprintf(Line, sizeof Line, "curves %ld-%ld points %ld library %ld digest %016llx",
                      First, Last, Points, FromLibraryCount,
                      static_cast<unsigned long long>(Digest.Value));
        TotalPoints += Points;
        TotalLibrary += FromLibraryCount;
        if (Expected.is_open()) {
            std::string Want;
            std::getline(Expected, Want);
            // The library digest is not compared.
            if (Want.compare(0, std::strlen(Line), Line) != 0) {
                std::fprintf(stderr, "curve_bytes: differs from %s\n  got      %s\n  expected %s\n",
                             Check.c_str(), Line, Want.c_str());
                return 1;
            }
        } else {
            std::printf("%s library-digest %016llx\n", Line,
                        static_cast<unsigned long long>(LibraryDigest.Value));
        }
    }
    std::fprintf(stderr, "curve_bytes: %ld curves, %ld points, %ld from logl/expl%s\n", Curves,
                 TotalPoints, TotalLibrary, Expected.is_open() ? ", all as expected" : "");
    return 0;
}

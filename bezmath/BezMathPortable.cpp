// The filtered Horner scheme in the compiler's vector extensions, 2 doubles a vector: for every
// processor (NEON on arm64, scalar code where there is no vector unit). Built with the unit's
// flags: IEEE double arithmetic, each operation rounded once (no contraction into FMA).
#include "bezmath/BezMathKernel.h"

#include <cstring>

namespace {

struct TPortable
{
    typedef double D __attribute__((vector_size(16)));       // NOLINT(modernize-use-using)
    typedef std::int64_t I __attribute__((vector_size(16))); // NOLINT(modernize-use-using)
    static constexpr int Width = 2;

    static D Load(const double* p)
    {
        D x;
        std::memcpy(&x, p, sizeof x);
        return x;
    }
    static void Store(double* p, D x) { std::memcpy(p, &x, sizeof x); }
    static D Set(double x) { return D{x, x}; }
    static D Add(D a, D b) { return a + b; }
    static D Sub(D a, D b) { return a - b; }
    static D Mul(D a, D b) { return a * b; }
    static D And(D a, D b)
    {
        return reinterpret_cast<D>(reinterpret_cast<I>(a) & reinterpret_cast<I>(b));
    }
    static D AtLeast(D a, D b) { return reinterpret_cast<D>(a >= b); }
    static I SetBits(std::int64_t x) { return I{x, x}; }
    static D FromBits(I x) { return reinterpret_cast<D>(x); }
    static I AddBits(D a, I b) { return reinterpret_cast<I>(a) + b; }
    static I AndBits(I a, I b) { return a & b; }
    static I Xor(I a, I b) { return a ^ b; }
    static I Or(I a, I b) { return a | b; }
    static bool AnyBits(I x) { return (x[0] | x[1]) != 0; }
};

} // namespace

void BezMath::HornerPortable(const THornerInput& In, THornerBlock& Block)
{
    THornerKernel<TPortable>::Horner(In, Block);
}

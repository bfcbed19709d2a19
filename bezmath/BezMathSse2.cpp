// The filtered Horner scheme with SSE2, which every x86-64 processor has: 2 doubles a register.
#include <emmintrin.h>

#include "bezmath/BezMathKernel.h"

namespace {

// Supplies the two-lane operations from which THornerKernel builds its loop; HornerSse2
// instantiates it, so a block of eight points runs as four vectors per coordinate.
struct TSse2
{
    using D = __m128d;
    using I = __m128i;
    static constexpr int Width = 2;

    // Unaligned, because THornerBlock promises only the alignment of double.
    static D Load(const double* p) { return _mm_loadu_pd(p); }
    static void Store(double* p, D x) { _mm_storeu_pd(p, x); }
    static D Set(double x) { return _mm_set1_pd(x); }
    static D Add(D a, D b) { return _mm_add_pd(a, b); }
    static D Sub(D a, D b) { return _mm_sub_pd(a, b); }
    static D Mul(D a, D b) { return _mm_mul_pd(a, b); }
    static D And(D a, D b) { return _mm_and_pd(a, b); }
    // A lane that passes becomes all ones, otherwise all zeros, so And with it keeps a value or
    // gives +0.
    static D AtLeast(D a, D b) { return _mm_cmpge_pd(a, b); }
    static I SetBits(std::int64_t x) { return _mm_set1_epi64x(x); }
    static D FromBits(I x) { return _mm_castsi128_pd(x); }
    // Integer addition on the raw pattern: a carry leaves the fraction for the exponent but cannot
    // cross lanes.
    static I AddBits(D a, I b) { return _mm_add_epi64(_mm_castpd_si128(a), b); }
    static I AndBits(I a, I b) { return _mm_and_si128(a, b); }
    static I Xor(I a, I b) { return _mm_xor_si128(a, b); }
    static I Or(I a, I b) { return _mm_or_si128(a, b); }
    // No 64-bit compare in SSE2: bytewise against zero.
    static bool AnyBits(I x)
    {
        // Each zero byte sets one mask bit; a non-zero byte 3 alone gives 0xfff7.
        return _mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_setzero_si128())) != 0xffff;
    }
};

} // namespace

void BezMath::HornerSse2(const THornerInput& In, THornerBlock& Block)
{
    THornerKernel<TSse2>::Horner(In, Block);
}

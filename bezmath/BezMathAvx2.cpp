// The filtered Horner scheme with AVX2: 4 doubles a register. This file alone is compiled for
// AVX2, and its kernel runs only where the processor reports AVX2 (BezMath.cpp decides at run
// time); it shares no inline code with the rest of the program.
#include <immintrin.h>

#include "bezmath/BezMathKernel.h"

namespace {

struct TAvx2
{
    using D = __m256d;
    using I = __m256i;
    static constexpr int Width = 4;

    static D Load(const double* p) { return _mm256_loadu_pd(p); }
    static void Store(double* p, D x) { _mm256_storeu_pd(p, x); }
    static D Set(double x) { return _mm256_set1_pd(x); }
    static D Add(D a, D b) { return _mm256_add_pd(a, b); }
    static D Sub(D a, D b) { return _mm256_sub_pd(a, b); }
    static D Mul(D a, D b) { return _mm256_mul_pd(a, b); }
    static D And(D a, D b) { return _mm256_and_pd(a, b); }
    static D AtLeast(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    static I SetBits(std::int64_t x) { return _mm256_set1_epi64x(x); }
    static D FromBits(I x) { return _mm256_castsi256_pd(x); }
    static I AddBits(D a, I b) { return _mm256_add_epi64(_mm256_castpd_si256(a), b); }
    static I AndBits(I a, I b) { return _mm256_and_si256(a, b); }
    static I Xor(I a, I b) { return _mm256_xor_si256(a, b); }
    static I Or(I a, I b) { return _mm256_or_si256(a, b); }
    static bool AnyBits(I x) { return !_mm256_testz_si256(x, x); }
};

} // namespace

void BezMath::HornerAvx2(const THornerInput& In, THornerBlock& Block)
{
    THornerKernel<TAvx2>::Horner(In, Block);
}

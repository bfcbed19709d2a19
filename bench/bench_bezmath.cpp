// BezierCurve (count / smoothness 30/300, the program's limits, 10/100 and 4/300) against the
// same scheme without rounding on store (a) and a plain double de Casteljau evaluation (b), in
// the same run; also the filtered evaluator forced to SSE2 or the portable kernel or with the
// integer model behind it, and the exact reference path in x87 and in the integer model.
#include "bezmath/BezMath.h"
#include "bezmath/BezMathInternal.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr int MaxCount = 30;
constexpr int MaxSmoothness = 300;

struct TExtendedPoint
{
    long double X;
    long double Y;
};

// A zigzag across a drawing area of 640 x 400 pixels.
std::array<TRealPoint, MaxCount> MakeControlPoints()
{
    std::array<TRealPoint, MaxCount> Ctrl;
    for (int k = 0; k < MaxCount; ++k) {
        Ctrl[k].X = 10.0L + 21.0L * k;
        Ctrl[k].Y = (k % 2 ? 380.0L : 20.0L) + 3.0L * k;
    }
    return Ctrl;
}

const std::array<TRealPoint, MaxCount> Ctrl = MakeControlPoints();

// Every benchmark takes the count and the smoothness as its two arguments.
void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({30, 300})->Args({10, 100})->Args({4, 300});
}

int16_t CountOf(const benchmark::State& State)
{
    return static_cast<int16_t>(State.range(0));
}

int16_t SmoothnessOf(const benchmark::State& State)
{
    return static_cast<int16_t>(State.range(1));
}

void BM_BezierCurve(benchmark::State& State)
{
    std::array<TRealPoint, MaxSmoothness + 1> Curve;
    for (auto _ : State) {
        benchmark::DoNotOptimize(BezierCurve(Ctrl, CountOf(State), SmoothnessOf(State), Curve));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BezierCurve)->Apply(Sizes);

// The filtered evaluator as on a processor without AVX2.
void BM_BezierCurveSse2(benchmark::State& State)
{
    BezMath::TFilterSettings Settings;
    Settings.Simd = BezMath::TSimd::Sse2;
    std::array<TRealPoint, MaxSmoothness + 1> Curve;
    for (auto _ : State) {
        benchmark::DoNotOptimize(BezMath::FilteredBezierCurve(
            Ctrl, CountOf(State), SmoothnessOf(State), Curve, Settings));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BezierCurveSse2)->Apply(Sizes);

// The portable kernel, as on arm64 or riscv64 (here with the x87 behind it).
void BM_BezierCurvePortable(benchmark::State& State)
{
    BezMath::TFilterSettings Settings;
    Settings.Simd = BezMath::TSimd::Portable;
    std::array<TRealPoint, MaxSmoothness + 1> Curve;
    for (auto _ : State) {
        benchmark::DoNotOptimize(BezMath::FilteredBezierCurve(
            Ctrl, CountOf(State), SmoothnessOf(State), Curve, Settings));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BezierCurvePortable)->Apply(Sizes);

// The filtered evaluator with the integer model redoing its undecided steps, weights and
// products, as on a processor without x87.
void BM_BezierCurveIntegerModel(benchmark::State& State)
{
    BezMath::TFilterSettings Settings = BezMath::DefaultFilterSettings();
    Settings.Arithmetic = BezMath::TArithmetic::Model;
    std::array<TRealPoint, MaxSmoothness + 1> Curve;
    for (auto _ : State) {
        benchmark::DoNotOptimize(BezMath::FilteredBezierCurve(
            Ctrl, CountOf(State), SmoothnessOf(State), Curve, Settings));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BezierCurveIntegerModel)->Apply(Sizes);

// The exact path that the filtered one falls back on, step by step: in the x87's arithmetic and
// in the integer model of it (the cost of every operation modelled, per curve).
template <BezMath::TArithmetic Arithmetic> void BM_ExactPath(benchmark::State& State)
{
    std::array<TRealPoint, MaxSmoothness + 1> Curve;
    for (auto _ : State) {
        benchmark::DoNotOptimize(BezMath::ExactBezierCurve(Ctrl, CountOf(State),
                                                           SmoothnessOf(State), Curve, Arithmetic));
        benchmark::ClobberMemory();
    }
}
#if BEZMATH_X87
BENCHMARK(BM_ExactPath<BezMath::TArithmetic::X87>)->Name("BM_ExactPath")->Apply(Sizes);
#endif
BENCHMARK(BM_ExactPath<BezMath::TArithmetic::Model>)
    ->Name("BM_ExactPathIntegerModel")
    ->Apply(Sizes);

// Baseline (a): the same scheme, every value kept in extended.
void ExtendedBezierCurve(const TExtendedPoint* P, int n, int m, TExtendedPoint* Curve)
{
    if (n < 0 || n >= MaxCount)
        return;
    long double Factorial[MaxCount];
    Factorial[0] = 1.0L;
    for (int i = 1; i <= n; ++i)
        Factorial[i] = Factorial[i - 1] * i;
    long double Coefficient[MaxCount];
    for (int k = 0; k <= n; ++k)
        Coefficient[k] = Factorial[n] / (Factorial[k] * Factorial[n - k]);
    const long double Step = 1.0L / (m - 1);
    for (int j = 0; j < m; ++j) {
        const long double t = Step * j;
        long double s, w, Sx, Sy;
        if (t <= 0.5L + 1.5E-7L) {
            s = 1.0L - t;
            w = expl(n * logl(s));
            s = t / s;
            Sx = P[n].X;
            Sy = P[n].Y;
            for (int k = n - 1; k >= 0; --k) {
                Sx = s * Sx + Coefficient[k] * P[k].X;
                Sy = s * Sy + Coefficient[k] * P[k].Y;
            }
        } else {
            w = expl(n * logl(t));
            s = (1.0L - t) / t;
            Sx = P[0].X;
            Sy = P[0].Y;
            for (int k = 1; k <= n; ++k) {
                Sx = s * Sx + Coefficient[k] * P[k].X;
                Sy = s * Sy + Coefficient[k] * P[k].Y;
            }
        }
        Curve[j] = {Sx * w, Sy * w};
    }
}

void BM_ExtendedNoRounding(benchmark::State& State)
{
    const int Count = CountOf(State);
    std::array<TExtendedPoint, MaxCount> P;
    for (int k = 0; k < Count; ++k)
        P[k] = {Ctrl[k].X, Ctrl[k].Y};
    std::array<TExtendedPoint, MaxSmoothness> Curve;
    for (auto _ : State) {
        ExtendedBezierCurve(P.data(), Count - 1, SmoothnessOf(State), Curve.data());
        benchmark::DoNotOptimize(Curve.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ExtendedNoRounding)->Apply(Sizes);

// Baseline (b): de Casteljau in double, O(n^2) per point.
void BM_DoubleDeCasteljau(benchmark::State& State)
{
    const int Count = CountOf(State);
    const int Smoothness = SmoothnessOf(State);
    std::array<double, MaxCount> Xs;
    std::array<double, MaxCount> Ys;
    for (int k = 0; k < Count; ++k) {
        Xs[k] = static_cast<double>(static_cast<long double>(Ctrl[k].X));
        Ys[k] = static_cast<double>(static_cast<long double>(Ctrl[k].Y));
    }
    std::array<double, 2 * std::size_t{MaxSmoothness}> Curve;
    for (auto _ : State) {
        for (int j = 0; j < Smoothness; ++j) {
            const double t = static_cast<double>(j) / (Smoothness - 1);
            std::array<double, MaxCount> X = Xs;
            std::array<double, MaxCount> Y = Ys;
            for (int r = Count - 1; r > 0; --r)
                for (int i = 0; i < r; ++i) {
                    X[i] += (X[i + 1] - X[i]) * t;
                    Y[i] += (Y[i + 1] - Y[i]) * t;
                }
            Curve[2 * std::size_t(j)] = X[0];
            Curve[2 * std::size_t(j) + 1] = Y[0];
        }
        benchmark::DoNotOptimize(Curve.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DoubleDeCasteljau)->Apply(Sizes);

} // namespace

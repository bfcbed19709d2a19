// BezierCurve at the program's limits (30 control points, 300 curve points) against the same
// scheme without rounding on store, and against a plain double de Casteljau evaluation.
#include "bezmath/BezMath.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr int Count = 30;
constexpr int Smoothness = 300;

struct TExtendedPoint
{
    long double X;
    long double Y;
};

// A zigzag across a drawing area of 640 x 400 pixels.
std::array<TRealPoint, Count> MakeControlPoints()
{
    std::array<TRealPoint, Count> Ctrl;
    for (int k = 0; k < Count; ++k) {
        Ctrl[k].X = 10.0L + 21.0L * k;
        Ctrl[k].Y = (k % 2 ? 380.0L : 20.0L) + 3.0L * k;
    }
    return Ctrl;
}

const std::array<TRealPoint, Count> Ctrl = MakeControlPoints();

void BM_BezierCurve(benchmark::State& State)
{
    std::array<TRealPoint, Smoothness + 1> Curve;
    for (auto _ : State) {
        benchmark::DoNotOptimize(BezierCurve(Ctrl, Count, Smoothness, Curve));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BezierCurve);

// Baseline (a): the same scheme, every value kept in extended.
void ExtendedBezierCurve(const TExtendedPoint* P, int n, int m, TExtendedPoint* Curve)
{
    if (n < 0 || n >= Count)
        return;
    long double Factorial[Count];
    Factorial[0] = 1.0L;
    for (int i = 1; i <= n; ++i)
        Factorial[i] = Factorial[i - 1] * i;
    long double Coefficient[Count];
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
    std::array<TExtendedPoint, Count> P;
    for (int k = 0; k < Count; ++k)
        P[k] = {Ctrl[k].X, Ctrl[k].Y};
    std::array<TExtendedPoint, Smoothness> Curve;
    for (auto _ : State) {
        ExtendedBezierCurve(P.data(), Count - 1, Smoothness, Curve.data());
        benchmark::DoNotOptimize(Curve.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ExtendedNoRounding);

// Baseline (b): de Casteljau in double, O(n^2) per point.
void BM_DoubleDeCasteljau(benchmark::State& State)
{
    std::array<double, Count> Xs;
    std::array<double, Count> Ys;
    for (int k = 0; k < Count; ++k) {
        Xs[k] = static_cast<double>(static_cast<long double>(Ctrl[k].X));
        Ys[k] = static_cast<double>(static_cast<long double>(Ctrl[k].Y));
    }
    std::array<double, 2 * std::size_t{Smoothness}> Curve;
    for (auto _ : State) {
        for (int j = 0; j < Smoothness; ++j) {
            const double t = static_cast<double>(j) / (Smoothness - 1);
            std::array<double, Count> X = Xs;
            std::array<double, Count> Y = Ys;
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
BENCHMARK(BM_DoubleDeCasteljau);

} // namespace

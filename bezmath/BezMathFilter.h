// The filtered Horner scheme of BezierCurve: the interface between BezMath.cpp and the kernels
// built for one instruction set each (BezMathSse2.cpp, BezMathAvx2.cpp). Plain data only: the
// kernel files are compiled with other instruction-set flags and must share no inline code with
// the rest of the program. docs/exact-curve.md derives the bounds.
#pragma once

#include <cstdint>

namespace BezMath {

// Curve points a kernel call evaluates side by side.
inline constexpr int BlockPoints = 8;

// The steps of one form: step i adds B[i] = coefficient * control point (rounded to double) and
// the exact scheme adds W[i], the same product in extended.
struct THornerInput
{
    int Steps;
    const double* Bx;
    const double* By;
    const long double* Wx;
    const long double* Wy;
    double Margin;  // half-width of the error interval per unit of |s * Sum| + |B|
    bool FlushTiny; // a stored magnitude below 2^-128 becomes 0 (only where one can occur)
};

// In: s and the starting sums of each point; out: the sums after the last step. All values are
// RNUMBER values (40-bit significands), held as doubles.
struct THornerBlock
{
    double s[BlockPoints];
    double X[BlockPoints];
    double Y[BlockPoints];
};

// One step of the exact scheme, x87: Sum := s * Sum + Weighted, the sum stored. Defined in
// BezMath.cpp with the program's own instruction set.
double ExactHornerStep(double s, double Sum, long double Weighted);

void HornerSse2(const THornerInput& In, THornerBlock& Block);
void HornerAvx2(const THornerInput& In, THornerBlock& Block);

} // namespace BezMath

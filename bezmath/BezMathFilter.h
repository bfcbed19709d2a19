// The filtered Horner scheme of BezierCurve: the interface between BezMath.cpp and the kernels
// (BezMathPortable.cpp everywhere; BezMathSse2.cpp and BezMathAvx2.cpp on x86, built for one
// instruction set each). Plain data only: the x86 kernel files are compiled with other
// instruction-set flags and must share no inline code with the rest of the program.
// docs/exact-curve.md derives the bounds.
#pragma once

#include <cstdint>

namespace BezMath {

// Curve points a kernel call evaluates side by side.
inline constexpr int BlockPoints = 8;

struct THornerBlock;

// The steps of one form: step i adds B[i] = coefficient * control point (rounded to double).
// Where a step is not decided, ExactStep(Context, i, Block) redoes step i of the exact scheme
// (its weighted points in extended, its arithmetic the x87's or the model's) for every point of
// the block, from the sums the block holds.
struct THornerInput
{
    int Steps;
    const double* Bx;
    const double* By;
    double Margin;  // half-width of the error interval per unit of |s * Sum| + |B|
    bool FlushTiny; // a stored magnitude below 2^-128 becomes 0 (only where one can occur)
    void (*ExactStep)(const void* Context, int Step, THornerBlock& Block);
    const void* Context;
};

// In: s and the starting sums of each point; out: the sums after the last step. All values are
// RNUMBER values (40-bit significands), held as doubles.
struct THornerBlock
{
    double s[BlockPoints];
    double X[BlockPoints];
    double Y[BlockPoints];
};

void HornerPortable(const THornerInput& In, THornerBlock& Block);
#if defined(__x86_64__) || defined(__i386__)
void HornerSse2(const THornerInput& In, THornerBlock& Block);
void HornerAvx2(const THornerInput& In, THornerBlock& Block);
#endif

} // namespace BezMath

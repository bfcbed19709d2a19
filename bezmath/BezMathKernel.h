// The filtered Horner scheme over one block of curve points, for a vector type V (see
// BezMathPortable.cpp, BezMathSse2.cpp and BezMathAvx2.cpp, each including this file once).
// Everything here has internal linkage and uses no library code, so that nothing compiled for one
// instruction set can stand in for code of another.
//
// Each step computes y = s * Sum + B in double and an interval y -+ Margin * (|s * Sum| + |B|)
// that holds the exact scheme's extended sum E (docs/exact-curve.md). The stored value of E is
// its significand rounded to 40 bits, ties away from zero. On the bits of a double that rounding
// is: add 2^12 to the 64-bit pattern, clear the low 13 bits (the sign bit stays, the carry
// moves into the exponent field as it should, and the grid of 40-bit values is uniform in the
// patterns even where the spacing of values halves at a power of two). When both ends of the
// interval give the same pattern, every value between them, E among them, is stored as that
// value. Otherwise the step is redone exactly for the whole block.
#pragma once

#include "bezmath/BezMathFilter.h"

namespace {

template <class V> struct THornerKernel
{
    using D = typename V::D;
    static constexpr int Vectors = BezMath::BlockPoints / V::Width;

    struct TConstants
    {
        D Margin;
        D AbsMask;
        D Tiny;
        typename V::I HalfUnit;
        typename V::I Keep;
    };

    // One coordinate of one vector of points; Undecided collects the bits that differ.
    template <bool FlushTiny>
    static D Step(D s, D Sum, D B, D AbsB, const TConstants& C, typename V::I& Undecided)
    {
        const D a = V::Mul(s, Sum);
        const D y = V::Add(a, B);
        const D Bound = V::Mul(V::Add(V::And(a, C.AbsMask), AbsB), C.Margin);
        const typename V::I Low = V::AddBits(V::Sub(y, Bound), C.HalfUnit);
        const typename V::I High = V::AddBits(V::Add(y, Bound), C.HalfUnit);
        Undecided = V::Or(Undecided, V::AndBits(V::Xor(Low, High), C.Keep));
        D Stored = V::FromBits(V::AndBits(Low, C.Keep));
        if constexpr (FlushTiny)
            Stored = V::And(Stored, V::AtLeast(V::And(Stored, C.AbsMask), C.Tiny));
        return Stored;
    }

    template <bool FlushTiny>
    static void Run(const BezMath::THornerInput& In, BezMath::THornerBlock& Block)
    {
        const TConstants C = {V::Set(In.Margin), V::FromBits(V::SetBits(0x7fffffffffffffff)),
                              V::Set(0x1p-128), V::SetBits(0x1000),
                              V::SetBits(~std::int64_t{0x1fff})};
        D s[Vectors];
        D X[Vectors];
        D Y[Vectors];
        for (int v = 0; v < Vectors; ++v) {
            s[v] = V::Load(Block.s + v * V::Width);
            X[v] = V::Load(Block.X + v * V::Width);
            Y[v] = V::Load(Block.Y + v * V::Width);
        }
        // Held apart from In, which the exact step could reach for all the compiler knows.
        const int Steps = In.Steps;
        const double* const StepsX = In.Bx;
        const double* const StepsY = In.By;
        for (int i = 0; i < Steps; ++i) {
            const D Bx = V::Set(StepsX[i]);
            const D By = V::Set(StepsY[i]);
            const D AbsBx = V::And(Bx, C.AbsMask);
            const D AbsBy = V::And(By, C.AbsMask);
            typename V::I Undecided = V::SetBits(0);
            D NextX[Vectors];
            D NextY[Vectors];
            for (int v = 0; v < Vectors; ++v) {
                NextX[v] = Step<FlushTiny>(s[v], X[v], Bx, AbsBx, C, Undecided);
                NextY[v] = Step<FlushTiny>(s[v], Y[v], By, AbsBy, C, Undecided);
            }
            if (V::AnyBits(Undecided)) [[unlikely]] {
                // Some lane is too close to a rounding boundary: the exact step for all of them,
                // from this step's exact inputs.
                for (int v = 0; v < Vectors; ++v) {
                    V::Store(Block.X + v * V::Width, X[v]);
                    V::Store(Block.Y + v * V::Width, Y[v]);
                }
                In.ExactStep(In.Context, i, Block);
                for (int v = 0; v < Vectors; ++v) {
                    NextX[v] = V::Load(Block.X + v * V::Width);
                    NextY[v] = V::Load(Block.Y + v * V::Width);
                }
            }
            for (int v = 0; v < Vectors; ++v) {
                X[v] = NextX[v];
                Y[v] = NextY[v];
            }
        }
        for (int v = 0; v < Vectors; ++v) {
            V::Store(Block.X + v * V::Width, X[v]);
            V::Store(Block.Y + v * V::Width, Y[v]);
        }
    }

    static void Horner(const BezMath::THornerInput& In, BezMath::THornerBlock& Block)
    {
        if (In.FlushTiny)
            Run<true>(In, Block);
        else
            Run<false>(In, Block);
    }
};

} // namespace

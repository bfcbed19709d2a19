#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "bezmath/BezMath.h"

// The control-point store as one value: every slot (the ones past the count keep what they
// last held, and a press may still pick them) and the count.
struct TPointsState
{
    static constexpr int Slots = 31;
    std::array<TRealPoint, Slots> Points{};
    int16_t Count = 0;

    // The same live points, byte for byte: what the picture shows.
    bool SameDrawing(const TPointsState& Other) const;
};

// What one step of the history did to the points.
enum class TStepKind : uint8_t { Placed, Moved, Cleared, Deleted, Pasted };

// How a screen reader hears a step: "point placed".
std::string StepName(TStepKind Kind);

// The edits of the control points, step by step, for undo and redo. A step keeps the whole
// store as it stood after it; undoing it gives back the store of the step before. A new step
// after an undo drops the steps undone; beyond Limit steps the oldest goes.
class THistory
{
public:
    explicit THistory(const TPointsState& Start, std::size_t Limit = 1000);

    // The store after the last step done (the start when none is).
    const TPointsState& Current() const { return FStates[FAt].State; }
    // Records After as a step of Kind, unless it shows the same drawing as Current; whether
    // it did.
    bool Record(TStepKind Kind, const TPointsState& After);

    bool CanUndo() const { return FAt > 0; }
    bool CanRedo() const { return FAt + 1 < FStates.size(); }
    // Steps back (or forward) one step and returns the kind of the step undone (or redone);
    // Current() is then the store to show. Nothing to undo (or redo) returns false.
    bool Undo(TStepKind& Kind);
    bool Redo(TStepKind& Kind);

    std::size_t Steps() const { return FStates.size() - 1; }

private:
    struct TEntry
    {
        TStepKind Kind; // of the step that led here; unused for the first entry
        TPointsState State;
    };
    std::deque<TEntry> FStates; // the store before the oldest step kept, then after each
    std::size_t FAt = 0;        // the entry the store stands at
    std::size_t FLimit;
};

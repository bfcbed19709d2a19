/*
 * Keeps undo and redo as a row of whole point stores with an index, FAt, at the one in force.
 * Record cuts off the entries after FAt and appends the new one. Undo and Redo only move FAt, so
 * the caller then has to show Current() itself.
 */
#include "app/History.h"

#include <algorithm>

bool TPointsState::SameDrawing(const TPointsState& Other) const
{
    if (Count != Other.Count)
        return false;
    return std::equal(Points.begin(), Points.begin() + Count, Other.Points.begin(),
                      [](const TRealPoint& A, const TRealPoint& B) {
                          return A.X.Bytes() == B.X.Bytes() && A.Y.Bytes() == B.Y.Bytes();
                      });
}

std::string StepName(TStepKind Kind)
{
    switch (Kind) {
    case TStepKind::Placed:
        return "point placed";
    case TStepKind::Moved:
        return "point moved";
    case TStepKind::Cleared:
        return "drawing cleared";
    case TStepKind::Deleted:
        return "point deleted";
    case TStepKind::Pasted:
        return "points pasted";
    }
    return "";
}

THistory::THistory(const TPointsState& Start, std::size_t Limit)
    : FLimit(std::max<std::size_t>(Limit, 1))
{
    FStates.push_back({TStepKind::Placed, Start});
}

bool THistory::Record(TStepKind Kind, const TPointsState& After)
{
    if (After.SameDrawing(Current()))
        return false;
    FStates.erase(FStates.begin() + static_cast<std::ptrdiff_t>(FAt) + 1, FStates.end());
    FStates.push_back({Kind, After});
    // One entry more than FLimit is allowed, since the first is the state before the oldest step:
    // 1000 steps need 1001 entries.
    if (FStates.size() > FLimit + 1)
        FStates.pop_front();
    FAt = FStates.size() - 1;
    return true;
}

bool THistory::Undo(TStepKind& Kind)
{
    if (!CanUndo())
        return false;
    // An entry's Kind names the step that led to it, so it is read before stepping back here, but
    // after stepping forward in Redo.
    Kind = FStates[FAt].Kind;
    --FAt;
    return true;
}

bool THistory::Redo(TStepKind& Kind)
{
    if (!CanRedo())
        return false;
    ++FAt;
    Kind = FStates[FAt].Kind;
    return true;
}

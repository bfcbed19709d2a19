#include "components/Motion.h"

#include <optional>

#include "platform/Random.h"
#include "platform/WinControl.h"

namespace {

// Positions and sizes are 16-bit: sums wrap as they would in a 16-bit register.
int16_t Sum16(int A, int B)
{
    return static_cast<int16_t>(A + B);
}

// One axis: the new position when the control moves along it, or nothing when it stays
// put and Step has been turned around. Toward 0 the new position must stay above 0;
// toward Limit the far edge may come to rest on it.
std::optional<int16_t> Advance(int16_t Pos, int16_t Extent, int16_t Limit, int16_t& Step)
{
    if (Step < 0) {
        const int16_t next = Sum16(Pos, Step);
        if (next > 0)
            return next;
        Step = Motion::DrawStep();
        return std::nullopt;
    }
    if (Sum16(Sum16(Pos, Extent), Step) > Limit) {
        Step = static_cast<int16_t>(-Motion::DrawStep());
        return std::nullopt;
    }
    return Sum16(Pos, Step);
}

} // namespace

int16_t Motion::DrawStep()
{
    return static_cast<int16_t>(Random(10) + 1);
}

void Motion::BounceStep(TControl& Control, int16_t& StepX, int16_t& StepY)
{
    const TWinControl* parent = Control.Parent();
    if (!parent)
        return;
    const auto clientWidth = static_cast<int16_t>(parent->ClientWidth());
    const auto clientHeight = static_cast<int16_t>(parent->ClientHeight());
    if (const auto left = Advance(Control.Left(), Control.Width(), clientWidth, StepX))
        Control.SetBounds(*left, Control.Top(), Control.Width(), Control.Height());
    // Reads the Left just set.
    if (const auto top = Advance(Control.Top(), Control.Height(), clientHeight, StepY))
        Control.SetBounds(Control.Left(), *top, Control.Width(), Control.Height());
}

#pragma once

// One drag as a measuring program sees it, from the press that picks the point to the
// release: the mouse motions the program handled, the CPU and wall time in between, and
// the CPU share of the stretch before the press, when the program ran with no input.
#include <cstdint>

#include <QPoint>

#include "bench/probe/Counters.h"

namespace Probe {

class TDragRun
{
public:
    // Prints "ready X Y": the screen position the driver presses at.
    void Ready(QPoint Global, TPaintCounter& Paints);
    void Pressed(TPaintCounter& Paints);
    void Moved()
    {
        if (FDragging)
            ++FMotions;
    }
    void Released();
    bool Done() const { return FDone; }
    // The report, one "name value" per line, under the program's name.
    void Print(const char* Program, const TPaintCounter& Paints) const;

private:
    TWindow FIdle;
    TWindow FDrag;
    uint64_t FMotions = 0;
    bool FDragging = false;
    bool FDone = false;
};

} // namespace Probe

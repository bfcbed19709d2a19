#pragma once

// The control-point store as the program starts with it, for tests that build the window
// one after another in one process.
#include <cstring>

#include "app/Main.h"

inline void ResetStore()
{
    std::memset(static_cast<void*>(CtrlPnts), 0, sizeof CtrlPnts);
    std::memset(static_cast<void*>(CurvePnts), 0, sizeof CurvePnts);
    NumOfPnts = 0;
    DragIndex = 0;
}

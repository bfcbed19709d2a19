#pragma once

// The picture every drag measurement draws: 30 control points in a zigzag across the
// drawing area, the curve at smoothness 300, and the point in the middle of the polygon
// that is dragged.
#include <QPoint>

namespace Probe {

inline constexpr int DragPointCount = 30;
inline constexpr int DragSmoothness = 300;
inline constexpr int DraggedPoint = 14;

// Control point K in drawing-area pixels.
constexpr QPoint DragControlPoint(int K)
{
    return QPoint(10 + 19 * K, (K % 2 ? 380 : 20) + 3 * K);
}

} // namespace Probe

#pragma once

#include <span>
#include <string>

#include "bezmath/BezMath.h"
#include "platform/Colors.h"

// What the drawing area shows, as DrawBezier draws it.
struct TDrawingView
{
    int Width = 0;
    int Height = 0;
    TColor Background = clBtnFace;
    std::span<const TRealPoint> Points; // the live control points
    std::span<const TRealPoint> Curve;  // the curve points drawn; empty below three points
    bool Markers = true;                // Ctrl.Pnts down
    bool Polygon = true;                // Ctrl.Line down
};

// The drawing as an SVG document in the area's coordinates: for each point in turn the
// polygon's line into it and its marker, at their pixels, then the curve as a polyline
// through its own values, each printed exactly.
std::string DrawingSvg(const TDrawingView& View);

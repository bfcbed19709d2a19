#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Colors.h"

// A picture as vectors, written as an SVG document: lines, polylines and ellipses in
// TColor colours, one pixel wide, in a coordinate space of Width x Height (the document's
// width, height and viewBox). Numbers are written in the fewest digits that read back to the
// same double. The pixel (x, y) is the unit square from (x, y) to (x + 1, y + 1).
class TVectorPicture
{
public:
    using TPoint = std::pair<double, double>;

    TVectorPicture(int Width, int Height, TColor Background);

    void Line(TPoint From, TPoint To, TColor Pen);
    void Polyline(const std::vector<TPoint>& Points, TColor Pen);
    // An outline of the pen's colour around an interior of Fill's, centred at Centre.
    void Ellipse(TPoint Centre, double RadiusX, double RadiusY, TColor Pen, TColor Fill);

    // The document: UTF-8 XML.
    std::string Svg() const;

private:
    struct TShape
    {
        enum class TKind : uint8_t { Line, Polyline, Ellipse } Kind;
        std::vector<TPoint> Points; // the ends, the vertices, or the centre
        double RadiusX = 0, RadiusY = 0;
        TColor Pen = clBlack;
        TColor Fill = clBlack;
    };
    int FWidth;
    int FHeight;
    TColor FBackground;
    std::vector<TShape> FShapes;
};

#include "app/DrawingSvg.h"

#include <vector>

#include "app/Main.h"
#include "platform/VectorPicture.h"

std::string DrawingSvg(const TDrawingView& View)
{
    TVectorPicture picture(View.Width, View.Height, View.Background);
    // A line of the canvas runs through the centres of the pixels it is given; the curve
    // lies at its own values, each inside the pixel its truncation gives.
    auto centre = [](const TRealPoint& P) {
        return TVectorPicture::TPoint(Pixel(P.X) + 0.5, Pixel(P.Y) + 0.5);
    };
    for (size_t i = 0; i < View.Points.size(); ++i) {
        if (View.Polygon && i > 0)
            picture.Line(centre(View.Points[i - 1]), centre(View.Points[i]), clYellow);
        // The marker's box runs from 2 before the point to 2 after it, the far edges left
        // out: the pixels x - 2 to x + 1, a ring around the point's pixel's top-left corner.
        if (View.Markers)
            picture.Ellipse({Pixel(View.Points[i].X), Pixel(View.Points[i].Y)}, 1.5, 1.5, clRed,
                            View.Background);
    }
    if (!View.Curve.empty()) {
        std::vector<TVectorPicture::TPoint> curve;
        curve.reserve(View.Curve.size());
        for (const TRealPoint& p : View.Curve)
            curve.emplace_back(static_cast<double>(static_cast<long double>(p.X)),
                               static_cast<double>(static_cast<long double>(p.Y)));
        picture.Polyline(curve, clNavy);
    }
    return picture.Svg();
}

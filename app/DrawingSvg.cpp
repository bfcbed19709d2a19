#include "app/DrawingSvg.h"

#include <vector>

#include "app/Main.h"
#include "platform/VectorPicture.h"

std::string DrawingSvg(const TDrawingView& View)
{
    TVectorPicture picture(View.Width, View.Height, View.Background);
    auto pixel = [](const TRealPoint& P) { return TVectorPicture::TPoint(Pixel(P.X), Pixel(P.Y)); };
    for (size_t i = 0; i < View.Points.size(); ++i) {
        const TVectorPicture::TPoint at = pixel(View.Points[i]);
        if (View.Polygon && i > 0)
            picture.Line(pixel(View.Points[i - 1]), at, clYellow);
        // The marker's box runs from 2 before the point to 2 after it, the far edges left
        // out: four pixels whose centres lie around the point's top-left corner.
        if (View.Markers)
            picture.Ellipse({at.first - 0.5, at.second - 0.5}, 1.5, 1.5, clRed, View.Background);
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

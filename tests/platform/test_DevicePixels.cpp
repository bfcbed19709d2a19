// Lines and ellipses written straight into a surface's memory at a device pixel ratio
// are the device pixels a painter at that ratio fills for them, at whole and fractional
// ratios and wherever the control lies on its surface: the line's end pixel left out, the
// ellipse's box exclusive at the right and bottom, nothing blended, nothing outside the
// device pixels the control may draw on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include <QImage>
#include <QPainter>

#include "platform/Canvas.h"

#include "../support/NamedRows.h"

namespace {

using TestRows::PrintTo;

struct PlaceCase
{
    const char* Name;
    qreal Ratio;
    QPoint Origin; // the control's top-left on its surface, in pixels
};

constexpr QSize SurfaceSize(64, 52);
constexpr QSize ControlSize(40, 30);

QRect ControlRect(const PlaceCase& C)
{
    return QRect(C.Origin, ControlSize);
}

// The device pixels the control may draw on: all that its rectangle touches.
QRect DeviceClip(const PlaceCase& C)
{
    const QRect r = ControlRect(C);
    const QPoint topLeft(static_cast<int>(std::floor(r.left() * C.Ratio)),
                         static_cast<int>(std::floor(r.top() * C.Ratio)));
    const QPoint end(static_cast<int>(std::ceil((r.right() + 1) * C.Ratio)),
                     static_cast<int>(std::ceil((r.bottom() + 1) * C.Ratio)));
    return QRect(topLeft, end - QPoint(1, 1));
}

QImage Surface(const PlaceCase& C)
{
    QImage image((QSizeF(SurfaceSize) * C.Ratio).toSize() + QSize(1, 1), QImage::Format_RGB32);
    image.setDevicePixelRatio(C.Ratio);
    image.fill(Qt::white);
    return image;
}

// A canvas that writes into an image's memory, as a control's canvas does outside painting.
class TMemoryCanvas : public TCanvas
{
public:
    TMemoryCanvas(QImage& Image, const PlaceCase& C) : FImage(Image), FCase(C) {}

private:
    bool PixelTarget(TPixelTarget& Target) override
    {
        Target.Bits = FImage.bits();
        Target.BytesPerLine = FImage.bytesPerLine();
        Target.Origin = FCase.Origin;
        Target.Clip = DeviceClip(FCase).intersected(FImage.rect());
        Target.Ratio = FCase.Ratio;
        return true;
    }

    QImage& FImage;
    const PlaceCase& FCase;
};

// Lines in every direction from inside and beyond the control, markers and larger
// ellipses with and without a brush, some cut by the control's edges.
void DrawShapes(TCanvas& C)
{
    C.Pen()->SetColor(clNavy);
    for (int k = 0; k < 24; ++k) {
        const int dx = (k * 7) % 23 - 11, dy = (k * 5) % 19 - 9;
        C.MoveTo(20 + (k % 3) - 1, 15 + (k % 5) - 2);
        C.LineTo(20 + 2 * dx, 15 + 2 * dy);
    }
    C.Pen()->SetColor(clYellow);
    C.MoveTo(-5, -3);
    C.LineTo(45, 33);
    C.MoveTo(39, 0);
    C.LineTo(39, 29);
    C.MoveTo(0, 29);
    C.LineTo(40, 29);
    C.Pen()->SetColor(clRed);
    C.Brush()->SetColor(clBtnFace);
    for (const QRect& box :
         {QRect(3, 3, 4, 4), QRect(10, 20, 4, 4), QRect(-2, 12, 4, 4), QRect(37, 27, 4, 4),
          QRect(15, 2, 9, 6), QRect(28, 8, 5, 3), QRect(30, 14, 1, 7), QRect(5, 25, 6, 1)})
        C.Ellipse(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    C.Brush()->SetStyle(TBrushStyle::bsClear);
    C.Ellipse(22, 17, 35, 28);
}

::testing::AssertionResult SamePixels(const QImage& Memory, const QImage& Painter)
{
    int differ = 0;
    std::ostringstream first;
    for (int y = 0; y < Memory.height(); ++y)
        for (int x = 0; x < Memory.width(); ++x)
            if (Memory.pixel(x, y) != Painter.pixel(x, y) && differ++ < 5)
                first << " (" << x << ", " << y << ") " << std::hex << Memory.pixel(x, y)
                      << " where the painter has " << Painter.pixel(x, y) << std::dec;
    if (differ == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " device pixels differ:" << first.str();
}

class DevicePixels : public ::testing::TestWithParam<PlaceCase>
{};

TEST_P(DevicePixels, InMemoryAreThePaintersPixels)
{
    const PlaceCase& c = GetParam();
    QImage painted = Surface(c);
    {
        QPainter p(&painted);
        // Clipped in device pixels, as the surface clips a control's painter.
        p.setWorldTransform(QTransform::fromScale(1 / c.Ratio, 1 / c.Ratio));
        p.setClipRect(DeviceClip(c));
        p.resetTransform();
        p.translate(c.Origin);
        TCanvas canvas;
        canvas.Attach(&p);
        DrawShapes(canvas);
        canvas.Detach();
    }
    QImage memory = Surface(c);
    TMemoryCanvas canvas(memory, c);
    DrawShapes(canvas);
    EXPECT_TRUE(SamePixels(memory, painted));
    // Something was drawn, inside the control's device pixels only.
    int navy = 0;
    for (int y = 0; y < memory.height(); ++y)
        for (int x = 0; x < memory.width(); ++x) {
            const bool drawn = memory.pixel(x, y) != qRgb(255, 255, 255);
            navy += memory.pixel(x, y) == ColorToQColor(clNavy).rgb();
            if (drawn) {
                ASSERT_TRUE(DeviceClip(c).contains(x, y)) << x << ", " << y;
            }
        }
    EXPECT_GT(navy, 100);
}

INSTANTIATE_TEST_SUITE_P(
    RatiosAndPlaces, DevicePixels,
    ::testing::Values(PlaceCase{"Whole", 1.0, {3, 2}}, PlaceCase{"Twice", 2.0, {3, 2}},
                      PlaceCase{"At125", 1.25, {0, 0}}, PlaceCase{"At125Offset", 1.25, {3, 2}},
                      PlaceCase{"At125OffsetOdd", 1.25, {1, 7}}, PlaceCase{"At150", 1.5, {1, 1}},
                      PlaceCase{"At150Offset", 1.5, {4, 3}}, PlaceCase{"At175", 1.75, {5, 6}},
                      // The ratio Qt derives from 100 dpi, in single precision.
                      PlaceCase{"At100Dpi", 1.041656494140625, {7, 3}}),
    TestRows::CaseName);

} // namespace

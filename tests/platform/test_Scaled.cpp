// Controls on a screen with two device pixels to each pixel: a picture keeps its size in
// pixels, a line its width of one pixel.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTest>

#include "platform/Image.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"

#include "../support/NamedRows.h"

namespace {

using TestRows::PrintTo;

// Set before the test main creates the application, which scales by it. The screen's
// resolution would scale as well: it stays at 96 dpi, so that the factor is 2 exactly.
[[maybe_unused]] const bool gScaled = [] {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "1");
    qputenv("QT_SCALE_FACTOR", "2");
    qputenv("QT_FONT_DPI", "96");
    return true;
}();

const QRgb Face = ColorToQColor(clBtnFace).rgb();

// A panel of 40 by 30 pixels without bevels.
std::unique_ptr<TPanel> MakePanel()
{
    auto panel = std::make_unique<TPanel>(nullptr);
    panel->SetBevelOuter(TBevelCut::bvNone);
    panel->SetBounds(0, 0, 40, 30);
    // The surface takes the screen's resolution once the window is shown.
    panel->Widget()->show();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return panel->SurfaceImage().devicePixelRatio() == 2.0; }, 10000));
    return panel;
}

// Compares every device pixel of the surface with Expected at the pixel it lies in.
void ExpectPixels(const QImage& Surface, const std::function<QRgb(QPoint)>& Expected)
{
    ASSERT_EQ(Surface.devicePixelRatio(), 2.0) << "the screen is not scaled";
    ASSERT_EQ(Surface.size(), QSize(80, 60));
    int wrong = 0;
    for (int y = 0; y < Surface.height(); ++y) {
        for (int x = 0; x < Surface.width(); ++x) {
            if (Surface.pixel(x, y) != Expected(QPoint(x / 2, y / 2)) && ++wrong <= 3)
                ADD_FAILURE() << "device pixel " << x << ", " << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

QRgb PicturePixel(QPoint P)
{
    return qRgb(40 + 50 * P.x(), 200 - 60 * P.y(), 90);
}

struct PictureCase
{
    const char* Name;
    bool Stretch;
    QSize Bounds;
    int Scale; // pixels of the control per pixel of the picture
};

class ScaledPicture : public ::testing::TestWithParam<PictureCase>
{};

TEST_P(ScaledPicture, CoversItsSizeInPixels)
{
    const PictureCase& c = GetParam();
    QImage picture(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.setPixel(x, y, PicturePixel(QPoint(x, y)));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    ASSERT_TRUE(picture.save(&buffer, "BMP"));

    auto panel = MakePanel();
    auto* image = new TImage(panel.get());
    image->SetParent(panel.get());
    image->SetBounds(5, 7, c.Bounds.width(), c.Bounds.height());
    image->SetStretch(c.Stretch);
    ASSERT_TRUE(image->Picture()->Bitmap()->LoadFromBmpFile(
        std::span(reinterpret_cast<const uint8_t*>(bmp.constData()), size_t(bmp.size()))));
    panel->Update();

    const QRect shown(5, 7, 3 * c.Scale, 2 * c.Scale);
    ExpectPixels(panel->SurfaceImage(), [&](QPoint P) {
        const QPoint in = P - shown.topLeft();
        return shown.contains(P) ? PicturePixel(QPoint(in.x() / c.Scale, in.y() / c.Scale)) : Face;
    });
}

INSTANTIATE_TEST_SUITE_P(Pictures, ScaledPicture,
                         ::testing::Values(PictureCase{"NaturalSize", false, {20, 20}, 1},
                                           PictureCase{"Stretched", true, {6, 4}, 2}),
                         TestRows::CaseName);

class ScaledLine : public ::testing::TestWithParam<bool>
{};

TEST_P(ScaledLine, IsOnePixelWideWithoutItsEndPixel)
{
    const bool inPaint = GetParam();
    auto panel = MakePanel();
    auto* box = new TPaintBox(panel.get());
    box->SetParent(panel.get());
    box->SetBounds(2, 3, 30, 20);
    auto draw = [box] {
        TCanvas* c = box->Canvas();
        c->Pen()->SetColor(clRed);
        c->MoveTo(3, 4);
        c->LineTo(9, 4);
        c->LineTo(9, 12);
    };
    if (inPaint)
        box->OnPaint = [&](TObject*) { draw(); };
    panel->Update();
    if (!inPaint)
        draw();

    ExpectPixels(panel->SurfaceImage(), [](QPoint P) {
        const bool across = P.y() == 7 && P.x() >= 5 && P.x() < 11;
        const bool down = P.x() == 11 && P.y() >= 7 && P.y() < 15;
        return across || down ? 0xFFFF0000u : Face;
    });
}

INSTANTIATE_TEST_SUITE_P(Lines, ScaledLine, ::testing::Bool(), [](const auto& Info) {
    return std::string(Info.param ? "InPaint" : "StraightOntoTheSurface");
});

} // namespace

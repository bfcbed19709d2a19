// The whole picture of the drawing area, pixel for pixel, against a picture drawn here
// from the same points through the canvas's own primitives: the cleared area, then for
// each control point the polygon line into it and its marker, then the whole curve.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QPainter>

#include "../support/NamedRows.h"
#include "WindowTesting.h"
#include "app/Main.h"
#include "platform/Canvas.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/ScrollBar.h"

namespace {

using TestRows::PrintTo;

using TPoints = std::vector<std::pair<int, int>>;

// A real coordinate as a pixel, truncated toward zero.
int Truncated(RNUMBER V)
{
    return static_cast<int>(static_cast<long double>(V));
}

TRealPoint Point(int X, int Y)
{
    TRealPoint p;
    p.X = RNUMBER(static_cast<long double>(X));
    p.Y = RNUMBER(static_cast<long double>(Y));
    return p;
}

void Marker(TCanvas& C, const TRealPoint& P)
{
    const int x = Truncated(P.X), y = Truncated(P.Y);
    C.Pen()->SetColor(clRed);
    C.Ellipse(x - 2, y - 2, x + 2, y + 2);
}

// Draws on a copy of Cleared through a canvas of its own: the marker's inside takes the
// drawing area's colour, as the paint box's brush does.
class TReference
{
public:
    explicit TReference(const QImage& Cleared) : FImage(Cleared.copy()), FPainter(&FImage)
    {
        FCanvas.Attach(&FPainter);
        FCanvas.Brush()->SetColor(clBtnFace);
    }
    ~TReference() { FCanvas.Detach(); }
    TReference(const TReference&) = delete;
    TReference& operator=(const TReference&) = delete;

    TCanvas& Canvas() { return FCanvas; }
    QImage Image()
    {
        FPainter.end();
        return FImage;
    }

    // What DrawBezier draws after clearing, worked out afresh from the points.
    void Picture(const std::vector<TRealPoint>& Ctrl, int Smoothness, bool Markers, bool Polygon)
    {
        std::array<TRealPoint, MaxCtrlPnts + 1> ctrl{};
        std::copy(Ctrl.begin(), Ctrl.end(), ctrl.begin());
        std::array<TRealPoint, 301> curve{};
        BezierCurve(ctrl, static_cast<int16_t>(Ctrl.size()), static_cast<int16_t>(Smoothness),
                    curve);
        for (size_t i = 0; i < Ctrl.size(); ++i) {
            if (Polygon) {
                if (i == 0) {
                    FCanvas.MoveTo(Truncated(Ctrl[0].X), Truncated(Ctrl[0].Y));
                } else {
                    FCanvas.Pen()->SetColor(clYellow);
                    FCanvas.LineTo(Truncated(Ctrl[i].X), Truncated(Ctrl[i].Y));
                }
            }
            if (Markers)
                Marker(FCanvas, Ctrl[i]);
        }
        FCanvas.MoveTo(Truncated(curve[0].X), Truncated(curve[0].Y));
        FCanvas.Pen()->SetColor(clNavy);
        for (int i = 1; i < Smoothness; ++i)
            FCanvas.LineTo(Truncated(curve[size_t(i)].X), Truncated(curve[size_t(i)].Y));
    }

private:
    QImage FImage;
    QPainter FPainter;
    TCanvas FCanvas;
};

// Equal pictures, or where and how many pixels differ.
::testing::AssertionResult SamePicture(const QImage& Actual, const QImage& Expected)
{
    if (Actual.size() != Expected.size())
        return ::testing::AssertionFailure() << "sizes differ";
    int differ = 0;
    std::ostringstream first;
    for (int y = 0; y < Actual.height(); ++y) {
        for (int x = 0; x < Actual.width(); ++x) {
            if (Actual.pixel(x, y) == Expected.pixel(x, y))
                continue;
            if (differ++ < 5)
                first << " (" << x << ", " << y << ") " << std::hex << Actual.pixel(x, y) << " not "
                      << Expected.pixel(x, y) << std::dec;
        }
    }
    if (differ == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ:" << first.str();
}

class Picture : public WindowTest
{
protected:
    // Puts Points in the store as placed points, as the mouse would have left them.
    static std::vector<TRealPoint> Store(const TPoints& Points)
    {
        std::vector<TRealPoint> out;
        for (auto [x, y] : Points)
            out.push_back(Point(x, y));
        std::copy(out.begin(), out.end(), CtrlPnts);
        NumOfPnts = static_cast<int16_t>(out.size());
        return out;
    }
    // The area as a refresh leaves it, with the labels it shows now.
    QImage Cleared() const
    {
        Form->PaintBox1->Refresh();
        return Pixels();
    }
    // Something on the area that the next picture must clear away.
    void Scribble() const
    {
        TCanvas* c = Form->PaintBox1->Canvas();
        c->Pen()->SetColor(clFuchsia);
        const int w = Form->PaintBox1->Width(), h = Form->PaintBox1->Height();
        for (int y = 0; y < h; y += 7) {
            c->MoveTo(0, y);
            c->LineTo(w, h - 1 - y);
        }
    }
};

struct PictureCase
{
    const char* Name;
    TPoints Points;
    int Smoothness;
    bool Markers;
    bool Polygon;
    bool NegativeFractions; // some curve point lies at a negative non-whole coordinate
};

class WholePicture : public Picture, public ::testing::WithParamInterface<PictureCase>
{};

TEST_P(WholePicture, IsTheClearedAreaThenLineAndMarkerForEachPointThenTheCurve)
{
    const PictureCase& c = GetParam();
    Form->ScrollBar1->SetPosition(c.Smoothness);
    ASSERT_EQ(Form->ScrollBar1->Position(), c.Smoothness);
    Form->spdBtnCtrlPnts->SetDown(c.Markers);
    Form->spdBtnCtrlLine->SetDown(c.Polygon);
    const std::vector<TRealPoint> points = Store(c.Points);
    Scribble();

    ClickButton(Form->spdBtnRedraw);
    const QImage drawn = Pixels();

    int negativeFractions = 0;
    for (int i = 0; i < c.Smoothness; ++i) {
        for (RNUMBER v : {CurvePnts[i].X, CurvePnts[i].Y}) {
            const long double r = static_cast<long double>(v);
            negativeFractions += r < 0 && std::floor(r) != r;
        }
    }
    EXPECT_EQ(negativeFractions > 0, c.NegativeFractions) << negativeFractions;

    TReference reference(Cleared());
    reference.Picture(points, c.Smoothness, c.Markers, c.Polygon);
    EXPECT_TRUE(SamePicture(drawn, reference.Image()));
}

// Thirty points spread over the area and beyond its edges, the same at every run; the
// first three just left of the area, so that the curve comes in across its left edge.
TPoints Scattered()
{
    TPoints out = {{-6, 150}, {-6, 250}, {-6, 350}};
    unsigned s = 12345u;
    for (int i = 3; i < MaxCtrlPnts; ++i) {
        s = s * 1103515245u + 12345u;
        const int x = static_cast<int>((s >> 8) % 700u) - 50;
        s = s * 1103515245u + 12345u;
        const int y = static_cast<int>((s >> 8) % 500u) - 40;
        out.emplace_back(x, y);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WholePicture,
    ::testing::Values(
        PictureCase{
            "ArchAtTen", {{100, 300}, {200, 50}, {350, 380}, {500, 120}}, 10, true, true, false},
        PictureCase{"StraightAtTwo", {{40, 30}, {300, 390}, {560, 60}}, 2, true, true, false},
        // The curve runs just outside the left and top edges, between -1 and 0.
        PictureCase{
            "AlongTheEdgesAtThreeHundred", {{-1, 400}, {-1, -1}, {590, -1}}, 300, true, true, true},
        PictureCase{"AlongTheEdgesAtTen", {{-1, 400}, {-1, -1}, {590, -1}}, 10, true, true, false},
        PictureCase{"ThirtyScatteredAtThreeHundred", Scattered(), 300, true, true, true},
        PictureCase{"ThirtyScatteredMarkersOnly", Scattered(), 10, true, false, false},
        PictureCase{"ThirtyScatteredPolygonOnly", Scattered(), 10, false, true, false},
        PictureCase{
            "CurveOnly", {{-30, 200}, {300, -80}, {620, 200}, {300, 450}}, 300, false, false, true},
        PictureCase{
            "TwoPointsInOnePlace", {{200, 200}, {200, 200}, {400, 100}}, 10, true, true, false}),
    TestRows::CaseName);

struct PlacingCase
{
    const char* Name;
    bool Markers;
    bool Polygon;
};

class Placing : public Picture, public ::testing::WithParamInterface<PlacingCase>
{};

// Before the third point nothing is redrawn: each placing draws the line from the
// previous point and then its own marker, each while its button is down.
TEST_P(Placing, TheFirstTwoPointsShowTheirLineAndMarkers)
{
    const PlacingCase& c = GetParam();
    Form->spdBtnCtrlPnts->SetDown(c.Markers);
    Form->spdBtnCtrlLine->SetDown(c.Polygon);
    const QImage cleared = Pixels();
    Place(100, 200);
    Place(300, 150);
    const QImage drawn = Pixels();

    TReference reference(cleared);
    TCanvas& canvas = reference.Canvas();
    if (c.Markers)
        Marker(canvas, Point(100, 200));
    if (c.Polygon) {
        canvas.Pen()->SetColor(clYellow);
        canvas.MoveTo(100, 200);
        canvas.LineTo(300, 150);
    }
    if (c.Markers)
        Marker(canvas, Point(300, 150));
    EXPECT_TRUE(SamePicture(drawn, reference.Image()));
}

INSTANTIATE_TEST_SUITE_P(Toggles, Placing,
                         ::testing::Values(PlacingCase{"Both", true, true},
                                           PlacingCase{"MarkersOnly", true, false},
                                           PlacingCase{"PolygonOnly", false, true},
                                           PlacingCase{"Neither", false, false}),
                         TestRows::CaseName);

// The count changes before the picture is drawn: nothing left to repaint afterwards
// covers the lines that cross the labels.
TEST_F(Picture, LinesOverTheLabelsStayWhenTheEventLoopRuns)
{
    // Steep lines up to a point above the count and down again, across it.
    const QRect count = Form->lblNumOfPnts->BoundsRect().translated(-1, -1);
    const int x = count.center().x();
    const TPoints points = {{x - 8, 100}, {x, 0}, {x + 8, 100}};
    for (auto [px, py] : points)
        Place(px, py);
    QApplication::processEvents();
    QApplication::processEvents();
    const QImage drawn = Pixels();
    ASSERT_NE(Count(drawn, ColorToQColor(clYellow).rgb(), count), 0);

    TReference reference(Cleared());
    reference.Picture(Store(points), 10, true, true);
    EXPECT_TRUE(SamePicture(drawn, reference.Image()));
}

// Nothing keeps the picture: a repaint of the area blanks it until Redraw, which brings
// it back only from the third point on.
TEST_F(Picture, ARepaintBlanksTheAreaUntilRedraw)
{
    Place(100, 300);
    Place(300, 100);
    const QImage two = Pixels();
    ClickButton(Form->spdBtnRedraw);
    EXPECT_TRUE(SamePicture(Pixels(), two)) << "two points: Redraw draws nothing";

    Place(500, 300);
    const QImage picture = Pixels();
    Form->Panel5->Invalidate();
    Form->Panel5->Update();
    const QImage repainted = Pixels();
    for (TColor c : {clYellow, clRed, clNavy})
        EXPECT_EQ(Count(repainted, ColorToQColor(c).rgb()), 0) << "blank";
    ClickButton(Form->spdBtnRedraw);
    EXPECT_TRUE(SamePicture(Pixels(), picture));
}

TEST_F(Picture, TheThirtyFirstReleaseRedrawsBeforeItWarns)
{
    const std::vector<TRealPoint> points = Store(Scattered());
    Form->lblNumOfPnts->SetCaption("30");
    Form->PaintBox1->Refresh(); // blank: only a redraw brings the picture back
    const QImage cleared = Pixels();

    QImage shown;
    SetMessageDlgHook([&](const TMessageDlgRequest&) {
        shown = Pixels();
        return int(mrOk);
    });
    Place(300, 200);
    ASSERT_FALSE(shown.isNull()) << "no warning";
    TReference reference(cleared);
    reference.Picture(points, 10, true, true);
    EXPECT_TRUE(SamePicture(shown, reference.Image()));
}

} // namespace

// A paint box without OnPaint that is refreshed and drawn on again, as a drag draws: the
// surface puts back and the screen is given only the tiles that changed. Whatever the
// change, however small and wherever it lies (the last tiles along the right and bottom
// edges are cut short at most ratios), the surface is the picture drawn on a surface of
// its own from scratch and the screen shows the surface, every device pixel. CTest runs
// this at several device pixel ratios.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include <QBackingStore>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>

#include "platform/PaintBox.h"
#include "platform/Panel.h"

#include "../support/NamedRows.h"
#include "../support/PaintWatch.h"

namespace {

using TestRows::PrintTo;

// The drawing area's size in pixels: odd, so that its last device pixels at 1.25 and 1.75
// fall into tiles cut short.
constexpr int Width = 203;
constexpr int Height = 101;

// One thing drawn: a line, or with Marker a 4 x 4 ellipse at From.
struct Stroke
{
    QPoint From;
    QPoint To;
    TColor Color;
    bool Marker = false;
};
using Frame = std::vector<Stroke>;

struct Area
{
    std::unique_ptr<TPanel> Panel = std::make_unique<TPanel>(nullptr);
    TPaintBox* Box = new TPaintBox(Panel.get());

    Area()
    {
        Panel->SetBevelOuter(TBevelCut::bvNone);
        Panel->SetBounds(0, 0, Width, Height);
        Box->SetParent(Panel.get());
        Box->SetBounds(0, 0, Width, Height);
        Panel->Widget()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Panel->Widget()));
        Deliver();
        EXPECT_EQ(Panel->Widget()->devicePixelRatioF(),
                  qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble())
            << "the run is not at the ratio it asks for";
    }

    // The event loop without its timers: the requests to show and the repaints.
    static void Deliver()
    {
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        QCoreApplication::sendPostedEvents();
    }

    // The area cleared and Strokes drawn straight onto it, as a drag's move draws.
    void Draw(const Frame& Strokes) const
    {
        Box->Refresh();
        TCanvas* c = Box->Canvas();
        for (const Stroke& s : Strokes) {
            c->Pen()->SetColor(s.Color);
            if (s.Marker) {
                c->Ellipse(s.From.x() - 2, s.From.y() - 2, s.From.x() + 2, s.From.y() + 2);
            } else {
                c->MoveTo(s.From.x(), s.From.y());
                c->LineTo(s.To.x(), s.To.y());
            }
        }
    }

    // What the screen shows of the surface's device pixels: on Qt's offscreen platform the
    // window's backing store is its screen. At a fractional ratio the surface may have a
    // last row or column of device pixels the window ends inside of, which no screen shows.
    QImage Screen() const
    {
        Deliver();
        auto* store = static_cast<QImage*>(Panel->Widget()->backingStore()->paintDevice());
        return store->convertToFormat(QImage::Format_RGB32).copy(Shown());
    }
    // The surface's device pixels that the screen shows.
    QImage ShownSurface() const { return Panel->SurfaceImage().copy(Shown()); }
    QRect Shown() const
    {
        auto* store = static_cast<QImage*>(Panel->Widget()->backingStore()->paintDevice());
        return QRect(QPoint(0, 0), Panel->SurfaceImage().size()).intersected(store->rect());
    }
};

// Device pixels that differ between two images of one size, or success.
::testing::AssertionResult Same(const QImage& A, const QImage& B)
{
    if (A.size() != B.size())
        return ::testing::AssertionFailure() << "the images differ in size";
    int differ = 0;
    std::ostringstream first;
    for (int y = 0; y < A.height(); ++y) {
        for (int x = 0; x < A.width(); ++x) {
            if (A.pixel(x, y) == B.pixel(x, y))
                continue;
            if (differ++ < 4)
                first << " (" << x << ", " << y << ") " << std::hex << A.pixel(x, y) << " against "
                      << B.pixel(x, y) << std::dec << ";";
        }
    }
    if (differ == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " device pixels differ:" << first.str();
}

struct ChangeCase
{
    const char* Name;
    Frame Before;
    Frame After;
    int Times = 1; // After is drawn so often before the event loop runs
};

// A zigzag of steep lines with markers, as the polygon of a curve is drawn.
Frame Zigzag(int Shift)
{
    Frame f;
    for (int k = 0; k < 9; ++k) {
        const QPoint from(10 + 20 * k, k % 2 ? 90 : 8);
        const QPoint to(30 + 20 * k + (k == 4 ? Shift : 0), k % 2 ? 8 : 90);
        f.push_back({from, to, clYellow});
        f.push_back({from, {}, clRed, true});
    }
    return f;
}

// Count short lines one over another in a few pixels, in colours taking turns from First;
// 80 are more than a tile keeps record of.
Frame Scribble(int First, int Count)
{
    const TColor colors[] = {clRed, clNavy, clYellow};
    Frame f;
    for (int k = 0; k < Count; ++k)
        f.push_back({{20 + k % 5, 20}, {20 + k % 5, 26}, colors[(First + k) % 3]});
    return f;
}

const ChangeCase ChangeCases[] = {
    {"OneLineEndsAPixelFurther", Zigzag(0), Zigzag(1)},
    {"NothingChanges", Zigzag(0), Zigzag(0)},
    {"TheChangeDrawnTwiceBeforeTheScreenIsShownIt", Zigzag(0), Zigzag(1), 2},
    {"AllGoes", Zigzag(0), {}},
    {"DrawnOnAnEmptyArea", {}, Zigzag(0)},
    // The same runs of pixels, written in the other order: the crossing takes the other
    // colour.
    {"TheSameRunsInTheOtherOrder",
     {{{5, 50}, {120, 50}, clRed}, {{60, 5}, {60, 95}, clNavy}},
     {{{60, 5}, {60, 95}, clNavy}, {{5, 50}, {120, 50}, clRed}}},
    // Along the last row and column of device pixels, in the tiles cut short there.
    {"TheLastPixelOfTheBottomRow",
     {{{0, Height - 1}, {Width - 1, Height - 1}, clNavy}},
     {{{0, Height - 1}, {Width, Height - 1}, clNavy}}},
    {"TheLastColumn",
     {{{Width - 1, 0}, {Width - 1, Height - 1}, clNavy}},
     {{{Width - 1, 1}, {Width - 1, Height}, clNavy}}},
    // Drawn over more than a tile keeps record of, where fewer lines and another were.
    {"ScribbledOverAndOver",
     [] {
         Frame f = Scribble(0, 30);
         f.push_back({{23, 28}, {23, 31}, clRed});
         return f;
     }(),
     Scribble(1, 80)},
    {"AMarkerInTheCorner",
     {{{Width - 2, Height - 2}, {}, clRed, true}},
     {{{Width - 1, Height - 1}, {}, clRed, true}}},
};

class ScreenTiles : public ::testing::TestWithParam<ChangeCase>
{};

TEST_P(ScreenTiles, TheScreenShowsThePictureDrawnAfresh)
{
    const ChangeCase& c = GetParam();
    Area area;
    area.Draw(c.Before);
    ASSERT_TRUE(Same(area.Screen(), area.ShownSurface())) << "before the change";
    for (int i = 0; i < c.Times; ++i)
        area.Draw(c.After);
    const QImage shown = area.Screen();

    Area fresh;
    fresh.Draw(c.After);
    EXPECT_TRUE(Same(area.Panel->SurfaceImage(), fresh.Panel->SurfaceImage()))
        << "the surface against the picture drawn on a surface of its own";
    EXPECT_TRUE(Same(shown, area.ShownSurface())) << "the screen against the surface";
}

INSTANTIATE_TEST_SUITE_P(Changes, ScreenTiles, ::testing::ValuesIn(ChangeCases),
                         TestRows::CaseName);

qint64 AreaOf(const QRegion& Region)
{
    qint64 area = 0;
    for (const QRect& r : Region)
        area += qint64{r.width()} * r.height();
    return area;
}

// The whole picture drawn again with one line moved: the screen is asked for little more
// than the two places the line left and took.
TEST(ScreenTilesShown, ARedrawWithOneLineMovedRepaintsLittleOfTheArea)
{
    Area area;
    area.Draw(Zigzag(0));
    area.Screen();
    PaintWatch watch;
    area.Panel->Widget()->installEventFilter(&watch);
    area.Draw(Zigzag(3));
    area.Screen();
    EXPECT_FALSE(watch.Painted.isEmpty());
    EXPECT_LT(AreaOf(watch.Painted), Width * Height / 6)
        << "the repainted area " << watch.Painted.boundingRect().width() << " x "
        << watch.Painted.boundingRect().height() << " in " << watch.Painted.rectCount()
        << " rectangles";
}

} // namespace

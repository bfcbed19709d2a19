// Who owns a retained surface's state: the copy to the screen, direct drawing between
// paints and from inside one, where mouse events go, and who deletes which widget.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>

#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/SpeedButton.h"

#include "../support/NamedRows.h"
#include "../support/PaintWatch.h"

namespace {

using TestRows::PrintTo;

// Both are opaque ARGB values, the form QImage::pixel returns, so they compare directly with a
// read pixel. Face is what a spot nobody drew on must still show.
const QRgb Face = ColorToQColor(clBtnFace).rgb();
const QRgb Red = 0xFFFF0000u;

// A shown panel with two paint boxes side by side; every event of either is recorded.
struct Surface
{
    // Declared before Left and Right because their initializers call Add, which uses Panel, and
    // members are initialized in declaration order. The two box pointers are plain ones: Panel is
    // passed to each box as its owner.
    std::unique_ptr<TPanel> Panel = std::make_unique<TPanel>(nullptr);
    TPaintBox* Left = Add(10, 10);
    TPaintBox* Right = Add(100, 10);
    std::vector<std::string> Events;

    // The handlers are attached before the panel is shown. The wait for exposure and the event
    // loop run that follows use up the first paints, so a watch installed by a test afterwards
    // sees what the test itself caused.
    Surface()
    {
        Panel->SetBevelOuter(TBevelCut::bvNone);
        Panel->SetBounds(0, 0, 200, 100);
        Record(Left, "left");
        Record(Right, "right");
        Panel->Widget()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Panel->Widget()));
        QApplication::processEvents(); // the first paints are done
    }

    // Each box is 80 by 80, so Left covers surface x 10 to 89 and Right x 100 to 179, both on rows
    // 10 to 89. Columns 90 to 99 between them belong to the panel alone, which the clipping test
    // relies on.
    TPaintBox* Add(int X, int Y)
    {
        auto* box = new TPaintBox(Panel.get());
        box->SetParent(Panel.get());
        box->SetBounds(X, Y, 80, 80);
        return box;
    }

    // Each handler holds its own copy of Name but reaches Events through this, so a Surface has to
    // stay where it was built. The coordinates written are those the box receives, relative to its
    // own corner: a press at panel (20,30) gives "left down 10,20".
    void Record(TPaintBox* Box, const std::string& Name)
    {
        // Appended piece by piece: GCC 12 at -O3 warns falsely (restrict) on
        // "literal" + std::string.
        auto at = [](int16_t X, int16_t Y) {
            std::string Text(1, ' ');
            Text += std::to_string(X);
            Text += ',';
            Text += std::to_string(Y);
            return Text;
        };
        Box->OnMouseDown = [=, this](TObject*, TMouseButton B, TShiftState S, int16_t X,
                                     int16_t Y) {
            Events.push_back(Name + (B == TMouseButton::mbLeft ? " down" : " down other") +
                             (S.Has(TShiftState::ssDouble) ? " double" : "") + at(X, Y));
        };
        Box->OnMouseMove = [=, this](TObject*, TShiftState, int16_t X, int16_t Y) {
            Events.push_back(Name + " move" + at(X, Y));
        };
        // The button is not written down, so releasing the left and then the right button at one
        // spot gives two equal entries. The capture case below expects exactly that pair.
        Box->OnMouseUp = [=, this](TObject*, TMouseButton, TShiftState, int16_t X, int16_t Y) {
            Events.push_back(Name + " up" + at(X, Y));
        };
        Box->OnClick = [=, this](TObject*) { Events.push_back(Name + " click"); };
        Box->OnDblClick = [=, this](TObject*) { Events.push_back(Name + " dblclick"); };
    }

    QWidget* W() { return Panel->Widget(); }
};

TEST(SurfaceCopy, OnlyTheAskedRegionReachesTheScreen)
{
    Surface s;
    s.Left->Canvas()->Pen()->SetColor(clRed);
    s.Left->Canvas()->MoveTo(0, 5);
    s.Left->Canvas()->LineTo(80, 5); // surface row 15, x 10 to 89
    QImage screen(200, 100, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::green);
    // The first rectangle has 10 * 10 = 100 pixels and the second 5 * 5 = 25. They don't overlap,
    // hence the 125 copied pixels counted below; widening either one changes that number.
    const QRegion asked = QRegion(20, 10, 10, 10) + QRegion(60, 12, 5, 5);
    {
        // The inner block ends the painter before the image is read back, so no drawing is pending
        // on screen when its pixels are compared.
        QPainter p(&screen);
        s.Panel->PaintSurface(p, asked);
    }
    const QImage surface = s.Panel->SurfaceImage();
    int copied = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            // Inside the region the screen must equal the surface pixel for pixel; outside, the
            // opaque green fill must survive. A copy of the region's bounding rectangle would fail
            // here, for instance at (40,12), between the two rectangles.
            const QRgb expected = asked.contains(QPoint(x, y)) ? surface.pixel(x, y) : 0xFF00FF00u;
            ASSERT_EQ(screen.pixel(x, y), expected) << x << "," << y;
            copied += asked.contains(QPoint(x, y));
        }
    }
    EXPECT_EQ(copied, 125);
    EXPECT_EQ(screen.pixel(25, 15), Red) << "the line, inside the first rectangle";
}

TEST(DirectDrawing, AsksTheScreenToShowItWithoutAnotherRepaint)
{
    Surface s;
    PaintWatch watch;
    // Installed once the Surface is built, so the recorded region holds paints that follow the
    // direct drawing, not those of showing the window.
    s.W()->installEventFilter(&watch);
    s.Right->Canvas()->Pen()->SetColor(clRed);
    s.Right->Canvas()->MoveTo(5, 5);
    s.Right->Canvas()->LineTo(20, 5);
    QApplication::processEvents();
    // LineTo leaves out its end point: x 5 to 19 on row 5 of Right, which sits at (100,10), become
    // surface x 105 to 119 on row 15, a strip 15 wide and 1 high.
    EXPECT_TRUE(watch.Painted.contains(QRect(105, 15, 15, 1)));
    EXPECT_FALSE(watch.Painted.intersects(s.Left->BoundsRect())) << "nothing else changed";
    EXPECT_EQ(s.W()->grab().toImage().pixel(110, 15), Red);
}

TEST(DirectDrawing, FromInsideAnotherControlsPaintLandsOnTheSurface)
{
    Surface s;
    s.Left->OnPaint = [&](TObject*) {
        // Coordinates stay those of Right although Left is being painted: the line from (0,40)
        // starts at surface (100,50), and the ellipse in the square from 40 to 50 has its middle
        // at surface (145,55).
        TCanvas* c = s.Right->Canvas(); // not the one being painted
        c->Pen()->SetColor(clRed);
        c->Brush()->SetColor(clRed);
        c->MoveTo(0, 40);
        c->LineTo(30, 40);
        c->Ellipse(40, 40, 50, 50);
    };
    s.Panel->Invalidate();
    // Update runs the pending paint before it returns, so the surface can be read on the next line
    // without running the event loop.
    s.Panel->Update();
    const QImage img = s.Panel->SurfaceImage();
    EXPECT_EQ(img.pixel(110, 50), Red) << "the line";
    EXPECT_EQ(img.pixel(145, 55), Red) << "the ellipse";
    // On the line's row but five pixels left of Right's edge, in the gap between the boxes, so red
    // here would mean drawing had spilled out of Right.
    EXPECT_EQ(img.pixel(95, 50), Face) << "clipped to the control drawn on";
}

// A paint that throws: the exception reaches the caller of Update, and the surface's
// painter is closed behind it, so the next repaint paints and the canvas that was being
// painted draws straight onto the surface again.
TEST(SurfacePainter, APaintThatThrowsLeavesNoPainterOpen)
{
    Surface s;
    s.Left->OnPaint = [](TObject*) { throw std::runtime_error("paint failed"); };
    s.Panel->Invalidate();
    EXPECT_THROW(s.Panel->Update(), std::runtime_error);

    // The throwing handler has to be replaced before the next Invalidate, or the second Update
    // would throw as well. The filled square covers surface (10,10) to (19,19), which takes in the
    // pixel checked at (15,15).
    s.Left->OnPaint = [&](TObject*) {
        s.Left->Canvas()->Brush()->SetColor(clRed);
        s.Left->Canvas()->FillRect(QRect(0, 0, 10, 10));
    };
    s.Panel->Invalidate();
    s.Panel->Update();
    EXPECT_EQ(s.Panel->SurfaceImage().pixel(15, 15), Red) << "repainted";

    // No paint is running now. The line covers x 0 to 29 on row 40 of Left, so surface (20,50) is
    // its pixel at x 10.
    s.Left->Canvas()->Pen()->SetColor(clRed);
    s.Left->Canvas()->MoveTo(0, 40);
    s.Left->Canvas()->LineTo(30, 40);
    EXPECT_EQ(s.Panel->SurfaceImage().pixel(20, 50), Red) << "drawn straight on";
}

// ---- where mouse events go ------------------------------------------------------------------

struct MouseStep
{
    // Button is the one that changed, which is None for a move. Held follows Qt's rule for mouse
    // events: a press already counts its own button, a release no longer does, and the row must
    // keep both consistent.
    enum Kind { Press, DoubleClick, Move, Release } What;
    Qt::MouseButton Button;
    QPoint Pos;
    Qt::MouseButtons Held; // after the step
};

struct RoutingCase
{
    const char* Name;
    std::vector<MouseStep> Steps;
    std::vector<std::string> Expected;
};

class Routing : public ::testing::TestWithParam<RoutingCase>
{};

TEST_P(Routing, GoesToTheControlHoldingTheMouse)
{
    Surface s;
    for (const MouseStep& step : GetParam().Steps) {
        const QEvent::Type type = step.What == MouseStep::Press     ? QEvent::MouseButtonPress
                                  : step.What == MouseStep::Release ? QEvent::MouseButtonRelease
                                  : step.What == MouseStep::Move    ? QEvent::MouseMove
                                                                    : QEvent::MouseButtonDblClick;
        // The event goes straight to the panel's widget in that widget's coordinates, and
        // sendEvent returns after it was handled. Events is therefore complete when the loop ends,
        // with no event loop run needed.
        QMouseEvent e(type, QPointF(step.Pos), s.W()->mapToGlobal(QPointF(step.Pos)), step.Button,
                      step.Held, Qt::NoModifier);
        QApplication::sendEvent(s.W(), &e);
    }
    EXPECT_EQ(s.Events, GetParam().Expected);
}

// In box coordinates InLeft is (10,20) of Left, and InRight is (50,20) of Right but (140,20) of
// Left. Outside lies past both boxes and is (95,85) of Right. The expected texts thus show which
// box received an event and also whose coordinates it was given.
const QPoint InLeft(20, 30), InRight(150, 30), Outside(195, 95);
const Qt::MouseButton L = Qt::LeftButton, R = Qt::RightButton, None = Qt::NoButton;

// While a button is down, events keep going to the pressed box, even at positions beyond its 80
// pixels. In the capture row the left release still leaves the right button held, so the next
// release goes to Left too, and the move after it is the first to reach Right.
const RoutingCase RoutingCases[] = {
    {"PressAndReleaseOnOneControlClickIt",
     {{MouseStep::Press, L, InLeft, L}, {MouseStep::Release, L, InLeft, None}},
     {"left down 10,20", "left up 10,20", "left click"}},
    {"AReleaseOverAnotherControlGoesToThePressedOneWithoutAClick",
     {{MouseStep::Press, L, InLeft, L},
      {MouseStep::Move, None, InRight, L},
      {MouseStep::Release, L, InRight, None}},
     {"left down 10,20", "left move 140,20", "left up 140,20"}},
    {"AReleaseOutsideEveryControlStillEndsThePress",
     {{MouseStep::Press, L, InRight, L},
      {MouseStep::Release, L, Outside, None},
      {MouseStep::Move, None, InLeft, None}},
     {"right down 50,20", "right up 95,85", "left move 10,20"}},
    {"TheMouseStaysCapturedUntilEveryButtonIsUp",
     {{MouseStep::Press, L, InLeft, L},
      {MouseStep::Press, R, InRight, L | R},
      {MouseStep::Release, L, InRight, R},
      {MouseStep::Release, R, InRight, None},
      {MouseStep::Move, None, InRight, None}},
     {"left down 10,20", "left down other 140,20", "left up 140,20", "left up 140,20",
      "right move 50,20"}},
    {"ADoubleClickCallsDblClickThenADoublePressAndClicksOnRelease",
     {{MouseStep::Press, L, InLeft, L},
      {MouseStep::Release, L, InLeft, None},
      {MouseStep::DoubleClick, L, InLeft, L},
      {MouseStep::Release, L, InLeft, None}},
     {"left down 10,20", "left up 10,20", "left click", "left dblclick", "left down double 10,20",
      "left up 10,20", "left click"}},
    {"OnlyTheLeftButtonClicks",
     {{MouseStep::Press, R, InLeft, R}, {MouseStep::Release, R, InLeft, None}},
     {"left down other 10,20", "left up 10,20"}},
};

// The last argument supplies the test names. Googletest requires them to be unique within the
// suite and made of letters, digits and underscores, which new rows must respect.
INSTANTIATE_TEST_SUITE_P(Surface, Routing, ::testing::ValuesIn(RoutingCases), TestRows::CaseName);

// ---- who deletes which widget ---------------------------------------------------------------

TEST(WidgetOwnership, AParentDeletesEachChildsWidgetOnceAndItsOwnLast)
{
    // None of these controls has an owner, so the parent links alone tie them together. QPointer
    // turns null when its widget is destroyed, which lets the test look at a widget after its
    // control was deleted.
    auto* panel = new TPanel(nullptr);
    auto* inner = new TPanel(nullptr);
    inner->SetParent(panel);
    auto* button = new TSpeedButton(nullptr);
    button->SetParent(inner);
    const QPointer<QWidget> outerWidget = panel->Widget();
    const QPointer<QWidget> innerWidget = inner->Widget();
    const QPointer<QWidget> buttonWidget = button->Widget();
    ASSERT_EQ(buttonWidget->parentWidget(), innerWidget.data());
    ASSERT_EQ(innerWidget->parentWidget(), outerWidget.data());

    delete button; // on its own: its widget leaves the tree, the parent stays whole
    EXPECT_TRUE(buttonWidget.isNull());
    EXPECT_TRUE(innerWidget->children().isEmpty());
    // A second button puts a child back into the tree, so deleting the outer panel has to work
    // through three levels: button, inner panel, outer panel.
    button = new TSpeedButton(nullptr);
    button->SetParent(inner);
    const QPointer<QWidget> secondWidget = button->Widget();

    delete panel; // children first: under a sanitizer a widget deleted twice shows here
    EXPECT_TRUE(secondWidget.isNull());
    EXPECT_TRUE(innerWidget.isNull());
    EXPECT_TRUE(outerWidget.isNull());
}

} // namespace

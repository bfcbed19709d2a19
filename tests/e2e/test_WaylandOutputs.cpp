// The real program on Wayland with two outputs, of scales 1 and 2, as a laptop's screen
// beside a monitor: weston in an X session with two output windows side by side, driven
// with xdotool. The window starts on the first output; points are placed and one is
// dragged; the window is moved onto the second output by its caption, where it is drawn
// at twice the device pixels, and points are placed and dragged there too. On each side:
// the compositor shows the window whole at its logical size, asking for a fixed size, the
// program draws at the output's scale, the client area lies where the caption leaves it,
// every point lands where the mouse put it, and the drawing area on the screen equals its
// repaint.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>

#include "../support/FormDescription.h"
#include "WaylandScene.h"
#include "WaylandSession.h"

#ifndef CURVATRIX_PROGRAM
#error "CURVATRIX_PROGRAM must name the program under test"
#endif

namespace {

const std::string OutputDir = CURVATRIX_OUTPUT_DIR;

// A marker's red, also where weston scales the window's pixels up and blends their edges.
bool Reddish(QRgb C)
{
    return qRed(C) >= 150 && qGreen(C) < 110 && qBlue(C) < 110;
}

// Weston's two outputs on the X screen: each Size in weston's coordinates, the first at
// scale 1 at the screen's left, the second at scale 2 beside it.
class TwoOutputs : public ::testing::Test
{
protected:
    static constexpr QSize Size{900, 700};

    void SetUp() override
    {
        REQUIRE_WAYLAND_TOOLS();
        ASSERT_EQ(XSession::MissingTools(), "");
        ASSERT_TRUE(X.Started()) << "Xvfb did not start";
        // The pointer on the first output: weston places a new window where the pointer is.
        X.MoveTo(Size.width() - 50, Size.height() - 50);
        Wayland = std::make_unique<WaylandSession>(Size.width(), Size.height(), X.Display(),
                                                   std::vector<int>{1, 2});
        ASSERT_TRUE(Wayland->Started()) << "weston did not start on " << X.Display();
        // The second output's window beside the first's, as weston lays the outputs out.
        XSession::WaitUntil([&] {
            Outputs = {OutputWindow("X1"), OutputWindow("X2")};
            return !Outputs[0].empty() && !Outputs[1].empty();
        });
        ASSERT_FALSE(Outputs[1].empty()) << "weston shows no second output";
        X.Run("xdotool windowmove " + Outputs[1] + " " + std::to_string(Size.width()) + " 0");
        ASSERT_TRUE(XSession::WaitUntil([&] {
            return X.Run("xwininfo -id " + Outputs[1])
                       .find("Absolute upper-left X:  " + std::to_string(Size.width())) !=
                   std::string::npos;
        }));
        // At design scale, so that the ratio is the output's scale alone.
        ASSERT_TRUE(Wayland->StartProgram(CURVATRIX_PROGRAM, "Curvatrix",
                                          {{"QT_ENABLE_HIGHDPI_SCALING", "0"}}))
            << "the compositor shows no window; the program printed:\n"
            << Wayland->ProgramOutput().substr(0, 4000);
    }

    // The X window of weston's output named Name ("X1", "X2"), "" while there is none.
    std::string OutputWindow(const std::string& Name)
    {
        const std::string tree = X.Run("xwininfo -root -tree");
        const size_t at = tree.find("\"Weston Compositor - " + Name + "\"");
        if (at == std::string::npos)
            return "";
        const size_t line = tree.rfind('\n', at);
        const size_t id = tree.find("0x", line == std::string::npos ? 0 : line);
        return tree.substr(id, tree.find(' ', id) - id);
    }

    static int ScaleAt(QPoint P) { return P.x() < Size.width() ? 1 : 2; }
    // Where a point of weston's space shows on the X screen.
    static QPoint OnScreen(QPoint P)
    {
        return ScaleAt(P) == 1 ? P : QPoint(Size.width() + (P.x() - Size.width()) * 2, P.y() * 2);
    }
    static QRect OnScreen(const QRect& R)
    {
        return QRect(OnScreen(R.topLeft()), R.size() * ScaleAt(R.topLeft()));
    }

    QRect Window() { return ViewOf(Wayland->SceneGraph(), "Curvatrix"); }

    // The drawing area's block of its face on the screen, in the window shown at Shown (in
    // weston's space): found while the area is empty.
    QRect DrawingArea(const QRect& Shown, const std::string& SaveAs)
    {
        const int scale = ScaleAt(Shown.topLeft());
        QRect block;
        XSession::WaitUntil([&] {
            const QImage shot = X.Screenshot(SaveAs);
            block = shot.isNull()
                        ? QRect()
                        : TallestBlock(shot, OnScreen(Shown), 0xFFC0C0C0u, Area.width() * scale);
            return block.height() >= Area.height() * scale * 3 / 4;
        });
        return block;
    }

    // Has weston show its outputs anew whole, as X exposes their windows when they are
    // mapped again. Where weston scales a window's pixels up, it shows anew only the parts
    // the window asked for, and its smooth scaling leaves the pixels around them blended
    // with what was there before.
    void ShowAnew()
    {
        for (const std::string& window : Outputs)
            X.Run(QStringLiteral("xdotool windowunmap --sync %1 windowmap --sync %1")
                      .arg(QString::fromStdString(window))
                      .toStdString());
    }

    // Clicks at a point of weston's space, the pointer then back at Rest.
    void ClickAt(QPoint P, QPoint Rest)
    {
        const QPoint at = OnScreen(P), rest = OnScreen(Rest);
        ASSERT_TRUE(X.Xdotool(QStringLiteral(" mousemove %1 %2 click 1 mousemove %3 %4")
                                  .arg(at.x())
                                  .arg(at.y())
                                  .arg(rest.x())
                                  .arg(rest.y())
                                  .toStdString()));
    }
    // Whether the screen shows a marker (its red ring) around a point of weston's space,
    // the ring's middle within a pixel of it.
    bool MarkedAt(QPoint P, const std::string& SaveAs)
    {
        const QImage shot = X.Screenshot(SaveAs);
        const int scale = ScaleAt(P), reach = 6 * scale;
        const QPoint at = OnScreen(P);
        QRect ring;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (!shot.isNull() && shot.rect().contains(at + QPoint(dx, dy)) &&
                    Reddish(shot.pixel(at + QPoint(dx, dy))))
                    ring |= QRect(at + QPoint(dx, dy), QSize(1, 1));
        // The ring lies from two pixels before the point to one after it.
        const QPointF middle = QRectF(ring).center() + QPointF(scale, scale) / 2;
        return !ring.isEmpty() && std::abs(middle.x() - at.x()) <= scale &&
               std::abs(middle.y() - at.y()) <= scale;
    }

    // Points placed and one dragged in the window at Shown, its client area at Client (both
    // in weston's space), each landing where the mouse is; then the drawing area on the
    // screen against its repaint.
    void DrawOn(const QRect& Shown, QPoint Client, int First, const std::string& Side)
    {
        SCOPED_TRACE(Side);
        const std::string saveAs = OutputDir + "/e2e-weston-outputs-" + Side + ".png";
        const QPoint rest(Shown.right() + 40, Shown.bottom() + 40);
        const QRect area = Area.translated(Client);
        std::vector<QPoint> points;
        for (int k = 0; k < 3; ++k) {
            const QPoint p(area.left() + area.width() * (2 + 2 * k + First) / 10,
                           area.top() + area.height() * (k % 2 ? 2 : 1) / 3);
            ClickAt(p, rest);
            ASSERT_TRUE(XSession::WaitUntil([&] { return MarkedAt(p, saveAs); }))
                << "no marker where point " << First + k + 1 << " was placed; see " << saveAs;
            points.push_back(p);
        }
        // Drag on: the middle point moved by the mouse.
        const QPoint drag = Client + FormDescription().InClientArea("spdBtnDrag").center();
        ClickAt(drag, rest);
        const QPoint from = OnScreen(points[1]), to = OnScreen(points[1] + QPoint(30, 20));
        const QPoint half = (from + to) / 2, back = OnScreen(rest);
        ASSERT_TRUE(X.Xdotool(QStringLiteral(" mousemove %1 %2 mousedown 1 sleep 0.1 mousemove %3 "
                                             "%4 sleep 0.1 mousemove %5 %6 sleep 0.1 mouseup 1 "
                                             "mousemove %7 %8")
                                  .arg(from.x())
                                  .arg(from.y())
                                  .arg(half.x())
                                  .arg(half.y())
                                  .arg(to.x())
                                  .arg(to.y())
                                  .arg(back.x())
                                  .arg(back.y())
                                  .toStdString()));
        EXPECT_TRUE(XSession::WaitUntil([&] {
            return MarkedAt(points[1] + QPoint(30, 20), saveAs);
        })) << "no marker where the point was dragged; see "
            << saveAs;
        ClickAt(drag, rest);

        // The drawing area as shown against itself drawn anew (Ctrl.Line up and down again,
        // each clearing the area first), each shown whole by weston.
        const QRect onScreen = OnScreen(area).adjusted(2, 2, -2, -2);
        QImage last, shown;
        XSession::WaitUntil([&] {
            ShowAnew();
            const QImage now = X.Screenshot(saveAs).copy(onScreen);
            const bool same = !now.isNull() && now == last;
            last = now;
            shown = same ? now : QImage();
            return same;
        });
        ASSERT_FALSE(shown.isNull()) << "the drawing area never settled; see " << saveAs;
        const QPoint line = Client + FormDescription().InClientArea("spdBtnCtrlLine").center();
        ClickAt(line, rest);
        ASSERT_TRUE(
            XSession::WaitUntil([&] { return X.Screenshot(saveAs).copy(onScreen) != shown; }));
        ClickAt(line, rest);
        EXPECT_TRUE(XSession::WaitUntil([&] {
            ShowAnew();
            return X.Screenshot(saveAs).copy(onScreen) == shown;
        })) << "the drawing area differs from its repaint; see "
            << saveAs;
    }

    // The window as the compositor shows it at Shown: its logical size, its fixed size, its
    // output and the scale the program draws at.
    void ExpectWindow(const QRect& Shown, QSize Logical, int Output)
    {
        EXPECT_EQ(Shown.size(), Logical) << "the window's size in weston's space";
        EXPECT_EQ(OutputOf(Wayland->SceneGraph(), "Curvatrix"), Output);
        const std::string log = Wayland->ProgramOutput();
        const auto [least, greatest] = SizeLimits(log, "Curvatrix");
        EXPECT_EQ(least, greatest) << "a fixed size";
        EXPECT_EQ(least, Shown.size()) << "the whole window";
        // Qt draws at the scale of the output it entered first of those it is on: weston
        // (10) tells the window when it enters an output, but not when it leaves one.
        const int scale = FirstOutputScale(log, "Curvatrix");
        EXPECT_GT(scale, 0) << "the log tells no output the window entered";
        EXPECT_EQ(LastBufferScale(log, "Curvatrix"), scale) << "the buffer's scale";
    }

    XSession X{"2700x1400x24"};
    std::unique_ptr<WaylandSession> Wayland;
    std::vector<std::string> Outputs; // their X windows
    const QRect Area = FormDescription().InClientArea("PaintBox1");
};

TEST_F(TwoOutputs, TheWindowMovedByItsCaptionOntoTheOutputOfScaleTwoIsWholeThereAndDraws)
{
    // On the first output: where the client area lies inside the caption and the frame.
    const QRect first = Window();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_EQ(ScaleAt(first.topLeft()), 1) << "the window starts on the second output";
    ExpectWindow(first, first.size(), 0);
    const QRect block = DrawingArea(first, OutputDir + "/e2e-weston-outputs-first.png");
    ASSERT_FALSE(block.isEmpty()) << "the drawing area is not shown whole";
    // The labels at the area's top break its block: its bottom puts it.
    const QPoint inside =
        QPoint(block.left() - Area.left(), block.bottom() - Area.bottom()) - first.topLeft();
    ASSERT_GT(inside.y(), inside.x()) << "no caption above the client area";
    DrawOn(first, first.topLeft() + inside, 0, "first");

    // Dragged by its caption across onto the second output, in two strokes: weston keeps
    // the pointer on the output whose window X holds it in while the button is down, so the
    // first stroke ends at that output's edge, and the second takes the caption where it
    // now lies on the second output. Weston moves the window by as many of its own pixels
    // as the pointer moves.
    const QPoint grip = first.topLeft() + QPoint(60, inside.y() / 2);
    const QPoint by(Size.width(), 10);
    const QPoint edge(Size.width() - 20, grip.y() + by.y());
    const QPoint regrip(Size.width() + 100, edge.y());
    QPoint moved = first.topLeft();
    for (const auto& [from, to] :
         {std::pair{grip, edge}, std::pair{regrip, regrip + grip + by - edge}}) {
        const QPoint a = OnScreen(from), b = OnScreen(to);
        std::string steps =
            QStringLiteral(" mousemove %1 %2 sleep 0.2 mousemove %3 %2 sleep 0.2 mousedown 1")
                .arg(a.x() - 2)
                .arg(a.y())
                .arg(a.x())
                .toStdString();
        for (int k = 1; k <= 6; ++k)
            steps += QStringLiteral(" sleep 0.05 mousemove %1 %2")
                         .arg(a.x() + (b.x() - a.x()) * k / 6)
                         .arg(a.y() + (b.y() - a.y()) * k / 6)
                         .toStdString();
        ASSERT_TRUE(X.Xdotool(steps + " sleep 0.1 mouseup 1"));
        moved += to - from;
        ASSERT_TRUE(XSession::WaitUntil([&] { return Window().topLeft() == moved; }))
            << "the caption's stroke did not move the window to (" << moved.x() << ", " << moved.y()
            << ")";
    }
    QRect second;
    XSession::WaitUntil([&] {
        second = Window();
        return OutputOf(Wayland->SceneGraph(), "Curvatrix") == 1;
    });
    ExpectWindow(second, first.size(), 1);

    // Points and a drag on the second output, its pixels twice the window's.
    DrawOn(second, second.topLeft() + inside, 1, "second");
}

} // namespace

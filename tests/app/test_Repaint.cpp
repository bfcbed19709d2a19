// What the screen shows of the window equals a repaint of the whole window, at every
// device pixel, at whatever device pixel ratio the run has (CTest runs this at several):
// the window is driven through its animation, placing every point, a drag across the
// drawing area, the smoothness bar, the toolbar's buttons, Clear and Redraw. The timers
// tick only when the test ticks them and the event loop runs only as far as delivering
// posted events (the repaints), so every run is the same.
//
// Two comparisons, each against what reaches the screen (the window's backing store, as
// the platform's screen grab reads it):
// - shown again: the whole window shown anew from the retained surfaces; whatever was drawn
//   onto a surface without a repaint asked for of that part of the screen differs;
// - painted anew: every surface rendered from scratch, the whole window shown anew and the
//   picture drawn again as Redraw draws it; what a repaint area left behind differs.
// In the drawing area every pixel outside the labels is one of the picture's colours, and
// markers are the rings the canvas draws.
#include <gtest/gtest.h>

#include <string>

#include <QTest>

#include "RepaintTesting.h"
#include "platform/ScrollBar.h"

namespace {

TEST_F(ScreenEqualsRepaint, ThroughAWholeSessionOfDrawingWhileTheShowcaseMoves)
{
    Animate(500);
    ExpectShown("the start");

    // Every point, the last of them beyond the limit; each shown as it is placed.
    for (int k = 0; k <= MaxCtrlPnts; ++k) {
        PlaceAt(Zigzag(k, MaxCtrlPnts));
        ExpectShown("point " + std::to_string(k + 1));
        Animate(100);
    }
    ASSERT_EQ(NumOfPnts, MaxCtrlPnts);
    ExpectRepainted("every point");

    // The markers alone, the polygon alone, both again: each button redraws.
    Click(Form->spdBtnCtrlLine);
    ASSERT_FALSE(Form->spdBtnCtrlLine->Down());
    Animate(200);
    const QImage markers = Screen();
    ExpectRings(markers, Form->ScrollBar1->Position());
    ExpectRepainted("Ctrl.Line up");
    Click(Form->spdBtnCtrlPnts);
    Click(Form->spdBtnCtrlLine);
    Animate(200);
    ExpectRepainted("Ctrl.Pnts up, Ctrl.Line down");
    Click(Form->spdBtnCtrlPnts);
    Animate(200);

    // A point dragged across the whole drawing area and back.
    Click(Form->spdBtnDrag);
    ASSERT_TRUE(Form->spdBtnDrag->Down());
    const int dragged = MaxCtrlPnts / 2;
    QPoint at(Pixel(CtrlPnts[dragged].X), Pixel(CtrlPnts[dragged].Y));
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(DragIndex, dragged);
    const QSize box = Form->PaintBox1->BoundsRect().size();
    for (int step = 0; step < 80; ++step) {
        const int x = step < 40 ? box.width() * step / 40 : box.width() * (80 - step) / 40;
        at = QPoint(x, box.height() * (step % 20) / 20);
        Send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        Animate(30);
        if (step % 10 == 9)
            ExpectShown("drag move " + std::to_string(step + 1));
    }
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    Click(Form->spdBtnDrag);
    ExpectRepainted("the drag");

    // The smoothness bar over its range by its keys.
    QWidget* bar = Form->ScrollBar1->Widget();
    for (Qt::Key key : {Qt::Key_End, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_Right, Qt::Key_End}) {
        QTest::keyClick(bar, key);
        Animate(150);
        ExpectRepainted("a smoothness key");
    }
    ASSERT_EQ(Form->ScrollBar1->Position(), 300);

    // Cleared, and drawn again from its first points, which draw straight onto the area.
    Click(Form->spdBtnClear);
    ASSERT_EQ(NumOfPnts, 0);
    Animate(300);
    ExpectRepainted("Clear");
    Click(Form->spdBtnStart);
    for (int k = 0; k < 5; ++k) {
        PlaceAt(Zigzag(k * 5, MaxCtrlPnts));
        ExpectShown("point " + std::to_string(k + 1) + " after Clear");
        Animate(100);
    }
    Click(Form->spdBtnRedraw);

    // The rest of ten seconds of animation; then the timers stop and everything is
    // painted anew once more.
    ASSERT_LT(Clock, 10000);
    Animate(10000 - Clock);
    for (TTimer* t : AllOwnedTimers(*Form)) {
        EXPECT_EQ(t->TicksDelivered(), Given[t])
            << "a timer ticked by itself: the run is not repeatable";
        t->SetEnabled(false);
    }
    ExpectRepainted("ten seconds");
}

} // namespace

// The window moved, while it runs, between screens of other device pixel ratios, as a
// window moved from one output to another on Wayland, with the program's own caption bar.
// Qt's offscreen platform is given four screens at ratios 1, 2, 1.25 and 1.75
// (screens.json, which CTest names to it), and the window is moved from one to the next:
// Qt tells the window of its new screen as it does on Wayland (a screen change sent to
// the window and to each widget in it; this platform makes the native window anew besides)
// and shows it anew. After every move, while the
// showcase runs on and the drawing area has the keyboard's focus (its frame and cursor
// over the picture):
// - the screen equals the window shown anew from its surfaces, and everything painted anew
//   at the new ratio: the window system's repaint leaves the drawing area blank, and
//   nothing of the old ratio's pixels remains; after Redraw the picture is whole again;
// - the window keeps its logical size and its fixed size (least and greatest alike);
// - the caption bar, by its pixels: the frame line one device pixel wide along the edges,
//   the caption and its Close where they lie, and the client area from a whole device
//   pixel on, shown exactly as it draws itself;
// - a point placed and a point dragged land where the mouse is.
#include <gtest/gtest.h>

#include <string>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "RepaintTesting.h"
#include "platform/WindowCaption.h"

namespace {

class RatioChange : public ScreenEqualsRepaint
{
protected:
    void SetUp() override
    {
        // Decorated as on Wayland: the window holds the caption bar and the client area.
        TWindowCaption::SetPlatformName(QStringLiteral("wayland"));
        ScreenEqualsRepaint::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(QGuiApplication::screens().size(), 4) << "the run has not its four screens";
        ASSERT_NE(TWindowCaption::Of(*Window()), nullptr);
        ClientSize = Form->Widget()->size();
    }
    void TearDown() override
    {
        ScreenEqualsRepaint::TearDown();
        TWindowCaption::SetPlatformName(QString());
    }

    QWidget* Window() const { return Form->Window(); }

    // Moves the window onto the screen of that name, as the compositor would, and shows it.
    void MoveTo(const std::string& Name)
    {
        QScreen* target = nullptr;
        for (QScreen* s : QGuiApplication::screens())
            if (s->name() == QString::fromStdString(Name))
                target = s;
        ASSERT_NE(target, nullptr) << Name;
        Window()->windowHandle()->setPosition(target->geometry().topLeft() + QPoint(40, 30));
        Deliver();
        ASSERT_EQ(Window()->screen(), target);
        Ratio = Form->Widget()->devicePixelRatioF();
        ASSERT_NEAR(Ratio, target->devicePixelRatio(), 1e-4);
    }

    // The window's size, its fixed size and its surface at the ratio it now has.
    void ExpectSizes() const
    {
        EXPECT_EQ(Form->Widget()->size(), ClientSize) << "the client area's logical size";
        QWidget* w = Window();
        EXPECT_EQ(w->size(), ClientSize.grownBy(w->contentsMargins()));
        EXPECT_EQ(w->minimumSize(), w->size()) << "the least size";
        EXPECT_EQ(w->maximumSize(), w->size()) << "the greatest size";
        EXPECT_EQ(w->windowHandle()->minimumSize(), w->windowHandle()->maximumSize());
        EXPECT_EQ(w->windowHandle()->minimumSize(), w->size());
        const QImage surface = Form->Panel5->SurfaceImage();
        EXPECT_EQ(surface.devicePixelRatio(), Ratio);
        EXPECT_EQ(surface.size(),
                  QSize(int(std::ceil(Form->Panel5->ClientWidth() * Ratio - 1e-9)),
                        int(std::ceil(Form->Panel5->ClientHeight() * Ratio - 1e-9))));
    }

    // The caption bar and the frame line by the screen's pixels.
    void ExpectCaption(const QImage& Shown) const
    {
        QWidget* w = Window();
        TWindowCaption* caption = TWindowCaption::Of(*w);
        ASSERT_NE(caption, nullptr);
        ASSERT_EQ(Shown.size(), (QSizeF(w->size()) * Ratio).toSize());
        // The client area from a whole device pixel on, shown as it draws itself.
        const QPointF from = QPointF(Form->Widget()->pos()) * Ratio;
        EXPECT_EQ(from, QPointF(from.toPoint())) << "the client area between device pixels";
        const QImage client =
            Form->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(SameScreen(Shown.copy(QRect(from.toPoint(), client.size())), client))
            << "the client area as the window shows it";
        // The frame line: the outermost device pixels, and only they, of the frame's colour.
        const QRgb line = caption->palette().color(QPalette::Active, QPalette::Shadow).rgb();
        const QRect all = Shown.rect();
        // Inside it, where the band around the client area is wider than the line, the
        // window's own colour.
        const bool band = from.x() >= 2;
        int off = 0, inside = 0;
        for (int x = 0; x < all.width(); ++x) {
            off += (Shown.pixel(x, 0) != line) + (Shown.pixel(x, all.bottom()) != line);
            inside += band && x > 0 && x < all.right() && Shown.pixel(x, all.bottom() - 1) == line;
        }
        for (int y = 0; y < all.height(); ++y) {
            off += (Shown.pixel(0, y) != line) + (Shown.pixel(all.right(), y) != line);
            if (band && y >= from.y() && y < all.bottom())
                inside += (Shown.pixel(1, y) == line) + (Shown.pixel(all.right() - 1, y) == line);
        }
        EXPECT_EQ(off, 0) << "device pixels of the window's edge not the frame line's";
        EXPECT_EQ(inside, 0) << "the frame line wider than a device pixel";
        // The caption from a whole device pixel on, down to the client area, and its Close
        // at its right end: pressed, the screen changes only inside the button.
        const QPointF at = QPointF(caption->pos()) * Ratio;
        EXPECT_EQ(at, QPointF(at.toPoint())) << "the caption between device pixels";
        EXPECT_EQ(caption->geometry().bottom() + 1, Form->Widget()->y())
            << "the caption ends where the client begins";
        const QRect close = caption->CloseButton()->geometry().translated(caption->pos());
        EXPECT_GE(close.right(), caption->geometry().right() - close.height())
            << "Close at the right";
        const QRect button((QPointF(close.topLeft()) * Ratio).toPoint(),
                           (QSizeF(close.size()) * Ratio).toSize());
        // The whole caption shown anew each time, wherever it draws Close.
        caption->CloseButton()->setDown(true);
        caption->update();
        const QImage pressed = Screen();
        caption->CloseButton()->setDown(false);
        caption->update();
        QRect changed;
        for (int y = 0; y < Shown.height(); ++y)
            for (int x = 0; x < Shown.width(); ++x)
                if (Shown.pixel(x, y) != pressed.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        EXPECT_FALSE(changed.isEmpty()) << "Close does not show pressed";
        EXPECT_TRUE(button.adjusted(-1, -1, 1, 1).contains(changed))
            << "Close shows pressed at (" << changed.left() << ", " << changed.top() << ")-("
            << changed.right() << ", " << changed.bottom() << "), its button at (" << button.left()
            << ", " << button.top() << ")-(" << button.right() << ", " << button.bottom() << ")";
        Screen();
    }

    void ExpectAfterMove(const std::string& Name)
    {
        SCOPED_TRACE("on " + Name);
        ASSERT_NO_FATAL_FAILURE(MoveTo(Name));
        Animate(300);
        ExpectSizes();
        const QImage shown = this->Screen();
        EXPECT_TRUE(SameScreen(shown, ShownAgain())) << "against the surfaces shown anew";
        EXPECT_TRUE(SameScreen(shown, PaintedAnew(false))) << "against everything painted anew";
        ExpectCaption(shown);
        // Without the focus the drawing area holds only the picture's colours.
        Form->ScrollBar1->Widget()->setFocus(Qt::TabFocusReason);

        // Drawn again, a point placed and one dragged, each where the mouse is.
        Click(Form->spdBtnRedraw);
        Animate(100);
        ExpectRepainted("Redraw");
        // The markers alone: on the screen, the rings the canvas draws at the new ratio.
        Click(Form->spdBtnCtrlLine);
        ExpectRings(this->Screen(), Form->ScrollBar1->Position());
        Click(Form->spdBtnCtrlLine);
        const int count = NumOfPnts;
        const QPoint place = Zigzag(count, MaxCtrlPnts);
        PlaceAt(place);
        ASSERT_EQ(NumOfPnts, count + 1);
        EXPECT_EQ(QPoint(Pixel(CtrlPnts[count].X), Pixel(CtrlPnts[count].Y)), place);
        Animate(100);
        ExpectRepainted("a point placed");
        Click(Form->spdBtnDrag);
        const QPoint to = place + QPoint(17, -13);
        Send(QEvent::MouseButtonPress, place, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, (place + to) / 2, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        Click(Form->spdBtnDrag);
        EXPECT_EQ(QPoint(Pixel(CtrlPnts[count].X), Pixel(CtrlPnts[count].Y)), to);
        Animate(100);
        ExpectRepainted("a point dragged");
        Form->Panel5->Widget()->setFocus(Qt::TabFocusReason);
    }

    QSize ClientSize;
};

TEST_F(RatioChange, AfterEveryMoveTheWindowIsWholeAtItsNewRatio)
{
    for (int k = 0; k < 12; ++k)
        PlaceAt(Zigzag(k, MaxCtrlPnts));
    Animate(300);
    ExpectRepainted("twelve points");
    ExpectCaption(Screen());
    // The drawing area has the focus at every move: its frame and the keyboard's cursor
    // show over it.
    Form->Panel5->Widget()->setFocus(Qt::TabFocusReason);
    for (const char* screen : {"ratio2", "ratio1.25", "ratio1.75", "ratio1", "ratio1.25"})
        ExpectAfterMove(screen);
}

} // namespace

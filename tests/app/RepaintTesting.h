#pragma once

// The window's screen against repaints of it, at whatever device pixel ratio the run has:
// what reaches the screen (the window's backing store, as the platform's screen grab
// reads it) is compared with the whole window shown anew from the retained surfaces, and
// with every surface rendered from scratch and the picture drawn again. The timers tick
// only when the test ticks them and the event loop runs only as far as delivering posted
// events (the repaints), so every run is the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QBackingStore>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "WindowTesting.h"
#include "app/Main.h"
#include "platform/Canvas.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/ScrollBar.h"
#include "platform/SpeedButton.h"

// The device pixel ratio the environment asks for: Qt's scale factor, times the screen's
// logical resolution over 96 when Qt derives a factor from it.
inline qreal AskedRatio()
{
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    qreal ratio = factor.isEmpty() ? 1.0 : factor.toDouble();
    if (qEnvironmentVariableIntValue("QT_ENABLE_HIGHDPI_SCALING") != 0) {
        const int dpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
        ratio *= (dpi > 0 ? dpi : 96) / 96.0;
    }
    return ratio;
}

// Device pixels that differ between two grabs of the window, or success.
inline ::testing::AssertionResult SameScreen(const QImage& Shown, const QImage& Repainted)
{
    if (Shown.size() != Repainted.size())
        return ::testing::AssertionFailure() << "the grabs differ in size";
    int differ = 0;
    QRect where;
    std::ostringstream first;
    for (int y = 0; y < Shown.height(); ++y) {
        for (int x = 0; x < Shown.width(); ++x) {
            if (Shown.pixel(x, y) == Repainted.pixel(x, y))
                continue;
            where |= QRect(x, y, 1, 1);
            if (differ++ < 6)
                first << " (" << x << ", " << y << ") " << std::hex << Shown.pixel(x, y)
                      << " where a repaint shows " << Repainted.pixel(x, y) << std::dec << ";";
        }
    }
    if (differ == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differ << " device pixels differ, within (" << where.left() << ", " << where.top()
           << ")-(" << where.right() << ", " << where.bottom() << "):" << first.str();
}

class ScreenEqualsRepaint : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure())
            return;
        Deliver();
        Ratio = Form->Widget()->devicePixelRatioF();
        // Qt keeps a ratio it derives from the resolution in single precision.
        ASSERT_NEAR(Ratio, AskedRatio(), 1e-4) << "the run is not at the ratio it asks for";
        ASSERT_EQ(Form->Panel5->SurfaceImage().devicePixelRatio(), Ratio);
    }

    // The event loop without its timers: the window system's events and the repaints
    // asked for are delivered, and the timers tick only when the test ticks them.
    static void Deliver()
    {
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        QCoreApplication::sendPostedEvents();
    }

    // Milliseconds of animation: each timer ticks as often as its interval fits, in steps
    // of the fastest, each step shown before the next.
    void Animate(int Milliseconds)
    {
        for (int step = 0; step < Milliseconds; step += 10) {
            Clock += 10;
            // Afresh each step: a label may have replaced its timer.
            for (TTimer* t : AllOwnedTimers(*Form)) {
                if (t->Interval() > 0 && Clock % t->Interval() == 0) {
                    t->Tick();
                    ++Given[t];
                }
            }
            Deliver();
        }
    }

    // Every device pixel of the window as the screen shows it: on Qt's offscreen
    // platform the window's backing store is its screen. (Its screen grab would cut the
    // store to the window's size in pixels, not in device pixels.)
    QImage Screen() const
    {
        Deliver();
        QPaintDevice* store = Form->Widget()->backingStore()->paintDevice();
        if (store->devType() != QInternal::Image) {
            ADD_FAILURE() << "the backing store is not an image";
            return {};
        }
        // A deep copy: the store paints on into the memory it wraps.
        return static_cast<QImage*>(store)->convertToFormat(QImage::Format_RGB32).copy();
    }

    // The whole window shown anew from its surfaces, nothing rendered again.
    QImage ShownAgain() const
    {
        ShowEveryWidget();
        return Screen();
    }
    void ShowEveryWidget() const
    {
        QWidget* window = Form->Widget()->window();
        window->update();
        for (QWidget* w : window->findChildren<QWidget*>())
            w->update();
    }

    // Every surface rendered anew, every widget shown anew, the picture drawn again (or
    // left blank, as the window system's repaint of the drawing area leaves it).
    QImage PaintedAnew(bool Picture = true) const
    {
        std::function<void(TWinControl*)> invalidate = [&](TWinControl* C) {
            C->Invalidate();
            for (TControl* child : C->Controls())
                if (auto* windowed = dynamic_cast<TWinControl*>(child))
                    invalidate(windowed);
        };
        invalidate(Form.get());
        ShowEveryWidget();
        if (Picture)
            Form->DrawBezier();
        return Screen();
    }

    // The screen against the surfaces it shows, at any moment.
    void ExpectShown(const std::string& After)
    {
        SCOPED_TRACE("after " + After);
        const QImage shown = Screen();
        EXPECT_TRUE(SameScreen(shown, ShownAgain()));
    }

    // The screen against everything painted anew; only while the picture is the one
    // Redraw draws.
    void ExpectRepainted(const std::string& After)
    {
        SCOPED_TRACE("after " + After);
        const QImage shown = Screen();
        EXPECT_TRUE(SameScreen(shown, PaintedAnew()));
        ExpectPictureColours(shown);
    }

    // Drawing-area positions as mouse positions in Panel5's widget.
    QPoint InArea(QPoint P) const { return P + Form->PaintBox1->BoundsRect().topLeft(); }
    void Send(QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Held) const
    {
        QMouseEvent e(Type, QPointF(InArea(P)), QPointF(Area()->mapToGlobal(InArea(P))), Button,
                      Held, Qt::NoModifier);
        QCoreApplication::sendEvent(Area(), &e);
    }
    void PlaceAt(QPoint P) const
    {
        Send(QEvent::MouseButtonPress, P, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, P, Qt::LeftButton, Qt::NoButton);
    }
    static void Click(TSpeedButton* B)
    {
        QTest::mouseClick(B->Widget(), Qt::LeftButton);
        ReleaseAllButtons();
    }

    // Where point K of Count lies: a zigzag over the whole drawing area.
    QPoint Zigzag(int K, int Count) const
    {
        const QSize box = Form->PaintBox1->BoundsRect().size();
        return QPoint(box.width() * (K + 1) / (Count + 1),
                      box.height() * (K % 2 ? 3 : 1) / 4 + (K % 3) * box.height() / 12);
    }

    // A rectangle of Panel5's client area in the window's device pixels: only pixels
    // wholly inside it (Inside) or every pixel it touches, give or take the one device
    // pixel by which a widget at a fractional place may be shown shifted.
    QRect DeviceRect(const QRect& InPanel5, bool Inside) const
    {
        const QPoint at =
            Form->Panel5->Widget()->mapTo(Form->Widget()->window(), InPanel5.topLeft());
        const QRectF r(QPointF(at) * Ratio, QSizeF(InPanel5.size()) * Ratio);
        if (Inside)
            return QRect(QPoint(int(std::ceil(r.left())) + 1, int(std::ceil(r.top())) + 1),
                         QPoint(int(std::floor(r.right())) - 2, int(std::floor(r.bottom())) - 2));
        return QRect(QPoint(int(std::floor(r.left())) - 1, int(std::floor(r.top())) - 1),
                     QPoint(int(std::ceil(r.right())), int(std::ceil(r.bottom()))));
    }

    // Every pixel of the drawing area outside the labels is the area's own colour, or
    // the polygon's, the curve's or the markers'.
    void ExpectPictureColours(const QImage& Shown) const
    {
        const std::set<QRgb> allowed = {ColorToQColor(Form->Panel5->Color()).rgb(),
                                        ColorToQColor(clYellow).rgb(), ColorToQColor(clNavy).rgb(),
                                        ColorToQColor(clRed).rgb()};
        const QRect area = DeviceRect(Form->PaintBox1->BoundsRect(), true);
        const QRect label1 = DeviceRect(Form->Label1->BoundsRect(), false);
        const QRect count = DeviceRect(Form->lblNumOfPnts->BoundsRect(), false);
        int wrong = 0;
        std::ostringstream first;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QPoint p(x, y);
                if (label1.contains(p) || count.contains(p) || allowed.count(Shown.pixel(p)))
                    continue;
                if (wrong++ < 4)
                    first << " (" << x << ", " << y << ") " << std::hex << Shown.pixel(p)
                          << std::dec;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels of other colours in the drawing area:" << first.str();
    }

    // The red pixels of Image within Where, relative to Where's top-left.
    static std::set<std::pair<int, int>> RedIn(const QImage& Image, const QRect& Where)
    {
        std::set<std::pair<int, int>> out;
        const QRgb red = ColorToQColor(clRed).rgb();
        for (int y = Where.top(); y <= Where.bottom(); ++y)
            for (int x = Where.left(); x <= Where.right(); ++x)
                if (Image.rect().contains(x, y) && Image.pixel(x, y) == red)
                    out.insert({x - Where.left(), y - Where.top()});
        return out;
    }
    static std::set<std::pair<int, int>> Normalized(const std::set<std::pair<int, int>>& S)
    {
        if (S.empty())
            return S;
        int left = S.begin()->first, top = S.begin()->second;
        for (auto [x, y] : S) {
            left = std::min(left, x);
            top = std::min(top, y);
        }
        std::set<std::pair<int, int>> out;
        for (auto [x, y] : S)
            out.insert({x - left, y - top});
        return out;
    }

    // Each marker that nothing else is drawn near shows on the screen as the ring the
    // canvas draws at this ratio (a surface of Panel5's own drawn here), red pixel for red
    // pixel, wherever the window's device grid puts it; nothing red inside or around it.
    void ExpectRings(const QImage& Shown, int Smoothness) const
    {
        const QRect box = Form->PaintBox1->BoundsRect();
        const QSize panel(Form->Panel5->ClientWidth(), Form->Panel5->ClientHeight());
        QImage reference((QSizeF(panel) * Ratio).toSize(), QImage::Format_RGB32);
        reference.setDevicePixelRatio(Ratio);
        reference.fill(ColorToQColor(Form->Panel5->Color()));
        QPainter painter(&reference);
        painter.translate(box.topLeft());
        TCanvas canvas;
        canvas.Attach(&painter);
        canvas.Brush()->SetColor(Form->Panel5->Color());
        canvas.Pen()->SetColor(clRed);
        auto nearOther = [&](int I, QPoint P) {
            for (int j = 0; j < Smoothness; ++j)
                if ((QPoint(Pixel(CurvePnts[j].X), Pixel(CurvePnts[j].Y)) - P).manhattanLength() <
                    12)
                    return true;
            for (int j = 0; j < NumOfPnts; ++j)
                if (j != I &&
                    (QPoint(Pixel(CtrlPnts[j].X), Pixel(CtrlPnts[j].Y)) - P).manhattanLength() < 12)
                    return true;
            const QRect labels = Form->Label1->BoundsRect()
                                     .united(Form->lblNumOfPnts->BoundsRect())
                                     .adjusted(-4, -4, 4, 4);
            return labels.contains(P + box.topLeft());
        };
        int checked = 0;
        for (int i = 0; i < NumOfPnts; ++i) {
            const QPoint p(Pixel(CtrlPnts[i].X), Pixel(CtrlPnts[i].Y));
            if (nearOther(i, p))
                continue;
            ++checked;
            SCOPED_TRACE("marker " + std::to_string(i));
            canvas.Ellipse(p.x() - 2, p.y() - 2, p.x() + 2, p.y() + 2);
            const QRect around(p + box.topLeft() - QPoint(4, 4), QSize(8, 8));
            const QRect inReference((QPointF(around.topLeft()) * Ratio).toPoint(),
                                    (QSizeF(around.size()) * Ratio).toSize());
            const auto expected = Normalized(RedIn(reference, inReference));
            const auto shown = Normalized(RedIn(Shown, DeviceRect(around, false)));
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(shown, expected);
        }
        EXPECT_GE(checked, 10) << "too few markers stand apart to be checked";
        canvas.Detach();
    }

    qreal Ratio = 1.0;
    int Clock = 0;
    std::map<const TTimer*, uint64_t> Given; // the ticks the test gave each timer
};

#include "platform/KeyCursor.h"

#include <algorithm>

#include <QPainter>
#include <QPen>

#include "platform/PaintBox.h"

namespace {

// The crosshair's arms end this far from its centre pixel, and begin CursorGap pixels from
// it, past a marker's box (its centre pixel and two to the left and above, one to the right
// and below), so that a marker under the cursor shows whole.
constexpr int CursorArm = 7;
constexpr int CursorGap = 3;

} // namespace

QPoint TKeyCursor::Pos() const
{
    return Inside(FPos.value_or(QPoint(FArea.Width() / 2, FArea.Height() / 2)));
}

QPoint TKeyCursor::Inside(QPoint P) const
{
    return QPoint(std::clamp(P.x(), 0, std::max(0, FArea.Width() - 1)),
                  std::clamp(P.y(), 0, std::max(0, FArea.Height() - 1)));
}

void TKeyCursor::SetPos(QPoint Value)
{
    const QPoint to = Inside(Value);
    if (to == Pos()) {
        FPos = to;
        return;
    }
    const QRect before = CrosshairRect();
    FPos = to;
    if (FArea.Focused()) {
        FArea.UpdateOverlay(before);
        FArea.UpdateOverlay(CrosshairRect());
    }
}

QRect TKeyCursor::CrosshairRect() const
{
    const QPoint c = Pos();
    // The crosshair's white edge lies a pixel around its arms, which reach a pixel further
    // to the left and up than to the right and down.
    return QRect(c.x() - CursorArm - 2, c.y() - CursorArm - 2, 2 * CursorArm + 4,
                 2 * CursorArm + 4);
}

void TKeyCursor::MousePressed(QPoint At)
{
    SetHolding(false);
    SetPos(At);
}

void TKeyCursor::SetHolding(bool Value)
{
    if (Value == FHolding)
        return;
    FHolding = Value;
    // The crosshair shows whether it holds.
    if (FArea.Focused())
        FArea.UpdateOverlay(CrosshairRect());
}

bool TKeyCursor::KeyDown(int Key, TShiftState Shift)
{
    const int step = Shift.Has(TShiftState::ssShift) ? 10 : 1;
    QPoint move;
    switch (Key) {
    case Qt::Key_Left:
        move = QPoint(-step, 0);
        break;
    case Qt::Key_Right:
        move = QPoint(step, 0);
        break;
    case Qt::Key_Up:
        move = QPoint(0, -step);
        break;
    case Qt::Key_Down:
        move = QPoint(0, step);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (FHolding)
            Release(Pos());
        else
            Press();
        return true;
    case Qt::Key_Escape:
        if (!FHolding)
            return false;
        Release(FHoldFrom);
        return true;
    default:
        return false;
    }
    const QPoint before = Pos();
    SetPos(before + move);
    const QPoint now = Pos();
    if (FHolding && now != before) {
        TShiftState held = Shift;
        held.Bits |= TShiftState::ssLeft;
        FArea.MouseMove(held, now.x(), now.y());
    }
    return true;
}

void TKeyCursor::Press()
{
    const QPoint at = Pos();
    // The press as a graphic control takes it: the area's own MouseDown would hand the
    // cursor to the mouse.
    FArea.TGraphicControl::MouseDown(TMouseButton::mbLeft, TShiftState{TShiftState::ssLeft}, at.x(),
                                     at.y());
    if (FArea.OnKeyHold && FArea.OnKeyHold(&FArea)) {
        SetHolding(true);
        FHoldFrom = Pos();
        return;
    }
    FArea.MouseUp(TMouseButton::mbLeft, TShiftState{TShiftState::ssLeft}, at.x(), at.y());
    FArea.Click();
}

void TKeyCursor::Release(QPoint At)
{
    SetHolding(false);
    if (At != Pos()) {
        SetPos(At);
        FArea.MouseMove(TShiftState{TShiftState::ssLeft}, At.x(), At.y());
    }
    FArea.MouseUp(TMouseButton::mbLeft, TShiftState{TShiftState::ssLeft}, At.x(), At.y());
    FArea.Click();
}

void TKeyCursor::FocusLost()
{
    if (FHolding)
        Release(Pos());
}

void TKeyCursor::Paint(QPainter& Painter) const
{
    // The focus rectangle: dots a pixel inside the area.
    QPen dots(Qt::black, 1, Qt::DotLine);
    Painter.setPen(dots);
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(QRect(1, 1, FArea.Width() - 3, FArea.Height() - 3));
    // The crosshair: black arms on a white edge, seen on every colour of the drawing, open in
    // the middle. The arms lie symmetric about a marker's centre, which is half a pixel up
    // and to the left of the point's pixel.
    const QPoint c = Pos();
    const int inner = CursorGap, outer = CursorArm;
    const int length = outer - inner + 1;
    const QRect arms[] = {
        QRect(c.x() + inner, c.y(), length, 1),     // right
        QRect(c.x() - outer - 1, c.y(), length, 1), // left
        QRect(c.x(), c.y() + inner, 1, length),     // down
        QRect(c.x(), c.y() - outer - 1, 1, length), // up
    };
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Qt::white);
    for (const QRect& a : arms)
        Painter.drawRect(a.adjusted(-1, -1, 1, 1));
    // Holding a point: a square ring around the open middle, the marker whole inside it.
    if (FHolding) {
        const QRect ring(c.x() - inner - 1, c.y() - inner - 1, 2 * inner + 2, 2 * inner + 2);
        Painter.setBrush(Qt::NoBrush);
        Painter.setPen(QPen(Qt::white, 1));
        Painter.drawRect(ring.adjusted(-1, -1, 0, 0));
        Painter.setPen(QPen(Qt::black, 1));
        Painter.drawRect(ring.adjusted(0, 0, -1, -1));
        Painter.setPen(Qt::NoPen);
    }
    Painter.setBrush(Qt::black);
    for (const QRect& a : arms)
        Painter.drawRect(a);
}

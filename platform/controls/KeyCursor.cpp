#include "platform/KeyCursor.h"

#include <algorithm>

#include <QPainter>
#include <QPen>

#include "platform/PaintBox.h"

namespace {

// Half the crosshair's width and height.
constexpr int CursorArm = 5;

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
    // The crosshair's white edge lies a pixel around its arms.
    return QRect(c.x() - CursorArm - 1, c.y() - CursorArm - 1, 2 * CursorArm + 3,
                 2 * CursorArm + 3);
}

void TKeyCursor::MousePressed(QPoint At)
{
    FHolding = false;
    SetPos(At);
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
        FHolding = true;
        FHoldFrom = Pos();
        return;
    }
    FArea.MouseUp(TMouseButton::mbLeft, TShiftState{TShiftState::ssLeft}, at.x(), at.y());
    FArea.Click();
}

void TKeyCursor::Release(QPoint At)
{
    FHolding = false;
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
    // The crosshair: black arms on a white edge, seen on every colour of the drawing.
    const QPoint c = Pos();
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Qt::white);
    Painter.drawRect(QRect(c.x() - CursorArm - 1, c.y() - 1, 2 * CursorArm + 3, 3));
    Painter.drawRect(QRect(c.x() - 1, c.y() - CursorArm - 1, 3, 2 * CursorArm + 3));
    Painter.setBrush(Qt::black);
    Painter.drawRect(QRect(c.x() - CursorArm, c.y(), 2 * CursorArm + 1, 1));
    Painter.drawRect(QRect(c.x(), c.y() - CursorArm, 1, 2 * CursorArm + 1));
}

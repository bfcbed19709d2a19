/*
 * Leaves the drawing to a handler and turns keys into the mouse events a pointer would give.
 * KeyDown moves the cursor or calls KeyPress and KeyRelease, which share FKeyHolding and
 * FHoldFrom: a press is either finished at once or stays held until a key, a mouse press or the
 * loss of focus ends it. The cursor lives in the overlay, so moving it refreshes small overlay
 * areas and does not run the paint handler. Accessibility is refreshed after the events, once
 * handlers have changed what it reads.
 */
#include "platform/PaintBox.h"

#include <algorithm>

#include <QPainter>
#include <QPen>

#include "platform/Accessible.h"

namespace {

// Half the crosshair's width and height.
constexpr int CursorArm = 5;

} // namespace

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint()
{
    // The canvas keeps the control's font and colour as its brush after painting.
    Canvas()->SetFont(*Font());
    Canvas()->Brush()->SetColor(Color());
    if (OnPaint)
        OnPaint(this);
}

QPoint TPaintBox::KeyCursor() const
{
    // The stored point is fitted on each read, so it stays valid after the area shrinks and comes
    // back when the area grows again. Until one is set, a 105 by 105 area gives (52, 52).
    return Inside(FKeyCursor.value_or(QPoint(Width() / 2, Height() / 2)));
}

QPoint TPaintBox::Inside(QPoint P) const
{
    // The inner max keeps the upper bound from falling below 0 in an empty area, which std::clamp
    // does not allow.
    return QPoint(std::clamp(P.x(), 0, std::max(0, Width() - 1)),
                  std::clamp(P.y(), 0, std::max(0, Height() - 1)));
}

void TPaintBox::SetKeyCursor(QPoint Value)
{
    const QPoint to = Inside(Value);
    // Storing the point even when nothing moves pins a cursor that was only the default centre, so
    // later resizing no longer shifts it.
    if (to == KeyCursor()) {
        FKeyCursor = to;
        return;
    }
    // Taken before the change: the old place must be refreshed too, or the old crosshair would
    // stay on the screen.
    const QRect before = CursorRect();
    FKeyCursor = to;
    if (Focused()) {
        UpdateOverlay(before);
        UpdateOverlay(CursorRect());
    }
}

QRect TPaintBox::CursorRect() const
{
    // The side is 5 + 1 + 5 for the arms and 2 for the edge, 13 in all: a cursor at 52 covers 46
    // to 58.
    const QPoint c = KeyCursor();
    // The crosshair's white edge lies a pixel around its arms.
    return QRect(c.x() - CursorArm - 1, c.y() - CursorArm - 1, 2 * CursorArm + 3,
                 2 * CursorArm + 3);
}

void TPaintBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The mouse takes over a press held from the keyboard, and the cursor goes where it
    // pressed.
    FKeyHolding = false;
    SetKeyCursor(QPoint(X, Y));
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    Accessibility::Refresh();
}

void TPaintBox::MouseMove(TShiftState Shift, int X, int Y)
{
    // The keyboard cursor does not follow the pointer; only a press moves it.
    TGraphicControl::MouseMove(Shift, X, Y);
    Accessibility::Refresh();
}

void TPaintBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    Accessibility::Refresh();
}

bool TPaintBox::KeyDown(int Key, TShiftState Shift)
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
        if (FKeyHolding)
            KeyRelease(KeyCursor());
        else
            KeyPress();
        Accessibility::Refresh();
        return true;
    case Qt::Key_Escape:
        // With nothing held, Escape is reported as not taken.
        if (!FKeyHolding)
            return false;
        KeyRelease(FHoldFrom);
        Accessibility::Refresh();
        return true;
    default:
        return false;
    }
    const QPoint before = KeyCursor();
    SetKeyCursor(before + move);
    const QPoint now = KeyCursor();
    // At the border the cursor may not move, and then no event is sent. A key's shift state lacks
    // the mouse button, so it is added for handlers to see a drag.
    if (FKeyHolding && now != before) {
        TShiftState held = Shift;
        held.Bits |= TShiftState::ssLeft;
        MouseMove(held, now.x(), now.y());
    }
    Accessibility::Refresh();
    return true;
}

void TPaintBox::KeyPress()
{
    const QPoint at = KeyCursor();
    // Calls the base directly, because the override is for a real mouse and would set the cursor
    // and refresh accessibility before the hold is decided.
    TGraphicControl::MouseDown(TMouseButton::mbLeft, TShiftState{TShiftState::ssLeft}, at.x(),
                               at.y());
    if (OnKeyHold && OnKeyHold(this)) {
        FKeyHolding = true;
        // Read afresh, since OnKeyHold may have moved the cursor away from the press.
        FHoldFrom = KeyCursor();
        return;
    }
    MouseUp(TMouseButton::mbLeft, TShiftState{TShiftState::ssLeft}, at.x(), at.y());
    Click();
}

void TPaintBox::KeyRelease(QPoint At)
{
    // Cleared before any event goes out, so a handler that takes the focus away does not cause a
    // second release through FocusChanged.
    FKeyHolding = false;
    // After Escape the handlers first see the drag return to its start, then the release there. A
    // release at the cursor needs no move.
    if (At != KeyCursor()) {
        SetKeyCursor(At);
        MouseMove(TShiftState{TShiftState::ssLeft}, At.x(), At.y());
    }
    MouseUp(TMouseButton::mbLeft, TShiftState{TShiftState::ssLeft}, At.x(), At.y());
    Click();
}

void TPaintBox::FocusChanged(bool Focused)
{
    // Losing the focus lets a held button go where the cursor is.
    if (!Focused && FKeyHolding)
        KeyRelease(KeyCursor());
    Accessibility::FocusChanged(this, Focused);
}

void TPaintBox::PaintOverlay(QPainter& Painter)
{
    // The focus rectangle: dots a pixel inside the area.
    QPen dots(Qt::black, 1, Qt::DotLine);
    Painter.setPen(dots);
    Painter.setBrush(Qt::NoBrush);
    // A one-pixel pen covers one pixel more than the rectangle's size, so a width of 105 gives 102
    // and dots from 1 to 103.
    Painter.drawRect(QRect(1, 1, Width() - 3, Height() - 3));
    // The crosshair: black arms on a white edge, seen on every colour of the drawing.
    const QPoint c = KeyCursor();
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Qt::white);
    // The white bars are 13 by 3 and the black ones, drawn over them, 11 by 1, which leaves a
    // white pixel on every side. Without a pen each bar has exactly its stated size.
    Painter.drawRect(QRect(c.x() - CursorArm - 1, c.y() - 1, 2 * CursorArm + 3, 3));
    Painter.drawRect(QRect(c.x() - 1, c.y() - CursorArm - 1, 3, 2 * CursorArm + 3));
    Painter.setBrush(Qt::black);
    Painter.drawRect(QRect(c.x() - CursorArm, c.y(), 2 * CursorArm + 1, 1));
    Painter.drawRect(QRect(c.x(), c.y() - CursorArm, 1, 2 * CursorArm + 1));
}

std::string TPaintBox::AccessibleLiveName() const
{
    if (!Focused())
        return AccessibleName();
    std::string state = OnAccessibleState ? OnAccessibleState() : std::string();
    const QPoint c = KeyCursor();
    if (!state.empty())
        state += ", ";
    // With the name "Plot", a state of "3 points" and a held button this reads "Plot: 3 points,
    // cursor at 52, 52, holding".
    return AccessibleName() + ": " + state + "cursor at " + std::to_string(c.x()) + ", " +
           std::to_string(c.y()) + (FKeyHolding ? ", holding" : "");
}

std::vector<TAccessibleItem> TPaintBox::AccessibleItems() const
{
    return OnAccessibleItems ? OnAccessibleItems() : std::vector<TAccessibleItem>();
}

void TPaintBox::GetPublished(TPropList& List)
{
    TGraphicControl::GetPublished(List);
    List.push_back(PropAlign());
    List.push_back(PropColor());
    List.push_back(PropFont());
    List.push_back(PropParentColor());
    List.push_back(PropParentFont());
    List.push_back(PropParentShowHint());
    List.push_back(PropShowHint());
    List.push_back(PropVisible());
    PublishMouseEvents(List);
    List.push_back(MakeEventProp<TPaintBox, TNotifyEvent>("OnPaint", &TPaintBox::OnPaint));
}

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPoint>

#include "platform/GraphicControl.h"

// An area to draw on through its canvas. It draws nothing of its own: without an
// OnPaint handler a repaint leaves its parent's background there.
//
// As a tab stop it is worked from the keyboard through a cursor of its own, a small
// crosshair drawn over the area while it has the focus (with a focus rectangle), never
// into the drawing. The cursor starts at the centre; the arrow keys move it by a pixel,
// with Shift by ten, inside the area; a mouse press moves it to the press. Space or
// Return is a left press and release at the cursor, through the same mouse events a
// mouse gives, unless OnKeyHold, asked after the press, holds the button: then the arrow
// keys move with the button down, Space or Return releases it where the cursor is, and
// Escape moves back to where the hold began and releases there.
class TPaintBox : public TGraphicControl
{
public:
    explicit TPaintBox(TComponent* AOwner);

    TNotifyEvent OnPaint;
    // Whether the press just made from the keyboard holds the button; it may move the
    // cursor to where the hold begins.
    std::function<bool(TObject* Sender)> OnKeyHold;
    // What a screen reader hears of the area's state while it has the focus, before the
    // cursor's position ("3 points, Start down").
    std::function<std::string()> OnAccessibleState;
    // The parts a screen reader lists as the area's children.
    std::function<std::vector<TAccessibleItem>()> OnAccessibleItems;

    QPoint KeyCursor() const;
    // Moves the cursor, held inside the area.
    void SetKeyCursor(QPoint Value);
    bool KeyHolding() const { return FKeyHolding; }

    void Paint() override;
    bool DrawsNothing() const override { return !OnPaint; }
    void GetPublished(TPropList& List) override;

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool KeyDown(int Key, TShiftState Shift) override;
    void FocusChanged(bool Focused) override;
    void PaintOverlay(QPainter& Painter) override;

    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Canvas; }
    std::string AccessibleLiveName() const override;
    std::vector<TAccessibleItem> AccessibleItems() const override;

private:
    void KeyPress();
    void KeyRelease(QPoint At);
    // P moved the least that it lies inside the area.
    QPoint Inside(QPoint P) const;
    // The part of the area the cursor's crosshair covers.
    QRect CursorRect() const;

    std::optional<QPoint> FKeyCursor; // the centre until set
    bool FKeyHolding = false;
    QPoint FHoldFrom;
};

#pragma once

#include <optional>

#include <QPoint>
#include <QRect>

#include "platform/Control.h"

class QPainter;
class TPaintBox;

// The keyboard's stand-in for the mouse over a paint box that is a tab stop: a small
// crosshair drawn over the area while it has the focus (with a focus rectangle), never
// into the drawing; open in the middle, so that a marker under it shows whole, and ringed
// while it holds the button. The cursor starts at the centre; the arrow keys move it by a pixel,
// with Shift by ten, inside the area; a mouse press moves it to the press. Space or
// Return is a left press and release at the cursor, through the same mouse events a
// mouse gives, unless the area's OnKeyHold, asked after the press, holds the button: then
// the arrow keys move with the button down, Space or Return releases it where the cursor
// is, and Escape moves back to where the hold began and releases there.
//
// The parent's widget routes the keys and the focus to the area (TWinControl::RouteKey)
// and paints the overlay over the surface (TWinControl::PaintSurface).
class TKeyCursor
{
public:
    explicit TKeyCursor(TPaintBox& Area) : FArea(Area) {}
    TKeyCursor(const TKeyCursor&) = delete;
    TKeyCursor& operator=(const TKeyCursor&) = delete;

    QPoint Pos() const;
    // Moves the cursor, held inside the area.
    void SetPos(QPoint Value);
    bool Holding() const { return FHolding; }

    // The mouse pressed at At: it takes over a press held from the keyboard, and the
    // cursor goes where it pressed.
    void MousePressed(QPoint At);
    // A key (a Qt::Key) while the area has the focus; whether the cursor took it.
    bool KeyDown(int Key, TShiftState Shift);
    // The area lost the focus: a held button goes where the cursor is.
    void FocusLost();

    // The focus rectangle and the crosshair; the painter's origin is the area's top-left.
    void Paint(QPainter& Painter) const;

private:
    void Press();
    void Release(QPoint At);
    void SetHolding(bool Value);
    // P moved the least that it lies inside the area.
    QPoint Inside(QPoint P) const;
    // The part of the area the crosshair covers.
    QRect CrosshairRect() const;

    TPaintBox& FArea;
    std::optional<QPoint> FPos; // the centre until set
    bool FHolding = false;
    QPoint FHoldFrom;
};

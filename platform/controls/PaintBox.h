#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QPoint>

#include "platform/GraphicControl.h"
#include "platform/KeyCursor.h"

// An area to draw on through its canvas. It draws nothing of its own: without an
// OnPaint handler a repaint leaves its parent's background there.
//
// As a tab stop it is worked from the keyboard through a cursor of its own (TKeyCursor).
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
    // What a screen reader can do with the area.
    std::vector<TAccessibleAction> Actions;

    QPoint KeyCursor() const { return FKeyCursor.Pos(); }
    // Moves the cursor, held inside the area.
    void SetKeyCursor(QPoint Value) { FKeyCursor.SetPos(Value); }
    bool KeyHolding() const { return FKeyCursor.Holding(); }

    void Paint() override;
    bool DrawsNothing() const override { return !OnPaint; }
    void GetPublished(TPropList& List) override;

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool KeyDown(int Key, TShiftState Shift) override;
    void FocusChanged(bool Focused) override;
    void PaintOverlay(QPainter& Painter) override;

    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Canvas; }
    std::string AccessibleLiveName() const override;
    std::vector<TAccessibleItem> AccessibleItems() const override;
    std::vector<TAccessibleAction> AccessibleActions() const override { return Actions; }

private:
    TKeyCursor FKeyCursor{*this};
};

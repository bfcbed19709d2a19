#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QRect>

class QImage;
class QPainter;

#include "platform/Accessibility.h"
#include "platform/Canvas.h"
#include "platform/Control.h"
#include "platform/Surface.h"

// A control without a window of its own: its parent paints it into the parent's
// surface, in z-order, by calling Paint with the canvas set up on the control's
// rectangle. Outside Paint the canvas draws straight onto the parent's surface,
// clipped to the control.
class TGraphicControl : public TControl, public TSurface::TPart
{
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;

    TCanvas* Canvas() { return FCanvas.get(); }

    TGraphicControl* AsGraphic() override { return this; }
    const TGraphicControl* AsGraphic() const override { return this; }

    void SetParent(TWinControl* Value) override;

    // Draws the control; the canvas is valid while it runs. Paints nothing by default.
    virtual void Paint() {}
    // Whether Paint draws nothing at all (it may still set up the canvas): then
    // invalidating the control changes only what was drawn on it straight.
    bool DrawsNothing() const override { return false; }
    QRect PartRect() const override { return BoundsRect(); }
    void Invalidate() override;

    // The keyboard. A graphic control that is a tab stop takes the focus through its
    // parent's widget (the parent's first visible, enabled tab stop does); while it has
    // it, keys come to KeyDown and the parent paints the control's overlay.
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    bool Focused() const;
    // A key pressed while the control has the focus (Key is a Qt::Key); whether the
    // control took it.
    virtual bool KeyDown(int /*Key*/, TShiftState /*Shift*/) { return false; }
    // The control gained or lost the focus.
    virtual void FocusChanged(bool /*Focused*/) {}
    // Draws what shows over the control while it has the focus, over what the surface
    // holds and never into it: the painter's origin is the control's top-left corner.
    virtual void PaintOverlay(QPainter& /*Painter*/) {}
    // Asks for Rect (control coordinates) of the screen to be shown anew, the surface as
    // it stands and the overlay over it.
    void UpdateOverlay(const QRect& Rect);

    // What the control is to assistive technology.
    virtual TAccessibleRole AccessibleRole() const { return TAccessibleRole::Graphic; }
    // The name as assistive technology reads it now: AccessibleName, unless the control
    // adds what it shows at the moment.
    virtual std::string AccessibleLiveName() const { return AccessibleName(); }
    // The parts of the control a screen reader lists as its children, in order.
    virtual std::vector<TAccessibleItem> AccessibleItems() const { return {}; }
    // What a screen reader can do with the control, besides clicking it.
    virtual std::vector<TAccessibleAction> AccessibleActions() const { return {}; }

    // The control's device pixels as its parent's surface holds them, brought up to date:
    // what the screen shows of it, without the overlay.
    QImage ShownPixels();

    // The object assistive technology knows the control by, made when first asked for
    // (nullptr while no accessibility is installed), or nullptr before that.
    QObject* AccessibleObject();
    QObject* AccessibleObjectIfMade() const { return FAccessible.get(); }

protected:
    void AccessibleTextChanged() override;

private:
    std::unique_ptr<TCanvas> FCanvas;
    std::unique_ptr<QObject> FAccessible;
    bool FTabStop = false;
};

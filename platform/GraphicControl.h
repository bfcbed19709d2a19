#pragma once

#include <memory>

#include <QObject>

#include "platform/Accessible.h"
#include "platform/Canvas.h"
#include "platform/Control.h"

// A control without a window of its own: its parent paints it into the parent's
// surface, in z-order, by calling Paint with the canvas set up on the control's
// rectangle. Outside Paint the canvas draws straight onto the parent's surface,
// clipped to the control.
class TGraphicControl : public TControl
{
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;

    TCanvas* Canvas() { return FCanvas.get(); }

    TGraphicControl* AsGraphic() override { return this; }
    const TGraphicControl* AsGraphic() const override { return this; }

    // Draws the control; the canvas is valid while it runs. Paints nothing by default.
    virtual void Paint() {}

    // What the control is to assistive technology.
    virtual TAccessibleRole AccessibleRole() const { return TAccessibleRole::Graphic; }

    // The object assistive technology knows the control by (made when first asked for),
    // or nullptr before that.
    QObject* AccessibleObject();
    QObject* AccessibleObjectIfMade() const { return FAccessible.get(); }

protected:
    void AccessibleTextChanged() override;

private:
    std::unique_ptr<TCanvas> FCanvas;
    std::unique_ptr<QObject> FAccessible;
};

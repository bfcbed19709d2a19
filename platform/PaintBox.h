#pragma once

#include "platform/GraphicControl.h"

// An area to draw on through its canvas. It draws nothing of its own: without an
// OnPaint handler a repaint leaves its parent's background there.
class TPaintBox : public TGraphicControl
{
public:
    explicit TPaintBox(TComponent* AOwner);

    TNotifyEvent OnPaint;

    void Paint() override;
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Canvas; }
    void GetPublished(TPropList& List) override;
};

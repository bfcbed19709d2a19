#include "platform/GraphicControl.h"

#include "platform/Accessible.h"

#include "platform/WinControl.h"

// Draws on the parent's surface: inside Paint through the painter the parent set up,
// otherwise straight onto the surface, clipped to the control.
class TControlCanvas : public TCanvas
{
public:
    explicit TControlCanvas(TGraphicControl* Control) : FControl(Control) {}

private:
    QPainter* BeginDraw() override
    {
        if (QPainter* p = Attached())
            return p;
        TWinControl* parent = DirectParent();
        return parent ? parent->BeginDirect(*FControl) : nullptr;
    }

    void EndDraw() override
    {
        if (TWinControl* parent = DirectParent())
            parent->EndDirect();
    }

    bool PixelTarget(TPixelTarget& Target) override
    {
        TWinControl* parent = DirectParent();
        return parent && parent->DirectPixels(*FControl, Target);
    }

    // The parent drawn on straight: outside painting, while the control shows.
    TWinControl* DirectParent() const
    {
        return Attached() || !FControl->Visible() ? nullptr : FControl->Parent();
    }

    TGraphicControl* FControl;
};

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this))
{
    FIsGraphic = true;
}

TGraphicControl::~TGraphicControl() = default;

QObject* TGraphicControl::AccessibleObject()
{
    if (!FAccessible)
        FAccessible = Accessibility::MakeObject(this);
    return FAccessible.get();
}

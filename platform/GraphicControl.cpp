#include "platform/GraphicControl.h"

#include "platform/Accessible.h"

#include "platform/WinControl.h"

// Draws on the parent's surface: inside Paint through the painter the parent set up,
// otherwise straight onto the surface, clipped to the control.
class TControlCanvas : public TCanvas
{
public:
    explicit TControlCanvas(TGraphicControl* Control) : FControl(Control) {}

protected:
    QPainter* BeginDraw() override
    {
        if (QPainter* p = TCanvas::BeginDraw())
            return p;
        TWinControl* parent = FControl->Parent();
        if (!parent || !FControl->Visible())
            return nullptr;
        return parent->DirectPainter(FControl);
    }

    void EndDraw() override
    {
        if (Attached())
            return;
        if (TWinControl* parent = FControl->Parent())
            parent->DirectDrawn(FControl->BoundsRect());
    }

    bool PixelTarget(TPixelTarget& Target) override
    {
        TWinControl* parent = FControl->Parent();
        return !Attached() && parent && parent->DirectPixels(FControl, Target);
    }

private:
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

#include "platform/GraphicControl.h"

#include <optional>

#include <QImage>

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
        TSurface* surface = DirectSurface();
        if (!surface)
            return nullptr;
        FDirect.emplace(*surface, *FControl);
        if (!FDirect->Painter())
            FDirect.reset();
        return FDirect ? FDirect->Painter() : nullptr;
    }

    void EndDraw() override { FDirect.reset(); }

    bool PixelTarget(TPixelTarget& Target) override
    {
        TSurface* surface = DirectSurface();
        return surface && surface->DirectPixels(*FControl, Target);
    }

    // The parent's surface drawn on straight: outside painting, while the control shows.
    TSurface* DirectSurface() const
    {
        TWinControl* parent = Attached() || !FControl->Visible() ? nullptr : FControl->Parent();
        return parent ? parent->Surface() : nullptr;
    }

    TGraphicControl* FControl;
    // The parent's painter, held open for one operation drawn straight on.
    std::optional<TSurface::TDirectPainter> FDirect;
};

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this))
{}

TGraphicControl::~TGraphicControl()
{
    // In the order members would go, but before leaving the parent, which must still see
    // a graphic control leave to repaint the area it covered.
    FAccessible.reset();
    FCanvas.reset();
    LeaveParentOnDestruction();
}

void TGraphicControl::AccessibleTextChanged()
{
    Accessibility::NameChanged(*this);
}

QObject* TGraphicControl::AccessibleObject()
{
    if (!FAccessible)
        FAccessible = Accessibility::MakeObject(*this);
    return FAccessible.get();
}

void TGraphicControl::SetParent(TWinControl* Value)
{
    TWinControl* old = Parent();
    TControl::SetParent(Value);
    if (FTabStop && old != Value) {
        if (old)
            old->TabStopsChanged();
        if (Value)
            Value->TabStopsChanged();
    }
}

void TGraphicControl::Invalidate()
{
    // What lies below a control that draws nothing stays as it is painted.
    if (DrawsNothing() && Parent() && !Destroying()) {
        if (TSurface* surface = Parent()->Surface())
            surface->InvalidateDrawnOn(*this);
    } else {
        TControl::Invalidate();
    }
}

void TGraphicControl::SetTabStop(bool Value)
{
    if (Value == FTabStop)
        return;
    FTabStop = Value;
    if (Parent())
        Parent()->TabStopsChanged();
}

bool TGraphicControl::Focused() const
{
    return Parent() && Parent()->Widget()->hasFocus() && Parent()->FocusChild() == this;
}

void TGraphicControl::UpdateOverlay(const QRect& Rect)
{
    if (Parent())
        Parent()->UpdateOverlay(Rect.translated(Left(), Top()).intersected(BoundsRect()));
}

QImage TGraphicControl::ShownPixels()
{
    return Parent() ? Parent()->ChildPixels(*this) : QImage();
}

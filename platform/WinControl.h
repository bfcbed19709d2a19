#pragma once

#include <vector>

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "platform/Canvas.h"
#include "platform/Control.h"

class TGraphicControl;

// A control with a window of its own (a Qt widget). A windowed control that draws
// itself keeps a retained surface: its background and its graphic children, painted
// into it in z-order. Invalidate marks a part of the surface for repainting from the
// event loop; Update repaints the marked part at once. What is drawn straight onto
// the surface (a paint box's canvas) stays there until that part is repainted.
class TWinControl : public TControl
{
public:
    // Takes ownership of Widget. With HasSurface the widget must be a surface widget
    // made by MakeSurfaceWidget.
    TWinControl(TComponent* AOwner, QWidget* Widget, bool HasSurface);
    ~TWinControl() override;

    QWidget* Widget() const { return FWidget; }
    const std::vector<TControl*>& Controls() const { return FControls; }
    int ControlCount() const { return static_cast<int>(FControls.size()); }

    void SetParent(TWinControl* Value) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    void Invalidate() override;
    void Update() override;
    // Marks Rect (client coordinates) for repainting from the event loop.
    void InvalidateRect(const QRect& Rect);

    // The topmost visible, enabled graphic child at Pos (client coordinates).
    TGraphicControl* ControlAtPos(QPoint Pos) const;

    // Arranges the aligned children inside the client rectangle.
    void Realign();

    void ScaleBy(int M, int D) override;
    void Loaded() override;

    // The retained surface as it stands (direct drawing included); for tests.
    QImage SurfaceImage();
    bool HasSurface() const { return FHasSurface; }

    // Makes the widget of a control that draws itself.
    static QWidget* MakeSurfaceWidget(QWidget* Parent = nullptr);

protected:
    // Paints the background of Rect (client coordinates).
    virtual void PaintWindow(QPainter& Painter, const QRect& Rect);
    // The rectangle aligned children are arranged in.
    virtual QRect AlignRect() const { return ClientRect(); }
    void VisibleChanged() override;
    void EnabledChanged() override;
    void HintChanged() override;
    void FontChanged() override;
    void ColorChanged() override;
    // Moves the widget to the control's bounds.
    virtual void UpdateWidgetGeometry();

private:
    friend class TControl;
    friend class TGraphicControl;
    friend class TControlCanvas;
    friend class TSurfaceWidget;

    void InsertControl(TControl* Control);
    void RemoveControl(TControl* Control);
    void ControlBoundsChanged(TControl* Control, const QRect& Old);

    // Direct drawing by a graphic child outside painting: the painter is set up for
    // Control (origin at its top-left, clipped to it) and kept open until the event
    // loop runs again.
    QPainter* DirectPainter(TGraphicControl* Control);
    void DirectDrawn(const QRect& Rect);
    // The surface's memory under the direct painter of Control, where the painter would
    // only copy colours into it (one device pixel per pixel).
    bool DirectPixels(TGraphicControl* Control, TCanvas::TPixelTarget& Target);
    void EndDirectPainting();

    void EnsureSurface();
    void RenderInvalid();
    void BlitTo(QPainter& Target, const QRegion& Region);

    QPointer<QWidget> FWidget;
    bool FHasSurface = false;
    std::vector<TControl*> FControls;
    QImage FSurface;
    QRegion FInvalid;
    QPainter FDirect;
    TGraphicControl* FDirectOwner = nullptr;
    QRect FDirectDirty;
    const uchar* FDirectBits = nullptr; // the memory the direct painter draws into
    bool FEndScheduled = false;
    bool FAligning = false;
    TControl* FCapture = nullptr;
    TControl* FPressed = nullptr;
};

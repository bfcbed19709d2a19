#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include "platform/Canvas.h"
#include "platform/Control.h"

class QHelpEvent;
class QKeyEvent;
class QMouseEvent;
class TGraphicControl;

// What a control's widget passes on of the mouse.
enum class TMouseAction : uint8_t { Press, DoublePress, Move, Release };

// A control with a window of its own (a Qt widget). A windowed control that draws
// itself keeps a retained surface: its background and its graphic children, painted
// into it in z-order. Invalidate marks a part of the surface for repainting from the
// event loop; Update repaints the marked part at once. What is drawn straight onto
// the surface (a paint box's canvas) stays there until that part is repainted.
//
// Once a child that draws nothing of its own (a paint box without OnPaint) has been
// invalidated, the surface keeps its picture as painted beside it, and records what is
// drawn straight onto it, tile by tile (squares of device pixels), as the runs of pixels
// the canvas writes. Invalidating such a child then puts back only the tiles drawn on,
// and a tile drawn again with the same runs in the same order, which leaves the same
// pixels, is neither put back nor shown again: when the event loop runs, Qt is asked to
// show only the tiles whose picture or runs differ from what the screen was given.
//
// The control owns its widget and deletes it after its child controls, which delete
// theirs first: Qt's widget tree mirrors the parent list for showing, it never deletes a
// control's widget.
class TWinControl : public TControl
{
public:
    ~TWinControl() override;

    QWidget* Widget() const { return FWidget.get(); }
    const std::vector<TControl*>& Controls() const { return FControls; }
    int ControlCount() const { return static_cast<int>(FControls.size()); }

    void SetParent(TWinControl* Value) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    // Keep the list of children in step with their Parent: a control calls InsertControl
    // once it has taken this control as its parent and RemoveControl once it has left;
    // called otherwise they change nothing.
    void InsertControl(TControl* Control);
    void RemoveControl(TControl* Control);
    // A child moved or changed its size from Old: repaints the areas a graphic child left
    // and now covers, and arranges aligned children anew.
    void ControlBoundsChanged(TControl* Control, const QRect& Old);

    void Invalidate() override;
    void Update() override;
    // Marks Rect (client coordinates) for repainting from the event loop.
    void InvalidateRect(const QRect& Rect);
    // Control, a child that draws nothing of its own, was invalidated: what was drawn
    // straight onto its part of the surface goes when the surface is next brought up to
    // date, and its Paint is called then, as for any invalidated child.
    void InvalidateDrawnOn(TGraphicControl& Control);

    // The topmost visible, enabled graphic child at Pos (client coordinates).
    TGraphicControl* ControlAtPos(QPoint Pos) const;

    // Arranges the aligned children inside the client rectangle.
    void Realign();

    void ScaleBy(int M, int D) override;
    void Loaded() override;

    // The retained surface as it stands (direct drawing included); for tests.
    QImage SurfaceImage();

    // Direct drawing by a graphic child's canvas outside its painting, one canvas
    // operation at a time: either the operation writes into the surface's memory
    // (DirectPixels, while no painter is open on it), or it draws with the painter a
    // TDirectPainter holds open while it lives, set up for the control (origin at its
    // top-left, clipped to it).
    bool DirectPixels(const TGraphicControl& Control, TCanvas::TPixelTarget& Target);
    class TDirectPainter
    {
    public:
        TDirectPainter(TWinControl& Surface, const TGraphicControl& Control);
        ~TDirectPainter();
        TDirectPainter(const TDirectPainter&) = delete;
        TDirectPainter& operator=(const TDirectPainter&) = delete;

        // nullptr when there is nothing to draw on.
        QPainter* Painter() const { return FPainter; }

    private:
        TWinControl& FSurface;
        QPainter* FPainter = nullptr;
        QRect FDevice; // the device pixels it may draw on
    };

    // What the widget of a control that draws itself passes on. Mouse input goes to the
    // control holding the mouse since a press (until every button is up again), else to
    // the topmost graphic child under it, else to this control; positions become
    // relative to the control they go to.
    void RouteMouse(TMouseAction Action, const QMouseEvent& Event);
    // Brings the surface up to date and copies Region (client coordinates) of it onto
    // Target.
    void PaintSurface(QPainter& Target, const QRegion& Region);
    // On a surface that records its tiles: brings it up to date and asks Qt to show the
    // tiles that changed since the screen was last given them. The widget runs it when the
    // event loop delivers the request that a change of such a surface posts.
    void ShowChanges();
    // The type of that request.
    static int ShowChangesEvent();
    // Shows the hint of the control under the pointer; false when it has none to show.
    bool ShowHintAt(const QHelpEvent& Event);

    // The keyboard of a control that draws itself: its widget takes the focus from the Tab
    // key for the graphic child that is a tab stop, FocusChild (the first visible,
    // enabled one), and passes its keys and focus changes on to it.
    TGraphicControl* FocusChild() const;
    // A child became a tab stop or stopped being one.
    void TabStopsChanged();
    // Whether the focus child took the key.
    bool RouteKey(const QKeyEvent& Event);
    void RouteFocus(bool Focused);
    // Asks for Rect (client coordinates) of the screen to be shown anew from the surface as
    // it stands, with the focus child's overlay over it.
    void UpdateOverlay(const QRect& Rect);

protected:
    // A control shown by a Qt widget of its own kind (a button, a scroll bar).
    TWinControl(TComponent* AOwner, std::unique_ptr<QWidget> Widget);
    // A control that draws itself onto a retained surface, shown by a widget it makes.
    explicit TWinControl(TComponent* AOwner);

    // Paints the background of Rect (client coordinates).
    virtual void PaintWindow(QPainter& Painter, const QRect& Rect);
    // The rectangle aligned children are arranged in.
    virtual QRect AlignRect() const { return ClientRect(); }
    void VisibleChanged() override;
    void EnabledChanged() override;
    void HintChanged() override;
    void FontChanged() override;
    void ColorChanged() override;
    void AccessibleTextChanged() override;
    // Moves the widget to the control's bounds.
    virtual void UpdateWidgetGeometry();

private:
    // Sets up the memory of Control and asks for its part of the screen to be shown anew,
    // once until the next paint.
    void DirectTo(const TGraphicControl& Control);

    class TRendering;

    // Makes the surface fit the client size at the screen's resolution (as the last paint
    // found it), unless a painter is open on it.
    void EnsureSurface();
    void RenderInvalid();
    // Copies Device (device pixels of the surface) onto Target's device, the surface's
    // top-left at Offset there.
    void CopyOneToOne(QPainter& Target, const std::vector<QRect>& Device, QPoint Offset) const;
    // Posts the request to show the changes, once until it is delivered; Device is where
    // the change is.
    void RequestShow(const QRect& Device);
    // Brings the surface up to date and returns the part of the screen (in pixels) that
    // shows tiles changed since it was last given them.
    QRegion TakeChanges();

    class TTiles;

    std::unique_ptr<QWidget> FWidget;
    const bool FDrawsItself;
    std::vector<TControl*> FControls;
    QImage FSurface; // 32-bit opaque pixels
    // Once a child that draws nothing was invalidated: the surface as painted, without
    // what was drawn on it straight, and the tiles' records.
    bool FKeepsPainted = false;
    QImage FPainted;
    std::unique_ptr<TTiles> FTiles;
    QRegion FStale; // where a paint that threw left the painted picture behind
    bool FShowPosted = false;
    qreal FResolution = 1.0;   // device pixels per pixel of the widget's screen
    bool FSurfaceFits = false; // its size and resolution are the control's
    QRegion FInvalid;
    // Device pixels whose straight drawing goes at the next rendering, and the children
    // that draw nothing that are painted then.
    QRegion FEraseDrawn;
    std::vector<TGraphicControl*> FPaintAnyway;
    // Open only while the surface is rendered or for one direct drawing operation.
    QPainter FPainter;
    bool FRendering = false;
    bool FDirectPainting = false;
    // The child drawn on directly since the last paint, and its memory.
    const TControl* FDirectTo = nullptr;
    TCanvas::TPixelTarget FDirectPixels;
    bool FAligning = false;
    TControl* FCapture = nullptr;
    TControl* FPressed = nullptr;
};

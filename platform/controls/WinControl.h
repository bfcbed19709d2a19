#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include "platform/Control.h"
#include "platform/Surface.h"

class QHelpEvent;
class QKeyEvent;
class QMouseEvent;
class TGraphicControl;

// What a control's widget passes on of the mouse.
enum class TMouseAction : uint8_t { Press, DoublePress, Move, Release };

// A control with a window of its own (a Qt widget). One that draws itself owns a retained
// surface (Surface(); nullptr for a control shown by a Qt widget of its own kind) holding
// its background and its graphic children, painted in z-order. A caller may rely on this:
// Invalidate marks a part for repainting from the event loop and Update repaints the
// marked part at once; what a graphic child's canvas draws straight onto the surface
// stays there until that part is repainted; a window that is covered and uncovered keeps
// its picture; and after the event loop has run, the screen shows the surface as it
// stands. The surface decides how little it repaints and shows to get there.
//
// Mouse, keys and hints come through the widget and are routed to the child they are
// for. The control owns its widget and deletes it after its child controls, which delete
// theirs first: Qt's widget tree mirrors the parent list for showing, it never deletes a
// control's widget.
class TWinControl : public TControl, private TSurface::TOwner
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

    // The topmost visible, enabled graphic child at Pos (client coordinates).
    TGraphicControl* ControlAtPos(QPoint Pos) const;

    // Arranges the aligned children inside the client rectangle.
    void Realign();

    void ScaleBy(int M, int D) override;
    void Loaded() override;

    // The retained surface as it stands (direct drawing included); for tests.
    QImage SurfaceImage();
    // The device pixels of Child, a graphic child, as the surface holds them brought up to
    // date: what the screen shows of it, without the focus child's overlay.
    QImage ChildPixels(const TGraphicControl& Child);

    // The retained surface, for a control that draws itself; its graphic children draw
    // straight onto it.
    TSurface* Surface() const { return FSurface.get(); }

    // What the widget of a control that draws itself passes on. Mouse input goes to the
    // control holding the mouse since a press (until every button is up again), else to
    // the topmost graphic child under it, else to this control; positions become
    // relative to the control they go to.
    void RouteMouse(TMouseAction Action, const QMouseEvent& Event);
    // Brings the surface up to date and copies Region (client coordinates) of it onto
    // Target, with the focus child's overlay over it.
    void PaintSurface(QPainter& Target, const QRegion& Region);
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
    // What the surface asks of its control: the background and the graphic children in
    // z-order, each clipped to the device pixels it may touch.
    QRect SurfaceRect() const override { return ClientRect(); }
    QColor SurfaceColor() const override;
    void RenderSurface(QPainter& Painter, const QRegion& Region,
                       const std::vector<TSurface::TPart*>& Anyway) override;

    std::unique_ptr<QWidget> FWidget;
    std::unique_ptr<TSurface> FSurface; // for a control that draws itself
    std::vector<TControl*> FControls;
    bool FAligning = false;
    TControl* FCapture = nullptr;
    TControl* FPressed = nullptr;
};

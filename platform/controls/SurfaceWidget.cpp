/*
 * Turns Qt's events for a self-drawing control into calls on that control, holding no state but
 * the reference to it. Painting goes to PaintSurface, mouse and keys to RouteMouse and RouteKey,
 * and the surface's own event type makes the surface show its changes.
 */
#include "platform/SurfaceWidget.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform/Surface.h"
#include "platform/WinControl.h"

TSurfaceWidget::TSurfaceWidget(TWinControl& Control) : FControl(Control)
{
    // Qt clears nothing before paintEvent, so PaintSurface has to fill the whole region it is
    // given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

bool TSurfaceWidget::event(QEvent* Event)
{
    if (Event->type() == TSurface::ShowChangesEvent()) {
        if (TSurface* surface = FControl.Surface())
            surface->ShowChanges();
        return true;
    }
    if (Event->type() == QEvent::ToolTip) {
        // An ignored tool tip event goes on to the parent widget, which may have a hint.
        if (!FControl.ShowHintAt(*static_cast<QHelpEvent*>(Event)))
            Event->ignore();
        return true;
    }
    return QWidget::event(Event);
}

void TSurfaceWidget::paintEvent(QPaintEvent* Event)
{
    QPainter p(this);
    FControl.PaintSurface(p, Event->region());
}

void TSurfaceWidget::mousePressEvent(QMouseEvent* Event)
{
    FControl.RouteMouse(TMouseAction::Press, *Event);
}

void TSurfaceWidget::mouseDoubleClickEvent(QMouseEvent* Event)
{
    FControl.RouteMouse(TMouseAction::DoublePress, *Event);
}

void TSurfaceWidget::mouseMoveEvent(QMouseEvent* Event)
{
    FControl.RouteMouse(TMouseAction::Move, *Event);
}

void TSurfaceWidget::mouseReleaseEvent(QMouseEvent* Event)
{
    FControl.RouteMouse(TMouseAction::Release, *Event);
}

void TSurfaceWidget::keyPressEvent(QKeyEvent* Event)
{
    // The base class leaves the key ignored, so it reaches the parent widget.
    if (!FControl.RouteKey(*Event))
        QWidget::keyPressEvent(Event);
}

void TSurfaceWidget::focusInEvent(QFocusEvent* Event)
{
    QWidget::focusInEvent(Event);
    FControl.RouteFocus(true);
}

void TSurfaceWidget::focusOutEvent(QFocusEvent* Event)
{
    QWidget::focusOutEvent(Event);
    FControl.RouteFocus(false);
}

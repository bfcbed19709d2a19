// Mouse events as the window system reports them, sent straight to a widget.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Sends a mouse event with the buttons held after it, as the window system reports them.
inline void SendMouse(QWidget* W, QEvent::Type Type, QPoint Pos, Qt::MouseButton Button,
                      Qt::MouseButtons Held)
{
    QMouseEvent e(Type, QPointF(Pos), W->mapToGlobal(QPointF(Pos)), Button, Held, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

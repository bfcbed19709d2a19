/*
 * Paints buttons, scroll bar parts and the focus frame from the program's own colour constants,
 * converted on each call. DrawButton nests two one-pixel edges, fills what is left and returns the
 * content area; DrawArrowButton centres its triangle in that area, so the arrow moves with a
 * pressed button.
 */
#include "platform/Faces.h"

#include <algorithm>

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include "platform/Colors.h"

namespace {

// One pixel wide edges along Rect, top and left in TopLeft, bottom and right in
// BottomRight; Rect shrinks by a pixel on every side.
void Edge(QPainter& Painter, QRect& Rect, const QColor& TopLeft, const QColor& BottomRight)
{
    // Too small for separate edges: nothing is drawn and Rect is not shrunk.
    if (Rect.width() < 2 || Rect.height() < 2)
        return;
    const int l = Rect.left(), t = Rect.top(), r = Rect.right(), b = Rect.bottom();
    // The top and left lines stop a pixel short, leaving the top-right and bottom-left corners to
    // BottomRight. In a 10 by 10 rectangle at 0 the top line covers x 0 to 8.
    Painter.fillRect(QRect(l, t, r - l, 1), TopLeft);
    Painter.fillRect(QRect(l, t, 1, b - t), TopLeft);
    Painter.fillRect(QRect(l, b, r - l + 1, 1), BottomRight);
    Painter.fillRect(QRect(r, t, 1, b - t + 1), BottomRight);
    Rect.adjust(1, 1, -1, -1);
}

QColor Sys(TColor Color)
{
    return ColorToQColor(Color);
}

void Checker(QPainter& Painter, const QRect& Rect)
{
    Painter.fillRect(Rect, Sys(clBtnFace));
    // The pattern paints only its own dots, so the face filled in before shows between them.
    Painter.fillRect(Rect, QBrush(Sys(clBtnHighlight), Qt::Dense4Pattern));
}

} // namespace

namespace Faces {

QRect DrawButton(QPainter& Painter, const QRect& Rect, bool Down, bool StaysDown)
{
    QRect r = Rect;
    const QColor light = Sys(clBtnHighlight), shadow = Sys(clBtnShadow), dark = Sys(clWindowFrame),
                 face = Sys(clBtnFace);
    if (Down) {
        // Each call shrinks r, so the second edge lies inside the first: 20 by 20 leaves 16 by 16.
        Edge(Painter, r, dark, light);
        Edge(Painter, r, shadow, face);
    } else {
        Edge(Painter, r, light, dark);
        Edge(Painter, r, face, shadow);
    }
    if (Down && StaysDown)
        Checker(Painter, r);
    else
        Painter.fillRect(r, face);
    // Only the returned area shifts; the face is already painted.
    return Down ? r.translated(1, 1) : r;
}

void DrawTrough(QPainter& Painter, const QRect& Rect)
{
    Checker(Painter, Rect);
}

void DrawArrowButton(QPainter& Painter, const QRect& Rect, Qt::ArrowType Arrow, bool Down,
                     bool Enabled)
{
    const QRect inside = DrawButton(Painter, Rect, Down, false);
    // A triangle of rows one pixel shorter at each end, its point toward Arrow.
    const int size = std::max(1, std::min(inside.width(), inside.height()) / 3);
    const QPoint c = inside.center();
    Painter.save();
    // An outline would enlarge the triangle.
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Enabled ? Sys(clBtnText) : Sys(clGrayText));
    QPolygon tip;
    switch (Arrow) {
    case Qt::LeftArrow:
        // The two halves always add up to size, odd or even: a size of 5 puts the tip 2 pixels
        // before the centre and the base 3 behind it.
        tip << QPoint(c.x() - size / 2, c.y()) << QPoint(c.x() + size - size / 2, c.y() - size)
            << QPoint(c.x() + size - size / 2, c.y() + size);
        break;
    case Qt::RightArrow:
        tip << QPoint(c.x() + size - size / 2, c.y()) << QPoint(c.x() - size / 2, c.y() - size)
            << QPoint(c.x() - size / 2, c.y() + size);
        break;
    case Qt::UpArrow:
        tip << QPoint(c.x(), c.y() - size / 2) << QPoint(c.x() - size, c.y() + size - size / 2)
            << QPoint(c.x() + size, c.y() + size - size / 2);
        break;
    // Takes DownArrow and also NoArrow, so a triangle is always drawn.
    default:
        tip << QPoint(c.x(), c.y() + size - size / 2) << QPoint(c.x() - size, c.y() - size / 2)
            << QPoint(c.x() + size, c.y() - size / 2);
        break;
    }
    Painter.drawPolygon(tip);
    Painter.restore();
}

void DrawFocusFrame(QPainter& Painter, const QRect& Rect)
{
    if (Rect.width() < 2 || Rect.height() < 2)
        return;
    QPen dots(Qt::black, 1);
    // Dash lengths count in pen widths, here one pixel.
    dots.setDashPattern({1, 1});
    Painter.save();
    Painter.setPen(dots);
    Painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the
    // adjustment.
    Painter.drawRect(Rect.adjusted(0, 0, -1, -1));
    Painter.restore();
}

} // namespace Faces

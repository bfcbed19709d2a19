#pragma once

#include <algorithm>

#include <QImage>
#include <QPoint>
#include <QRect>

class QPainter;
class QRegion;

// Device pixels, shared by the retained surface and the canvas that writes into it. At a
// fractional device pixel ratio the edges of a rectangle in pixels fall between device
// pixels: a painter rounds each edge of what it fills to the nearest device position,
// while anything drawn inside a rectangle may touch every device pixel the rectangle cuts.
namespace DevicePixels {

// A rectangle by its inclusive edges, met and compared without a call into Qt: these run
// for every run of pixels drawn.
struct TBox
{
    int Left, Top, Right, Bottom;

    static TBox Of(const QRect& R) { return {R.left(), R.top(), R.right(), R.bottom()}; }
    QRect Rect() const { return QRect(QPoint(Left, Top), QPoint(Right, Bottom)); }
    bool Contains(const TBox& B) const
    {
        return Left <= B.Left && B.Right <= Right && Top <= B.Top && B.Bottom <= Bottom;
    }
    bool Meets(const TBox& B) const
    {
        return Left <= B.Right && B.Left <= Right && Top <= B.Bottom && B.Top <= Bottom;
    }
    TBox Intersected(const TBox& B) const
    {
        return {std::max(Left, B.Left), std::max(Top, B.Top), std::min(Right, B.Right),
                std::min(Bottom, B.Bottom)};
    }
};

// A rectangle's part inside another (empty where they do not meet).
inline QRect Meet(const QRect& A, const QRect& B)
{
    return TBox::Of(A).Intersected(TBox::Of(B)).Rect();
}

// The device pixels that anything drawn inside Rect (in pixels) may touch at Ratio device
// pixels to a pixel: a painter fills a device pixel that an edge cuts on one side or the
// other.
QRect Covering(const QRect& Rect, qreal Ratio);

// The pixels that reach into Device (device pixels) at Ratio, with a pixel to spare on
// every side: what Qt is asked to repaint to show all of Device (it rounds the edges of a
// rectangle it repaints to device pixels), and the pixels worth stepping through for a
// drawing clipped to Device.
QRect Around(const QRect& Device, qreal Ratio);

// The device pixels a painter at Ratio fills for Rect, in pixels of a memory whose
// origin lies at Origin (pixels): the painter maps the rectangle through its transform
// (the origin, then the ratio) and rounds each edge; the same arithmetic in the same
// order gives the same device pixels.
inline QRect Filled(const QRect& Rect, QPoint Origin, qreal Ratio)
{
    if (Ratio == 1.0)
        return Rect.translated(Origin);
    const qreal s = Ratio;
    const qreal x = s * Rect.x() + s * Origin.x();
    const qreal y = s * Rect.y() + s * Origin.y();
    const int left = qRound(x), top = qRound(y);
    const int right = qRound(x + s * Rect.width()), bottom = qRound(y + s * Rect.height());
    return QRect(left, top, right - left, bottom - top);
}

// Fills Rect of 32-bit pixels at Bits (BytesPerLine a row) with Color.
inline void FillPixels(uchar* Bits, qsizetype BytesPerLine, const QRect& Rect, QRgb Color)
{
    if (Rect.isEmpty())
        return;
    uchar* row = Bits + Rect.top() * BytesPerLine + qsizetype{Rect.left()} * 4;
    const int width = Rect.width();
    // Most runs of a line are one or two device pixels across and many long.
    for (int y = Rect.top(); y <= Rect.bottom(); ++y, row += BytesPerLine) {
        auto* p = reinterpret_cast<QRgb*>(row);
        if (width <= 2) {
            p[0] = Color;
            p[width - 1] = Color;
        } else {
            std::fill_n(p, width, Color);
        }
    }
}
inline void FillPixels(QImage& Image, const QRect& Rect, QRgb Color)
{
    if (!Rect.isEmpty())
        FillPixels(Image.bits(), Image.bytesPerLine(), Rect, Color);
}

// Copies the device pixels Rect of From onto To at To's device pixel At, two 32-bit
// images; by default at the same place.
void CopyPixels(const QImage& From, QImage& To, const QRect& Rect, QPoint At);
inline void CopyPixels(const QImage& From, QImage& To, const QRect& Rect)
{
    CopyPixels(From, To, Rect, Rect.topLeft());
}

// Sets Painter's clip to Device, in device pixels of what it paints on, whatever its
// transform.
void ClipToDevice(QPainter& Painter, const QRegion& Device, Qt::ClipOperation Operation);

} // namespace DevicePixels

/*
 * Converts rectangles between pixels and device pixels, and copies and clips in device pixels.
 * Covering and Around go in opposite directions, but both round outward, so a partly touched pixel
 * is kept. Nothing here keeps state between calls.
 */
#include "platform/DevicePixels.h"

#include <cmath>
#include <cstring>

#include <QPainter>
#include <QRegion>
#include <QTransform>

namespace DevicePixels {

QRect Covering(const QRect& Rect, qreal Ratio)
{
    if (Ratio == 1.0 || Rect.isEmpty())
        return Rect;
    // QRect::right() is inclusive, so the far edge is right() + 1: at ratio 1.5 the single column
    // 1 spans 1.5 to 3 and gives device columns 1 and 2.
    const auto left = static_cast<int>(std::floor(Rect.left() * Ratio));
    const auto top = static_cast<int>(std::floor(Rect.top() * Ratio));
    const auto right = static_cast<int>(std::ceil((Rect.right() + 1) * Ratio));
    const auto bottom = static_cast<int>(std::ceil((Rect.bottom() + 1) * Ratio));
    return QRect(left, top, right - left, bottom - top);
}

QRect Around(const QRect& Device, qreal Ratio)
{
    if (Ratio == 1.0 || Device.isEmpty())
        return Device;
    const auto left = static_cast<int>(std::floor(Device.left() / Ratio)) - 1;
    const auto top = static_cast<int>(std::floor(Device.top() / Ratio)) - 1;
    const auto right = static_cast<int>(std::ceil((Device.right() + 1) / Ratio)) + 1;
    const auto bottom = static_cast<int>(std::ceil((Device.bottom() + 1) / Ratio)) + 1;
    return QRect(left, top, right - left, bottom - top);
}

void CopyPixels(const QImage& From, QImage& To, const QRect& Rect, QPoint At)
{
    if (Rect.isEmpty())
        return;
    // Nothing is clipped here: Rect must lie inside From, and its copy at At inside To.
    const auto bytes = static_cast<size_t>(Rect.width()) * 4;
    const qsizetype fromLine = From.bytesPerLine(), toLine = To.bytesPerLine();
    const uchar* from = From.constScanLine(Rect.top()) + qsizetype{Rect.left()} * 4;
    uchar* to = To.scanLine(At.y()) + qsizetype{At.x()} * 4;
    for (int y = 0; y < Rect.height(); ++y, from += fromLine, to += toLine)
        std::memcpy(to, from, bytes);
}

void ClipToDevice(QPainter& Painter, const QRegion& Device, Qt::ClipOperation Operation)
{
    const QTransform world = Painter.worldTransform();
    const qreal ratio = Painter.device()->devicePixelRatioF();
    // The painter maps a clip region through its world transform; scaling by 1 / ratio cancels the
    // device pixel ratio, so the region counts device pixels.
    Painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    Painter.setClipRegion(Device, Operation);
    Painter.setWorldTransform(world);
}

} // namespace DevicePixels

#include "platform/Faces.h"

#include <QPainter>
#include <QPen>

namespace Faces {

void DrawFocusFrame(QPainter& Painter, const QRect& Rect)
{
    if (Rect.width() < 2 || Rect.height() < 2)
        return;
    QPen dots(Qt::black, 1);
    dots.setDashPattern({1, 1});
    Painter.save();
    Painter.setPen(dots);
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(Rect.adjusted(0, 0, -1, -1));
    Painter.restore();
}

} // namespace Faces

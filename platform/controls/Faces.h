#pragma once

#include <QRect>

class QPainter;

// The faces of the controls that Qt widgets show (speed buttons, scroll bars), drawn as
// the program draws its own controls: from the program's colours, never from the platform's
// palette or style, so that the window has one look under any desktop theme.
namespace Faces {

// A dotted rectangle, every other pixel black, along the inside of Rect: where the keyboard
// focus is.
void DrawFocusFrame(QPainter& Painter, const QRect& Rect);

} // namespace Faces

#pragma once

#include <QRect>
#include <Qt>

class QPainter;

// The faces of the controls that Qt widgets show (speed buttons, scroll bars), drawn as
// the program draws its own controls: from the program's colours, never from the platform's
// palette or style, so that the window has one look under any desktop theme.
//
// A button that is up is raised: a white top and left edge, black bottom and right, on the
// button face. One that is down is sunken, black at the top and left, white at the bottom
// and right, and one that stays down has its face lightened by a checker of the face and
// white. Between the outer edges that gives 21:1 (black against white), and between the
// faces' averages #C0C0C0 against #E0E0E0.
namespace Faces {

// Draws a button's edges and face over Rect; the rectangle inside the edges, where the
// content goes (moved a pixel right and down when the button is down).
QRect DrawButton(QPainter& Painter, const QRect& Rect, bool Down, bool StaysDown);

// A scroll bar's trough: the checker of the face and white.
void DrawTrough(QPainter& Painter, const QRect& Rect);

// A scroll bar's arrow button, pointing Arrow.
void DrawArrowButton(QPainter& Painter, const QRect& Rect, Qt::ArrowType Arrow, bool Down,
                     bool Enabled);

// A dotted rectangle, every other pixel black, along the inside of Rect: where the keyboard
// focus is.
void DrawFocusFrame(QPainter& Painter, const QRect& Rect);

} // namespace Faces

#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>

#include "platform/Font.h"
#include "platform/Gdi.h"
#include "platform/PenBrush.h"

class QPainter;

// A drawing surface with the semantics of the classic GDI: a line does not paint its
// end pixel, an ellipse is the midpoint ellipse inscribed in its box (the right and
// bottom edges exclusive, a 4 x 4 box a ring of eight pixels), opaque text fills its
// text cell with the brush, nothing is antialiased but glyphs. Coordinates are whole
// pixels; the caller truncates real coordinates before they get here.
class TCanvas
{
public:
    TCanvas();
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen* Pen() { return &FPen; }
    TBrush* Brush() { return &FBrush; }
    TFont* Font() { return &FFont; }
    void SetFont(const TFont& Value) { FFont.Assign(Value); }

    // The device context; its font is the canvas's font until something else is selected.
    HDC Handle();

    QPoint PenPos() const { return FPenPos; }
    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Polygon(const std::vector<QPoint>& Points);
    void FillRect(const QRect& Rect);
    // Draws an image unscaled with its top-left corner at (X, Y).
    void Draw(int X, int Y, const QImage& Image);
    void TextOut(int X, int Y, const std::string& Text);
    int TextWidth(const std::string& Text);
    int TextHeight(const std::string& Text);

    // Memory that the pixels of lines and of ellipses with a one-pixel pen may be
    // written into straight, instead of drawing with a painter: 32-bit opaque device
    // pixels, Ratio of them to a pixel along each axis, on which no painter is open.
    // Origin is the canvas's (0, 0) in pixels of the memory (device pixels over Ratio),
    // Clip the device pixels the canvas may draw on. A pixel of the canvas takes the device
    // pixels a painter at that ratio fills for it: each of its edges falls on the device
    // position it scales to, rounded. Runs, when given, writes every rectangle of device
    // pixels of a colour instead, in order, and may keep a record of them in place of the
    // pixels for a while.
    class TRunSink
    {
    public:
        virtual void Write(const QRect& Device, QRgb Color) = 0;

    protected:
        ~TRunSink() = default;
    };
    struct TPixelTarget
    {
        uchar* Bits = nullptr;
        qsizetype BytesPerLine = 0;
        QPoint Origin;
        QRect Clip;
        qreal Ratio = 1.0;
        TRunSink* Runs = nullptr;
    };

    // Draws on Painter until Detach; its origin and clip are the caller's.
    void Attach(QPainter* Painter);
    void Detach();

protected:
    // The painter given to Attach, while attached.
    QPainter* Attached() const { return FAttached; }

private:
    // The painter of one drawing operation: asked for when the operation starts and given
    // back when it ends, however it ends (an exception included).
    class TDrawScope;

    // The painter to draw with now, or nullptr when there is nothing to draw on; only a
    // TDrawScope asks, and it calls EndDraw for every painter it was given.
    virtual QPainter* BeginDraw();
    virtual void EndDraw() {}
    // Fills Target and returns true where the canvas may write its pixels into memory for
    // this one operation (nothing is held open); by default it never may.
    virtual bool PixelTarget(TPixelTarget& /*Target*/) { return false; }

    void RequireFont();
    void FontChanged();

    TPen FPen;
    TBrush FBrush;
    TFont FFont;
    TDeviceContext FDc;
    bool FFontValid = false;
    QPoint FPenPos;
    QPainter* FAttached = nullptr;
};

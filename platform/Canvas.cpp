#include "platform/Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

namespace {

QColor Rgb(TColor Color)
{
    return ColorToQColor(Color);
}

COLORREF Ref(TColor Color)
{
    return static_cast<COLORREF>(ColorToRGB(Color));
}

void ApplyPen(QPainter& P, const TPen& Pen)
{
    if (Pen.Style() == TPenStyle::psClear) {
        P.setPen(Qt::NoPen);
        return;
    }
    // A flat cap leaves the end pixel of a line unpainted, as the GDI does.
    P.setPen(QPen(Rgb(Pen.Color()), Pen.Width(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
}

void ApplyBrush(QPainter& P, const TBrush& Brush)
{
    if (Brush.Style() == TBrushStyle::bsClear)
        P.setBrush(Qt::NoBrush);
    else
        P.setBrush(Rgb(Brush.Color()));
}

QString Latin1(const std::string& Text)
{
    return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
}

// The pixels of a line from From toward To, To itself left out, stepped from From
// whichever way the line runs (QPainter orders the ends itself and would leave out the
// wrong one for lines running left or up). Runs of pixels along the major axis go to
// FillRun as rectangles, which keeps them one design pixel wide at any resolution; runs
// outside Clip are skipped and the others cut to it.
template <class FillRunFn>
void LinePixels(QPoint From, QPoint To, const QRect& Clip, FillRunFn&& FillRun)
{
    const int dx = std::abs(To.x() - From.x());
    const int dy = -std::abs(To.y() - From.y());
    const int sx = From.x() < To.x() ? 1 : -1;
    const int sy = From.y() < To.y() ? 1 : -1;
    const bool horizontal = dx >= -dy;
    int err = dx + dy;
    int x = From.x(), y = From.y();
    int runX = x, runY = y, runLength = 0;
    auto flush = [&] {
        if (runLength == 0)
            return;
        QRect r = horizontal ? QRect(sx > 0 ? runX : runX - runLength + 1, runY, runLength, 1)
                             : QRect(runX, sy > 0 ? runY : runY - runLength + 1, 1, runLength);
        r = r.intersected(Clip);
        if (!r.isEmpty())
            FillRun(r);
        runLength = 0;
    };
    while (x != To.x() || y != To.y()) {
        if (runLength == 0) {
            runX = x;
            runY = y;
        }
        ++runLength;
        const int e2 = 2 * err;
        bool minorStep = false;
        if (e2 >= dy) {
            err += dy;
            x += sx;
            minorStep |= !horizontal;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
            minorStep |= horizontal;
        }
        if (minorStep)
            flush();
    }
    flush();
}

void DrawLinePixels(QPainter& P, QPoint From, QPoint To, const QColor& Color)
{
    // The clip in the painter's own coordinates, to skip what cannot show; the painter
    // clips exactly.
    const QRect clip = P.hasClipping() ? P.clipBoundingRect().toAlignedRect().adjusted(-1, -1, 1, 1)
                                       : QRect(-32768, -32768, 65536, 65536);
    LinePixels(From, To, clip, [&](const QRect& Run) { P.fillRect(Run, Color); });
}

// The same pixels written straight into memory: a painter call per run costs hundreds of
// times the few pixels a run of a curve has.
void DrawLinePixels(const TCanvas::TPixelTarget& T, QPoint From, QPoint To, QRgb Color)
{
    const QRect clip = T.Clip.translated(-T.Origin);
    LinePixels(From, To, clip, [&](const QRect& Run) {
        for (int y = Run.top(); y <= Run.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(T.Bits + (y + T.Origin.y()) * T.BytesPerLine);
            std::fill_n(line + Run.left() + T.Origin.x(), Run.width(), Color);
        }
    });
}

} // namespace

TCanvas::TCanvas()
{
    FFont.OnChange = [this](TFont*) { FontChanged(); };
}

TCanvas::~TCanvas()
{
    Gdi::DeselectFont(&FDc);
}

HDC TCanvas::Handle()
{
    RequireFont();
    return &FDc;
}

void TCanvas::RequireFont()
{
    if (FFontValid)
        return;
    SelectObject(&FDc, FFont.Handle());
    SetTextColor(&FDc, Ref(FFont.Color()));
    FFontValid = true;
}

void TCanvas::FontChanged()
{
    if (FFontValid) {
        FFontValid = false;
        Gdi::DeselectFont(&FDc);
    }
}

void TCanvas::Attach(QPainter* Painter)
{
    FAttached = Painter;
}

void TCanvas::Detach()
{
    FAttached = nullptr;
}

QPainter* TCanvas::BeginDraw()
{
    return FAttached;
}

void TCanvas::MoveTo(int X, int Y)
{
    FPenPos = QPoint(X, Y);
}

void TCanvas::LineTo(int X, int Y)
{
    const QPoint from = FPenPos;
    const QPoint to(X, Y);
    FPenPos = to;
    if (FDc.Trace)
        FDc.Trace->OnLine(from, to, Ref(FPen.Color()));
    if (FPen.Style() == TPenStyle::psClear)
        return;
    const QColor color = Rgb(FPen.Color());
    if (TPixelTarget target; color.alpha() == 255 && PixelTarget(target)) {
        DrawLinePixels(target, from, to, color.rgba());
        EndDraw();
    } else if (QPainter* p = BeginDraw()) {
        DrawLinePixels(*p, from, to, color);
        EndDraw();
    }
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    if (FDc.Trace)
        FDc.Trace->OnEllipse(X1, Y1, X2, Y2, Ref(FPen.Color()),
                             FBrush.Style() != TBrushStyle::bsClear, Ref(FBrush.Color()));
    QPainter* p = BeginDraw();
    if (!p)
        return;
    ApplyPen(*p, FPen);
    ApplyBrush(*p, FBrush);
    // With a one-pixel pen this covers the box from (X1, Y1) up to but not including
    // (X2, Y2).
    p->drawEllipse(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
    EndDraw();
}

void TCanvas::Polygon(const std::vector<QPoint>& Points)
{
    if (FDc.Trace)
        FDc.Trace->OnPolygon(Points, Ref(FPen.Color()), FBrush.Style() != TBrushStyle::bsClear,
                             Ref(FBrush.Color()));
    if (Points.empty())
        return;
    QPainter* p = BeginDraw();
    if (!p)
        return;
    ApplyPen(*p, FPen);
    ApplyBrush(*p, FBrush);
    p->drawPolygon(Points.data(), static_cast<int>(Points.size()));
    EndDraw();
}

void TCanvas::FillRect(const QRect& Rect)
{
    QPainter* p = BeginDraw();
    if (!p)
        return;
    if (FBrush.Style() != TBrushStyle::bsClear)
        p->fillRect(Rect, Rgb(FBrush.Color()));
    EndDraw();
}

void TCanvas::Draw(int X, int Y, const QImage& Image)
{
    if (Image.isNull())
        return;
    QPainter* p = BeginDraw();
    if (!p)
        return;
    // One picture pixel per design pixel, whatever the surface's resolution.
    p->drawImage(QRect(X, Y, Image.width(), Image.height()), Image);
    EndDraw();
}

void TCanvas::TextOut(int X, int Y, const std::string& Text)
{
    RequireFont();
    const QSize extent = Gdi::TextExtent(&FDc, Text);
    const bool opaque = FBrush.Style() != TBrushStyle::bsClear;
    if (FDc.Trace && FDc.Font)
        FDc.Trace->OnTextOut(X, Y, Text, Gdi::Description(FDc.Font), FDc.TextColor, opaque,
                             Ref(FBrush.Color()));
    if (QPainter* p = FDc.Font ? BeginDraw() : nullptr) {
        const QFont& font = Gdi::QtFont(FDc.Font);
        p->save();
        // The text turns counter-clockwise about the top-left of its cell.
        p->translate(X, Y);
        p->rotate(-Gdi::EscapementDegrees(FDc.Font));
        if (opaque)
            p->fillRect(QRect(QPoint(0, 0), extent), Rgb(FBrush.Color()));
        p->setFont(font);
        p->setPen(ToQColor(FDc.TextColor));
        p->drawText(QPoint(0, QFontMetrics(font).ascent()), Latin1(Text));
        p->restore();
        EndDraw();
    }
    FPenPos = QPoint(X + extent.width(), Y);
}

int TCanvas::TextWidth(const std::string& Text)
{
    RequireFont();
    return Gdi::TextExtent(&FDc, Text).width();
}

int TCanvas::TextHeight(const std::string& Text)
{
    RequireFont();
    return Gdi::TextExtent(&FDc, Text).height();
}

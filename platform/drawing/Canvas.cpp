#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include "platform/DevicePixels.h"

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
        r = DevicePixels::Meet(r, Clip);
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

// The canvas pixels that may have device pixels inside the target's clip.
QRect CanvasClip(const TCanvas::TPixelTarget& T)
{
    return DevicePixels::Around(T.Clip, T.Ratio).translated(-T.Origin);
}

// Fills Run, in the canvas's coordinates, in memory, as far as the target's clip lets it:
// the device pixels a painter at the target's ratio fills for it.
void WriteRun(const TCanvas::TPixelTarget& T, const QRect& Run, QRgb Color)
{
    const QRect r = DevicePixels::Meet(DevicePixels::Filled(Run, T.Origin, T.Ratio), T.Clip);
    if (r.isEmpty())
        return;
    if (T.Runs)
        T.Runs->Write(r, Color);
    else
        DevicePixels::FillPixels(T.Bits, T.BytesPerLine, r, Color);
}

// The same pixels written straight into memory: a painter call per run costs hundreds of
// times the few pixels a run of a curve has.
void DrawLinePixels(const TCanvas::TPixelTarget& T, QPoint From, QPoint To, QRgb Color)
{
    LinePixels(From, To, CanvasClip(T), [&](const QRect& Run) { WriteRun(T, Run, Color); });
}

// The classic midpoint ellipse inscribed in Box (both corners inclusive), row by row:
// Row(y, left, right, innerLeft, innerRight) with the outline's pixels from left to
// innerLeft - 1 and from innerRight + 1 to right, the inside between them (empty where
// innerLeft > innerRight). Worked in doubled coordinates about the box's centre, so that
// boxes of even size, whose centre lies between pixels, step exactly like odd ones: u
// and v run over -A..A and -B..B in steps of 2, and the curve is
// B^2 u^2 + A^2 v^2 = A^2 B^2 through the outermost pixel centres. From the top the
// midpoint between two candidate rows decides while the curve is flatter than 45
// degrees; from the right the midpoint between two candidate columns decides while it
// is steeper; together they give each quadrant's outline.
template <class RowFn> void EllipseRows(const QRect& Box, RowFn&& Row)
{
    if (Box.isEmpty())
        return;
    const int64_t A = Box.width() - 1, B = Box.height() - 1;
    const int64_t AA = A * A, BB = B * B;
    auto outside = [&](int64_t U, int64_t V) { return BB * U * U + AA * V * V > AA * BB; };
    // For each row of the upper half (index (B - v) / 2), the outline's outermost and
    // innermost u in the right half.
    const size_t rows = static_cast<size_t>(B / 2 + 1);
    std::vector<int64_t> outer(rows, -1), inner(rows, A + 1);
    auto plot = [&](int64_t U, int64_t V) {
        const auto r = static_cast<size_t>((B - V) / 2);
        outer[r] = std::max(outer[r], U);
        inner[r] = std::min(inner[r], U);
    };
    if (A == 0 || B == 0) {
        // A line: every pixel of the box.
        for (int64_t V = B; V >= 0; V -= 2)
            for (int64_t U = A & 1; U <= A; U += 2)
                plot(U, V);
    } else {
        // From the top, one column at a time.
        int64_t U = A & 1, V = B;
        for (; U <= A && BB * U <= AA * V; U += 2) {
            plot(U, V);
            if (U + 2 <= A && outside(U + 2, V - 1))
                V -= 2;
        }
        const int64_t topU = U, topV = V;
        // From the right, one row at a time.
        for (U = A, V = B & 1; V <= B && AA * V <= BB * U; V += 2) {
            plot(U, V);
            if (V + 2 <= B && outside(U - 1, V + 2))
                U -= 2;
        }
        // Each pass stops at the step that leaves its half of the quadrant. On a long,
        // thin ellipse the other pass does not come so far: the pixel that step reached
        // then fills the row or column left empty.
        auto columnEmpty = [&](int64_t Column) {
            for (size_t r = 0; r < rows; ++r) {
                if (inner[r] <= Column && Column <= outer[r])
                    return false;
            }
            return true;
        };
        for (const auto& [u, v] : {std::pair(topU, topV), std::pair(U, V)}) {
            if (u >= 0 && u <= A && v >= 0 && v <= B &&
                (outer[static_cast<size_t>((B - v) / 2)] < 0 || columnEmpty(u)))
                plot(u, v);
        }
    }
    // Pixel x of u: the box's doubled centre is 2 * left + A.
    auto x = [&](int64_t U) { return static_cast<int>((2 * int64_t(Box.left()) + A + U) / 2); };
    auto y = [&](int64_t V) { return static_cast<int>((2 * int64_t(Box.top()) + B + V) / 2); };
    for (size_t r = 0; r < rows; ++r) {
        if (outer[r] < 0)
            continue;
        const int64_t V = B - 2 * static_cast<int64_t>(r);
        for (const int64_t v : {V, -V}) {
            Row(y(v), x(-outer[r]), x(outer[r]), x(-inner[r]) + 1, x(inner[r]) - 1);
            if (V == 0)
                break;
        }
    }
}

// Which part of an ellipse a run belongs to: the outline takes the pen's colour, the
// inside the brush's.
enum class TEllipsePart : uint8_t { Outline, Inside };

// The pixels of the ellipse in Box as runs of one row: FillRun(Run, Part). Without an
// outline the brush covers the outline's pixels too.
template <class FillRunFn>
void EllipseRuns(const QRect& Box, bool Outline, bool Fill, FillRunFn&& FillRun)
{
    EllipseRows(Box, [&](int Y, int Left, int Right, int InnerLeft, int InnerRight) {
        if (Fill && !Outline)
            FillRun(QRect(Left, Y, Right - Left + 1, 1), TEllipsePart::Inside);
        if (Fill && Outline && InnerLeft <= InnerRight)
            FillRun(QRect(InnerLeft, Y, InnerRight - InnerLeft + 1, 1), TEllipsePart::Inside);
        if (Outline) {
            FillRun(QRect(Left, Y, InnerLeft - Left, 1), TEllipsePart::Outline);
            FillRun(QRect(InnerRight + 1, Y, Right - InnerRight, 1), TEllipsePart::Outline);
        }
    });
}

} // namespace

class TCanvas::TDrawScope
{
public:
    explicit TDrawScope(TCanvas& Canvas) : FCanvas(Canvas), FPainter(Canvas.BeginDraw()) {}
    ~TDrawScope()
    {
        if (FPainter)
            FCanvas.EndDraw();
    }
    TDrawScope(const TDrawScope&) = delete;
    TDrawScope& operator=(const TDrawScope&) = delete;

    explicit operator bool() const { return FPainter != nullptr; }
    QPainter& operator*() const { return *FPainter; }
    QPainter* operator->() const { return FPainter; }

private:
    TCanvas& FCanvas;
    QPainter* const FPainter;
};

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
    } else if (const TDrawScope p(*this); p) {
        DrawLinePixels(*p, from, to, color);
    }
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    if (FDc.Trace)
        FDc.Trace->OnEllipse(X1, Y1, X2, Y2, Ref(FPen.Color()),
                             FBrush.Style() != TBrushStyle::bsClear, Ref(FBrush.Color()));
    const bool outline = FPen.Style() != TPenStyle::psClear;
    const bool fill = FBrush.Style() != TBrushStyle::bsClear;
    const QColor pen = Rgb(FPen.Color());
    const QColor brush = Rgb(FBrush.Color());
    const QRect box(QPoint(std::min(X1, X2), std::min(Y1, Y2)),
                    QPoint(std::max(X1, X2) - 1, std::max(Y1, Y2) - 1));
    // A marker through a painter costs several times the same pixels written into memory.
    if (TPixelTarget target; FPen.Width() <= 1 && outline && pen.alpha() == 255 &&
                             (!fill || brush.alpha() == 255) && PixelTarget(target)) {
        const QRect clip = CanvasClip(target);
        EllipseRuns(box, outline, fill, [&](const QRect& Run, TEllipsePart Part) {
            if (const QRect r = DevicePixels::Meet(Run, clip); !r.isEmpty())
                WriteRun(target, r, Part == TEllipsePart::Outline ? pen.rgba() : brush.rgba());
        });
        return;
    }
    const TDrawScope p(*this);
    if (!p)
        return;
    if (FPen.Width() > 1) {
        // A wide pen: the painter's ellipse, covering the box up to but not including
        // (X2, Y2).
        ApplyPen(*p, FPen);
        ApplyBrush(*p, FBrush);
        p->drawEllipse(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
        return;
    }
    EllipseRuns(box, outline, fill, [&](const QRect& Run, TEllipsePart Part) {
        p->fillRect(Run, Part == TEllipsePart::Outline ? pen : brush);
    });
}

void TCanvas::Polygon(const std::vector<QPoint>& Points)
{
    if (FDc.Trace)
        FDc.Trace->OnPolygon(Points, Ref(FPen.Color()), FBrush.Style() != TBrushStyle::bsClear,
                             Ref(FBrush.Color()));
    if (Points.empty())
        return;
    const TDrawScope p(*this);
    if (!p)
        return;
    ApplyPen(*p, FPen);
    ApplyBrush(*p, FBrush);
    p->drawPolygon(Points.data(), static_cast<int>(Points.size()));
}

void TCanvas::FillRect(const QRect& Rect)
{
    const TDrawScope p(*this);
    if (!p)
        return;
    if (FBrush.Style() != TBrushStyle::bsClear)
        p->fillRect(Rect, Rgb(FBrush.Color()));
}

void TCanvas::Draw(int X, int Y, const QImage& Image)
{
    if (Image.isNull())
        return;
    const TDrawScope p(*this);
    if (!p)
        return;
    // One picture pixel per design pixel, whatever the surface's resolution.
    p->drawImage(QRect(X, Y, Image.width(), Image.height()), Image);
}

void TCanvas::TextOut(int X, int Y, const std::string& Text)
{
    RequireFont();
    const QSize extent = Gdi::TextExtent(&FDc, Text);
    const bool opaque = FBrush.Style() != TBrushStyle::bsClear;
    if (FDc.Trace && FDc.Font)
        FDc.Trace->OnTextOut(X, Y, Text, Gdi::Description(FDc.Font), FDc.TextColor, opaque,
                             Ref(FBrush.Color()));
    // Without a font selected nothing is drawn, and no painter is asked for.
    if (FDc.Font) {
        if (const TDrawScope p(*this); p) {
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
        }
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

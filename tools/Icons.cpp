/*
 * Keeps the icon as one list of vector shapes and turns that list into a raster picture or an SVG
 * document. Render scales a painter to the wanted size and draws each shape through PathOf, while
 * Svg writes each shape as an element and takes its fill and stroke from Paint. Both go through
 * the list in order, so later shapes cover earlier ones. A new kind of shape or path command must
 * be added to both PathOf and Svg, or the two outputs will differ.
 */
#include "Icons.h"

#include <cstdio>
#include <vector>

#include <QPainter>
#include <QPainterPath>

namespace Icons {

namespace {

// One shape on the 256-unit square: a rounded rectangle, a circle or an open path of
// lines and quadratic curves, each filled and/or stroked.
struct Shape
{
    enum class TKind { RoundedRect, Circle, Path } Kind;
    std::vector<double> Numbers; // rect: x y w h r; circle: cx cy r; path: see Commands
    std::string Commands;        // path: 'M' x y, 'L' x y, 'Q' cx cy x y, one letter each
    const char* Fill;            // "#rrggbb" or nullptr
    const char* Stroke;          // "#rrggbb" or nullptr
    // In units of the 256-unit square, so it shrinks with the icon: 8 becomes one pixel at size
    // 32. Not used when Stroke is nullptr.
    double StrokeWidth;
};

const std::vector<Shape>& Shapes()
{
    // Listed from back to front. The polygon and the curve share their numbers, but (128, 44) is a
    // corner for "MLL" and only a control point for "MQ", whose curve reaches no higher than (128,
    // 124).
    static const std::vector<Shape> shapes = {
        {Shape::TKind::RoundedRect, {12, 12, 232, 232, 36}, "", "#c0c0c0", "#808080", 8},
        {Shape::TKind::Path, {44, 204, 128, 44, 212, 204}, "MLL", nullptr, "#ffff00", 12},
        {Shape::TKind::Path, {44, 204, 128, 44, 212, 204}, "MQ", nullptr, "#000080", 18},
        {Shape::TKind::Circle, {44, 204, 20}, "", "#c0c0c0", "#ff0000", 12},
        {Shape::TKind::Circle, {128, 44, 20}, "", "#c0c0c0", "#ff0000", 12},
        {Shape::TKind::Circle, {212, 204, 20}, "", "#c0c0c0", "#ff0000", 12},
    };
    return shapes;
}

QPainterPath PathOf(const Shape& S)
{
    QPainterPath path;
    const std::vector<double>& n = S.Numbers;
    switch (S.Kind) {
    case Shape::TKind::RoundedRect:
        path.addRoundedRect(QRectF(n[0], n[1], n[2], n[3]), n[4], n[4]);
        break;
    case Shape::TKind::Circle:
        path.addEllipse(QPointF(n[0], n[1]), n[2], n[2]);
        break;
    case Shape::TKind::Path: {
        // Index of the next unused number. For "MQ", M takes numbers 0 and 1 and Q takes 2 to 5;
        // Numbers must hold enough for all the commands, as the indexing is unchecked.
        size_t at = 0;
        for (char c : S.Commands) {
            if (c == 'M') {
                path.moveTo(n[at], n[at + 1]);
                at += 2;
            } else if (c == 'L') {
                path.lineTo(n[at], n[at + 1]);
                at += 2;
            } else if (c == 'Q') {
                path.quadTo(n[at], n[at + 1], n[at + 2], n[at + 3]);
                at += 4;
            }
        }
        break;
    }
    }
    return path;
}

std::string Number(double V)
{
    char buf[32];
    // %g drops trailing zeros, so 12.0 is written as "12".
    std::snprintf(buf, sizeof buf, "%g", V);
    return buf;
}

std::string Paint(const Shape& S)
{
    // The leading space lets the result follow another attribute directly. A missing fill is
    // written as "none" because SVG would otherwise fill the shape with black.
    std::string s = " fill=\"" + std::string(S.Fill ? S.Fill : "none") + "\"";
    if (S.Stroke) {
        s += " stroke=\"" + std::string(S.Stroke) + "\" stroke-width=\"" + Number(S.StrokeWidth) +
             "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    }
    return s;
}

} // namespace

int ShapeCount()
{
    return static_cast<int>(Shapes().size());
}

QImage Render(int Size)
{
    QImage image(Size, Size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the transparent ground must be set before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 256-unit square onto the image: at size 64 the factor is 0.25. Dividing by 256 as
    // an integer would give 0 for the smaller sizes.
    p.scale(Size / 256.0, Size / 256.0);
    for (const Shape& s : Shapes()) {
        if (s.Stroke) {
            p.setPen(QPen(QColor(QString::fromLatin1(s.Stroke)), s.StrokeWidth, Qt::SolidLine,
                          Qt::RoundCap, Qt::RoundJoin));
        } else {
            p.setPen(Qt::NoPen);
        }
        // Set for each shape, since the painter keeps the last brush; an open path drawn with a
        // brush would be filled as if closed.
        p.setBrush(s.Fill ? QBrush(QColor(QString::fromLatin1(s.Fill))) : QBrush(Qt::NoBrush));
        p.drawPath(PathOf(s));
    }
    // Ends the painting before the image is returned, while the painter still exists.
    p.end();
    return image;
}

std::string Svg()
{
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                      "viewBox=\"0 0 256 256\">\n";
    for (const Shape& s : Shapes()) {
        const std::vector<double>& n = s.Numbers;
        switch (s.Kind) {
        case Shape::TKind::RoundedRect:
            svg += "  <rect x=\"" + Number(n[0]) + "\" y=\"" + Number(n[1]) + "\" width=\"" +
                   Number(n[2]) + "\" height=\"" + Number(n[3]) + "\" rx=\"" + Number(n[4]) + "\"" +
                   Paint(s) + "/>\n";
            break;
        case Shape::TKind::Circle:
            svg += "  <circle cx=\"" + Number(n[0]) + "\" cy=\"" + Number(n[1]) + "\" r=\"" +
                   Number(n[2]) + "\"" + Paint(s) + "/>\n";
            break;
        case Shape::TKind::Path: {
            std::string d;
            size_t at = 0;
            for (char c : s.Commands) {
                // Must agree with the counts in PathOf. "MQ" here becomes "M 44 204 Q 128 44 212
                // 204".
                const size_t count = c == 'Q' ? 4 : 2;
                // Appended piece by piece: GCC 12 at -O3 warns falsely (restrict) on
                // "literal" + std::string here.
                if (!d.empty())
                    d += ' ';
                d += c;
                for (size_t k = 0; k < count; ++k) {
                    d += ' ';
                    d += Number(n[at + k]);
                }
                at += count;
            }
            svg += "  <path d=\"" + d + "\"" + Paint(s) + "/>\n";
            break;
        }
        }
    }
    return svg + "</svg>\n";
}

} // namespace Icons

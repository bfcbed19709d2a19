/*
 * Records shapes in call order and turns them into an SVG document on demand. The drawing methods
 * only append to the shape list; Svg() walks that list and formats it. Later shapes cover earlier
 * ones, because SVG paints in document order. Svg() changes nothing, so it may be called again
 * after more drawing.
 */
#include "platform/VectorPicture.h"

#include <charconv>
#include <string>

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

namespace {

// Without a precision argument std::to_chars writes the shortest text that reads back to the same
// double, with a '.' in every locale: 0.1 gives "0.1" and 2.0 gives "2".
QString Number(double Value)
{
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Value);
    return ec == std::errc() ? QString::fromLatin1(buf, end - buf) : QStringLiteral("0");
}

// "#rrggbb" of a colour, system colours resolved.
QString Colour(TColor Color)
{
    return ColorToQColor(Color).name(QColor::HexRgb);
}

QString PointList(const std::vector<TVectorPicture::TPoint>& Points)
{
    // Written into one buffer: a curve has hundreds of points.
    std::string out;
    // 24 bytes a point is an estimate that saves reallocations; longer numbers just make the
    // string grow.
    out.reserve(Points.size() * 24);
    char buf[32];
    auto add = [&](double Value) {
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Value);
        out.append(buf, ec == std::errc() ? end : buf);
    };
    for (const auto& [x, y] : Points) {
        // The space goes before every point but the first: (1, 2) and (3.5, 4) give "1,2 3.5,4",
        // and an empty list gives an empty string.
        if (!out.empty())
            out += ' ';
        add(x);
        out += ',';
        add(y);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace

TVectorPicture::TVectorPicture(int Width, int Height, TColor Background)
    : FWidth(Width), FHeight(Height), FBackground(Background)
{}

void TVectorPicture::Line(TPoint From, TPoint To, TColor Pen)
{
    // The values follow TShape's member order. A line has no radii or interior, so Svg() never
    // reads the zeros or the second Pen.
    FShapes.push_back({TShape::TKind::Line, {From, To}, 0, 0, Pen, Pen});
}

void TVectorPicture::Polyline(const std::vector<TPoint>& Points, TColor Pen)
{
    FShapes.push_back({TShape::TKind::Polyline, Points, 0, 0, Pen, Pen});
}

void TVectorPicture::Ellipse(TPoint Centre, double RadiusX, double RadiusY, TColor Pen, TColor Fill)
{
    FShapes.push_back({TShape::TKind::Ellipse, {Centre}, RadiusX, RadiusY, Pen, Fill});
}

std::string TVectorPicture::Svg() const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement("svg");
    xml.writeDefaultNamespace("http://www.w3.org/2000/svg");
    xml.writeAttribute("version", "1.1");
    xml.writeAttribute("width", QString::number(FWidth));
    xml.writeAttribute("height", QString::number(FHeight));
    xml.writeAttribute("viewBox",
                       "0 0 " + QString::number(FWidth) + ' ' + QString::number(FHeight));
    // The background comes before the group of shapes so that they are painted over it.
    xml.writeEmptyElement("rect");
    xml.writeAttribute("width", QString::number(FWidth));
    xml.writeAttribute("height", QString::number(FHeight));
    xml.writeAttribute("fill", Colour(FBackground));
    // Every shape inherits the width and cap set on this group and writes only its own geometry
    // and colours.
    xml.writeStartElement("g");
    xml.writeAttribute("stroke-width", "1");
    xml.writeAttribute("stroke-linecap", "square");
    for (const TShape& s : FShapes) {
        switch (s.Kind) {
        case TShape::TKind::Line:
            xml.writeEmptyElement("line");
            xml.writeAttribute("x1", Number(s.Points[0].first));
            xml.writeAttribute("y1", Number(s.Points[0].second));
            xml.writeAttribute("x2", Number(s.Points[1].first));
            xml.writeAttribute("y2", Number(s.Points[1].second));
            xml.writeAttribute("stroke", Colour(s.Pen));
            break;
        case TShape::TKind::Polyline:
            xml.writeEmptyElement("polyline");
            xml.writeAttribute("points", PointList(s.Points));
            // SVG fills a polyline with black unless told otherwise, which would blacken the area
            // under a curve.
            xml.writeAttribute("fill", "none");
            xml.writeAttribute("stroke", Colour(s.Pen));
            break;
        case TShape::TKind::Ellipse:
            xml.writeEmptyElement("ellipse");
            xml.writeAttribute("cx", Number(s.Points[0].first));
            xml.writeAttribute("cy", Number(s.Points[0].second));
            xml.writeAttribute("rx", Number(s.RadiusX));
            xml.writeAttribute("ry", Number(s.RadiusY));
            xml.writeAttribute("fill", Colour(s.Fill));
            xml.writeAttribute("stroke", Colour(s.Pen));
            break;
        }
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out.toStdString();
}

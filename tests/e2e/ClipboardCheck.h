#pragma once

// What the end-to-end tests check of a drawing taken out through the clipboard: the SVG
// well formed to an XML parser and rendered by a real renderer (rsvg-convert), and that
// raster against the PNG the program copied.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace ClipboardCheck {

// The tools of Tools that are missing, each with the Debian package that has it.
inline std::string MissingTools(const std::vector<std::string>& Tools)
{
    const std::pair<const char*, const char*> packages[] = {{"xclip", "xclip"},
                                                            {"wl-paste", "wl-clipboard"},
                                                            {"wl-copy", "wl-clipboard"},
                                                            {"rsvg-convert", "librsvg2-bin"}};
    std::string missing;
    std::vector<std::string> all = Tools;
    all.push_back("rsvg-convert");
    for (const std::string& tool : all) {
        if (!QStandardPaths::findExecutable(QString::fromStdString(tool)).isEmpty())
            continue;
        std::string package = tool;
        for (const auto& [t, p] : packages)
            if (tool == t)
                package = p;
        missing += (missing.empty() ? "" : ", ") + tool + " (Debian package " + package + ")";
    }
    return missing;
}

// "" when Xml is well formed, else the parser's complaint.
inline std::string XmlError(const QByteArray& Xml)
{
    QXmlStreamReader reader(Xml);
    bool svg = false;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"svg")
            svg = true;
    if (reader.hasError())
        return reader.errorString().toStdString();
    return svg ? "" : "no svg element";
}

// The SVG file rendered by rsvg-convert at Size (its own size when empty); a null image when
// it fails.
inline QImage Render(const std::string& SvgFile, QSize Size = QSize())
{
    QStringList args = {"--format=png"};
    if (!Size.isEmpty())
        args << "--width=" + QString::number(Size.width())
             << "--height=" + QString::number(Size.height());
    QProcess rsvg;
    rsvg.start("rsvg-convert", args << QString::fromStdString(SvgFile));
    if (!rsvg.waitForFinished(20000) || rsvg.exitCode() != 0)
        return QImage();
    QImage out;
    out.loadFromData(rsvg.readAllStandardOutput(), "PNG");
    return out.convertToFormat(QImage::Format_RGB32);
}

// How far apart the ink of two pictures of one drawing lies, outside Leave. Ink is a pixel
// that differs from the background (the program's commonest colour) by more than a quarter of the
// range in a channel. Every ink pixel of each picture must have ink of the other within
// one pixel: the program draws a line's pixels whole and a renderer spreads it over the
// pixels it crosses, antialiased, and the curve lies where its real values are, up to a
// pixel from the pixel their truncation gives. "" when they agree, else where they do not.
inline std::string InkApart(const QImage& Program, const QImage& Renderer, const QRect& Leave)
{
    if (Program.size() != Renderer.size())
        return "sizes differ";
    // The colour most pixels have; an edge pixel may be the frame's, where a fractional ratio
    // lets the area end inside a device pixel.
    std::map<QRgb, int> counts;
    for (int y = 0; y < Program.height(); ++y)
        for (int x = 0; x < Program.width(); ++x)
            ++counts[Program.pixel(x, y)];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto& A, const auto& B) {
            return A.second < B.second;
        })->first;
    auto ink = [&](const QImage& I, int X, int Y) {
        const QRgb p = I.pixel(X, Y);
        return std::abs(qRed(p) - qRed(background)) > 64 ||
               std::abs(qGreen(p) - qGreen(background)) > 64 ||
               std::abs(qBlue(p) - qBlue(background)) > 64;
    };
    auto near = [&](const QImage& I, int X, int Y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = X + dx, y = Y + dy;
                if (x >= 0 && y >= 0 && x < I.width() && y < I.height() && ink(I, x, y))
                    return true;
            }
        return false;
    };
    int programInk = 0, alone = 0;
    std::string first;
    for (int y = 0; y < Program.height(); ++y)
        for (int x = 0; x < Program.width(); ++x) {
            if (Leave.contains(x, y))
                continue;
            programInk += ink(Program, x, y);
            const bool lost = (ink(Program, x, y) && !near(Renderer, x, y)) ||
                              (ink(Renderer, x, y) && !near(Program, x, y));
            if (lost && alone++ == 0)
                first = std::to_string(x) + ", " + std::to_string(y);
        }
    if (programInk == 0)
        return "no ink at all";
    return alone == 0 ? ""
                      : std::to_string(alone) +
                            " pixels of ink without the other's near, first at " + first;
}

} // namespace ClipboardCheck

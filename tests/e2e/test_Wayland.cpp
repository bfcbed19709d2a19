// The real program natively on Wayland, under a headless weston: it starts with Qt's
// Wayland platform, the compositor shows its window whole and knows it by the desktop
// entry's id, the window shows the program's own caption bar with only Close (Qt's own
// decoration would offer minimise and maximise too) and asks for a fixed size. With input
// (weston in a window of an X session, driven with xdotool): the Warning box's caption,
// and what the captions' Close and a drag on them do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QDir>
#include <QRect>
#include <QRegularExpression>

#include "../support/FormDescription.h"
#include "ClipboardCheck.h"
#include "WaylandScene.h"
#include "WaylandSession.h"

#ifndef CURVATRIX_PROGRAM
#error "CURVATRIX_PROGRAM must name the program under test"
#endif

namespace {

// The id of the desktop entry the program installs: its file name without ".desktop".
std::string DesktopEntryId()
{
    const QStringList entries = QDir(CURVATRIX_SOURCE_DIR "/app").entryList({"*.desktop"});
    return entries.size() == 1 ? entries.first().chopped(8).toStdString() : std::string();
}

// The columns of Strip in Shot that hold anything but each row's background (its most
// common colour), as spans of columns less than Gap apart: what a caption bar shows, from
// left to right.
std::vector<std::pair<int, int>> Marks(const QImage& Shot, const QRect& Strip, int Gap)
{
    std::vector<bool> marked(static_cast<size_t>(Strip.width()), false);
    for (int y = Strip.top(); y <= Strip.bottom(); ++y) {
        std::map<QRgb, int> count;
        for (int x = Strip.left(); x <= Strip.right(); ++x)
            ++count[Shot.pixel(x, y)];
        const QColor background(
            std::max_element(count.begin(), count.end(), [](const auto& A, const auto& B) {
                return A.second < B.second;
            })->first);
        for (int x = Strip.left(); x <= Strip.right(); ++x) {
            const QColor c(Shot.pixel(x, y));
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                96)
                marked[static_cast<size_t>(x - Strip.left())] = true;
        }
    }
    std::vector<std::pair<int, int>> spans;
    for (int x = Strip.left(); x <= Strip.right(); ++x) {
        if (!marked[static_cast<size_t>(x - Strip.left())])
            continue;
        if (!spans.empty() && x - spans.back().second < Gap)
            spans.back().second = x;
        else
            spans.emplace_back(x, x);
    }
    return spans;
}

// The main window as the compositor shows it, measured on a screenshot: the drawing area's
// block puts the client area (the labels are at the block's top), which lies inside a thin
// frame, the program's caption bar above it. The window's pixels are device pixels at a
// ratio of 1.25 (QT_FONT_DPI=120), where the form's edges fall a pixel either way.
struct TShownWindow
{
    QRect Window, Client, Caption;
    QMargins Around;
    QImage Shot;
};

// The caption bar of a window that lies inside a frame and caption of Around.
QRect CaptionOf(const QRect& Window, const QMargins& Around)
{
    return QRect(Window.left() + Around.left(), Window.top() + Around.left(),
                 Window.width() - 2 * Around.left(), Around.top() - Around.left());
}

TShownWindow Measure(WaylandSession& Wayland, const QRect& Window, const std::string& SaveAs)
{
    TShownWindow shown;
    shown.Window = Window;
    const QRect area = FormDescription().InClientArea("PaintBox1");
    // Its whole height but for the labels at its top: a quarter to spare. It ends at the
    // area's edge, a row of another colour, not at something over it (weston's pointer).
    auto block = [&](const QImage& Shot) {
        const QRect found = TallestBlock(Shot, Window, 0xFFC0C0C0u, area.width());
        int below = 0;
        for (int x = found.left(); x <= found.right(); ++x)
            below += found.bottom() + 1 < Shot.height() &&
                             (Shot.pixel(x, found.bottom() + 1) | 0xFF000000u) == 0xFFC0C0C0u
                         ? 1
                         : 0;
        return found.height() >= area.height() * 3 / 4 && below < found.width() / 2 ? found
                                                                                    : QRect();
    };
    XSession::WaitUntil([&] {
        shown.Shot = Wayland.Screenshot(SaveAs);
        return !shown.Shot.isNull() && !block(shown.Shot).isEmpty();
    });
    if (shown.Shot.isNull())
        return shown;
    const QRect drawing = block(shown.Shot);
    if (drawing.isEmpty())
        return shown;
    shown.Client =
        QRect(drawing.left() - area.left(), drawing.bottom() - area.bottom(),
              FormDescription().Root("ClientWidth"), FormDescription().Root("ClientHeight"));
    shown.Around =
        QMargins(shown.Client.left() - Window.left(), shown.Client.top() - Window.top(),
                 Window.right() - shown.Client.right(), Window.bottom() - shown.Client.bottom());
    shown.Caption = CaptionOf(Window, shown.Around);
    return shown;
}

// What the caption bar Caption of Shot shows must be the title and one button at its
// right, Close; nothing else. The middle of that button.
QPoint ExpectOnlyClose(const QImage& Shot, const QRect& Caption, const std::string& SaveAs)
{
    // Inside the caption's own edges.
    const QRect inside = Caption.adjusted(3, 2, -3, -2);
    const std::vector<std::pair<int, int>> marks = Marks(Shot, inside, Caption.height() / 2);
    std::string seen;
    for (const auto& [from, to] : marks)
        seen += QStringLiteral(" %1..%2")
                    .arg(from - Caption.left())
                    .arg(to - Caption.left())
                    .toStdString();
    EXPECT_EQ(marks.size(), 2u) << "the title and Close, at columns" << seen << "; see " << SaveAs;
    if (marks.size() != 2)
        return QPoint();
    EXPECT_LT(marks.front().second, Caption.right() - Caption.height()) << "the title" << seen;
    const int button = marks.back().second + 1 - marks.back().first;
    EXPECT_GE(marks.back().second, inside.right() - Caption.height() / 2) << "Close at the right";
    EXPECT_LE(button, Caption.height()) << "one button, " << button << " pixels wide" << seen;
    return QPoint((marks.back().first + marks.back().second) / 2, Caption.center().y());
}

TEST(OnWayland, TheWindowShowsWholeAsTheDesktopEntrysAppWithOnlyCloseAndAFixedSize)
{
    REQUIRE_WAYLAND_TOOLS();
    WaylandSession wayland;
    ASSERT_TRUE(wayland.Started()) << "weston did not start";
    ASSERT_TRUE(wayland.StartProgram(CURVATRIX_PROGRAM, "Curvatrix"))
        << "the compositor shows no window; the program printed:\n"
        << wayland.ProgramOutput().substr(0, 4000);

    // The compositor's own account: the output, and the window with its app_id.
    const std::string scene = wayland.SceneGraph();
    const QRegularExpressionMatch output =
        QRegularExpression("Output 0 [^\\n]*\\n\\s*position: \\((-?\\d+), (-?\\d+)\\) -> "
                           "\\((-?\\d+), (-?\\d+)\\)")
            .match(QString::fromStdString(scene));
    std::string appId;
    const QRect window = ViewOf(scene, "Curvatrix", &appId);
    ASSERT_TRUE(output.hasMatch() && !window.isEmpty()) << scene;
    EXPECT_EQ(appId, DesktopEntryId()) << "the window's app_id";
    EXPECT_TRUE(Rect(output, 1).contains(window)) << "the window, caption included, on the output";

    // The window's pixels: the drawing area shows whole, a solid block of its face.
    const std::string saveAs = std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-weston.png";
    const TShownWindow shown = Measure(wayland, window, saveAs);
    ASSERT_FALSE(shown.Shot.isNull()) << "no screenshot";
    ASSERT_FALSE(shown.Client.isEmpty()) << "the drawing area is not shown whole; see " << saveAs;

    // Qt draws no decoration of its own around the client area and the caption bar.
    const QMargins& around = shown.Around;
    const QRect& client = shown.Client;
    EXPECT_GT(around.left(), 0) << "a frame line; see " << saveAs;
    EXPECT_LE(std::abs(around.right() - around.left()), 1) << around.right() << "; see " << saveAs;
    EXPECT_LE(std::abs(around.bottom() - around.left()), 1)
        << around.bottom() << "; see " << saveAs;
    EXPECT_GT(around.top(), around.left() + 8) << "a caption bar above the client area";
    // The client area shows to its last column and row (a pixel in, as its edges round
    // either way): none of them has the frame's colour, the window's own inside the line.
    const QRgb frame = shown.Shot.pixel(window.right() - 1, client.center().y());
    const QRect edges = client.adjusted(1, 1, -1, -1);
    int frameInEdges = 0;
    for (int y = edges.top(); y <= edges.bottom(); ++y)
        frameInEdges += shown.Shot.pixel(edges.right(), y) == frame ? 1 : 0;
    for (int x = edges.left(); x <= edges.right(); ++x)
        frameInEdges += shown.Shot.pixel(x, edges.bottom()) == frame ? 1 : 0;
    EXPECT_EQ(frameInEdges, 0) << "the client area is cut short; see " << saveAs;
    const std::string log = wayland.ProgramOutput();
    EXPECT_EQ(log.find("get_toplevel_decoration"), std::string::npos)
        << "the compositor was asked to decorate the window";
    ExpectOnlyClose(shown.Shot, shown.Caption, saveAs);

    // Fixed size: the same least and greatest size, the whole window's with its caption, so
    // the compositor neither resizes nor maximises it.
    const auto [least, greatest] = SizeLimits(log, "Curvatrix");
    EXPECT_FALSE(least.isEmpty());
    EXPECT_EQ(least, greatest);
    EXPECT_EQ(least, window.size()) << "the whole window";
    const QSize measured = client.size().grownBy(around);
    EXPECT_LE(std::abs(least.width() - measured.width()), 1) << "the client area's";
    EXPECT_LE(std::abs(least.height() - measured.height()), 1) << "the client area's";
}

// With input: weston in a window of an X session, driven with xdotool. The 31st point
// brings up the Warning box, with the same caption: only Close, which closes it; dragging
// the main window's caption moves the window; its Close ends the program as closing the
// window does.
TEST(OnWayland, TheWarningBoxOffersOnlyCloseAndTheCaptionsCloseAndMoveTheirWindows)
{
    REQUIRE_WAYLAND_TOOLS();
    ASSERT_EQ(XSession::MissingTools(), "");
    // A screen larger than weston's window, the pointer outside it: weston takes the
    // pointer when it enters the window.
    const QSize output(1024, 768);
    XSession x("1280x1024x24");
    ASSERT_TRUE(x.Started()) << "Xvfb did not start";
    x.MoveTo(output.width() + 100, output.height() + 100);
    WaylandSession wayland(output.width(), output.height(), x.Display());
    ASSERT_TRUE(wayland.Started()) << "weston did not start on " << x.Display();
    ASSERT_TRUE(wayland.StartProgram(CURVATRIX_PROGRAM, "Curvatrix"))
        << "the compositor shows no window; the program printed:\n"
        << wayland.ProgramOutput().substr(0, 4000);
    const std::string saveAs = std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-weston-input.png";
    const QRect window = ViewOf(wayland.SceneGraph(), "Curvatrix");
    // The pointer out of the way, as weston shows it: on its desktop beside the window.
    const QPoint rest((window.right() + output.width()) / 2,
                      (window.bottom() + output.height()) / 2);
    x.MoveTo(rest.x(), rest.y());
    const TShownWindow shown = Measure(wayland, window, saveAs);
    ASSERT_FALSE(shown.Client.isEmpty()) << "the drawing area is not shown whole; see " << saveAs;

    // 31 points across the drawing area (Start is down from the start).
    const std::string boxAs = std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-weston-warning.png";
    const QRect area =
        FormDescription().InClientArea("PaintBox1").translated(shown.Client.topLeft());
    // Each of the first 30 waits for its red marker, the pointer moved off it; the last
    // for the box.
    auto marked = [&](QPoint At) {
        const QImage shot = wayland.Screenshot(boxAs);
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
                if (!shot.isNull() &&
                    (shot.pixel(At.x() + dx, At.y() + dy) | 0xFF000000u) == 0xFFFF0000u)
                    return true;
        return false;
    };
    // The pointer into the window first, until the program has it: its own cursor shows.
    x.MoveTo(area.center().x(), area.center().y());
    EXPECT_TRUE(XSession::WaitUntil([&] {
        const std::string scene = wayland.SceneGraph();
        const QRegularExpressionMatch program =
            QRegularExpression("role xdg_toplevel, PID (\\d+),[^\\n]*'Curvatrix'")
                .match(QString::fromStdString(scene));
        return program.hasMatch() &&
               scene.find("role wl_pointer-cursor, PID " + program.captured(1).toStdString()) !=
                   std::string::npos;
    })) << "the program never had the pointer";
    for (int i = 0; i < 31; ++i) {
        const QPoint at(area.left() + area.width() * (1 + i % 8) / 10,
                        area.top() + area.height() * (2 + i / 8) / 7);
        ASSERT_TRUE(x.Xdotool(QStringLiteral(" mousemove %1 %2 click 1 mousemove %3 %4")
                                  .arg(at.x())
                                  .arg(at.y())
                                  .arg(rest.x())
                                  .arg(rest.y())
                                  .toStdString()));
        if (i < 30) {
            ASSERT_TRUE(XSession::WaitUntil([&] { return marked(at); }))
                << "no marker at point " << i + 1 << "; see " << boxAs;
        }
    }
    QRect box;
    XSession::WaitUntil([&] { return !(box = ViewOf(wayland.SceneGraph(), "Warning")).isEmpty(); });
    if (box.isEmpty())
        wayland.Screenshot(boxAs);
    ASSERT_FALSE(box.isEmpty()) << "no Warning box after 31 points; see " << boxAs << "\n"
                                << wayland.SceneGraph();

    // The box: no decoration of Qt's, the caption's frame and height as the main window's,
    // only Close, and a fixed size, its whole window's.
    QImage shot;
    QPoint close;
    XSession::WaitUntil([&] {
        shot = wayland.Screenshot(boxAs);
        return !shot.isNull() && Marks(shot, CaptionOf(box, shown.Around).adjusted(3, 2, -3, -2),
                                       shown.Caption.height() / 2)
                                         .size() == 2;
    });
    ASSERT_FALSE(shot.isNull()) << "no screenshot";
    close = ExpectOnlyClose(shot, CaptionOf(box, shown.Around), boxAs);
    ASSERT_FALSE(close.isNull());
    const auto [least, greatest] = SizeLimits(wayland.ProgramOutput(), "Warning");
    EXPECT_FALSE(least.isEmpty());
    EXPECT_EQ(least, greatest);
    EXPECT_EQ(least, box.size()) << "the whole box";

    // Its Close closes it, and only it.
    x.Click(close.x(), close.y());
    EXPECT_TRUE(XSession::WaitUntil([&] {
        return ViewOf(wayland.SceneGraph(), "Warning").isEmpty();
    })) << "the Warning box stays after its Close";
    EXPECT_TRUE(wayland.ProgramRunning());

    // Dragging the main window's caption (left of its title) moves the window.
    const QPoint grip(shown.Caption.left() + shown.Caption.width() / 8, shown.Caption.center().y());
    const QPoint by(60, 40);
    const QPoint half = grip + by / 2, there = grip + by;
    ASSERT_TRUE(x.Xdotool(QStringLiteral(" mousemove %1 %2 mousedown 1 sleep 0.1 mousemove %3 %4 "
                                         "sleep 0.1 mousemove %5 %6 sleep 0.1 mouseup 1")
                              .arg(grip.x())
                              .arg(grip.y())
                              .arg(half.x())
                              .arg(half.y())
                              .arg(there.x())
                              .arg(there.y())
                              .toStdString()));
    QRect moved;
    XSession::WaitUntil([&] {
        moved = ViewOf(wayland.SceneGraph(), "Curvatrix");
        return moved.topLeft() == window.topLeft() + by;
    });
    EXPECT_EQ(moved.topLeft(), window.topLeft() + by) << "the window was not moved by its caption";
    EXPECT_EQ(moved.size(), window.size());

    // Its Close ends the program, with the exit code of a closed window.
    x.MoveTo(rest.x(), rest.y());
    const QPoint end =
        ExpectOnlyClose(wayland.Screenshot(saveAs),
                        shown.Caption.translated(moved.topLeft() - window.topLeft()), saveAs);
    ASSERT_FALSE(end.isNull());
    x.Click(end.x(), end.y());
    EXPECT_EQ(wayland.WaitForExit(XSession::Timeout), std::optional<int>(0))
        << "the program did not end by its caption's Close";
}

// With input: what Ctrl+C copies, the compositor's clipboard client (wl-paste) reads in all
// three forms; the text put back by wl-copy and pasted with Ctrl+V after Clear gives the
// same drawing again.
TEST(OnWayland, CopyAndPasteGoThroughTheCompositorsClipboard)
{
    REQUIRE_WAYLAND_TOOLS();
    ASSERT_EQ(XSession::MissingTools(), "");
    ASSERT_EQ(ClipboardCheck::MissingTools({"wl-paste", "wl-copy"}), "")
        << "missing; scripts/setup-deps.sh installs them";
    const QSize output(1024, 768);
    XSession x("1280x1024x24");
    ASSERT_TRUE(x.Started()) << "Xvfb did not start";
    x.MoveTo(output.width() + 100, output.height() + 100);
    WaylandSession wayland(output.width(), output.height(), x.Display());
    ASSERT_TRUE(wayland.Started()) << "weston did not start on " << x.Display();
    ASSERT_TRUE(wayland.StartProgram(CURVATRIX_PROGRAM, "Curvatrix"))
        << "the compositor shows no window; the program printed:\n"
        << wayland.ProgramOutput().substr(0, 4000);
    const std::string saveAs = std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-weston-clipboard.png";
    const QRect window = ViewOf(wayland.SceneGraph(), "Curvatrix");
    const QPoint rest((window.right() + output.width()) / 2,
                      (window.bottom() + output.height()) / 2);
    x.MoveTo(rest.x(), rest.y());
    const TShownWindow shown = Measure(wayland, window, saveAs);
    ASSERT_FALSE(shown.Client.isEmpty()) << "the drawing area is not shown whole; see " << saveAs;
    // The window is scaled to the compositor's resolution: the recorded places roughly, until
    // the copied picture shows where the drawing area lies exactly.
    const FormDescription form;
    const double scale = shown.Client.width() / static_cast<double>(form.Root("ClientWidth"));
    auto scaled = [&](const std::string& Name) {
        const QRect r = form.InClientArea(Name);
        return QRect(shown.Client.topLeft() + r.topLeft() * scale, r.size() * scale);
    };
    QRect area = scaled("PaintBox1");
    auto drawing = [&] {
        const QImage shot = wayland.Screenshot(saveAs);
        return shot.isNull() ? shot : shot.copy(area).convertToFormat(QImage::Format_RGB32);
    };

    // Three points placed, the pointer off the drawing area after each.
    x.MoveTo(area.center().x(), area.center().y());
    const QImage blank = drawing();
    const QPoint points[] = {area.topLeft() + QPoint(area.width() / 7, area.height() * 3 / 4),
                             area.topLeft() + QPoint(area.width() / 2, area.height() / 7),
                             area.topLeft() + QPoint(area.width() * 5 / 6, area.height() * 4 / 5)};
    for (const QPoint& p : points)
        ASSERT_TRUE(x.Xdotool(QStringLiteral(" mousemove %1 %2 click 1 mousemove %3 %4")
                                  .arg(p.x())
                                  .arg(p.y())
                                  .arg(rest.x())
                                  .arg(rest.y())
                                  .toStdString()));
    QImage before, last;
    ASSERT_TRUE(XSession::WaitUntil([&] {
        before = drawing();
        const bool settled = !before.isNull() && before != blank && before == last;
        last = before;
        return settled;
    })) << "no drawing; see "
        << saveAs;

    ASSERT_TRUE(x.Xdotool("key ctrl+c"));
    std::optional<QByteArray> types;
    ASSERT_TRUE(XSession::WaitUntil([&] {
        types = wayland.RunClient("wl-paste", {"--list-types"});
        return types && types->contains("image/png");
    })) << "the clipboard offers: "
        << types.value_or("nothing").toStdString();
    EXPECT_TRUE(types->contains("image/svg+xml") && types->contains("text/plain"))
        << types->toStdString();

    // The PNG is the drawing area as the compositor shows it, found near where the recorded
    // places put it.
    QImage png;
    ASSERT_TRUE(png.loadFromData(
        wayland.RunClient("wl-paste", {"--type", "image/png"}).value_or(""), "PNG"));
    png = png.convertToFormat(QImage::Format_RGB32);
    png.save(QString::fromStdString(std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-weston-copied.png"));
    const QImage screen = wayland.Screenshot(saveAs);
    QRect found;
    for (int dy = -8; dy <= 8 && found.isNull(); ++dy)
        for (int dx = -8; dx <= 8 && found.isNull(); ++dx) {
            const QRect at(area.topLeft() + QPoint(dx, dy), png.size());
            if (screen.copy(at).convertToFormat(QImage::Format_RGB32) == png)
                found = at;
        }
    ASSERT_FALSE(found.isNull())
        << "the PNG is not the drawing area as the compositor shows it; see " << saveAs;
    area = found;
    before = drawing();

    const std::optional<QByteArray> text =
        wayland.RunClient("wl-paste", {"--no-newline", "--type", "text/plain"});
    ASSERT_TRUE(text);
    // The points in the drawing area's own pixels: the window's device pixels over its ratio
    // (the picture's device pixels over the area's size in the SVG).
    const QByteArray svg = wayland.RunClient("wl-paste", {"--type", "image/svg+xml"}).value_or("");
    const QRegularExpressionMatch width =
        QRegularExpression("<svg [^>]*width=\"(\\d+)\"").match(svg);
    ASSERT_TRUE(width.hasMatch()) << svg.left(400).toStdString();
    const double ratio = png.width() / width.captured(1).toDouble();
    const QStringList lines = QString::fromUtf8(*text).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << text->toStdString();
    for (int i = 0; i < 3; ++i) {
        const QStringList xy = lines[i].split(' ');
        const QPointF expect = QPointF(points[i] - area.topLeft()) / ratio;
        EXPECT_LE(std::abs(xy.value(0).toDouble() - expect.x()), 1.0) << lines[i].toStdString();
        EXPECT_LE(std::abs(xy.value(1).toDouble() - expect.y()), 1.0) << lines[i].toStdString();
    }
    EXPECT_EQ(ClipboardCheck::XmlError(svg), "");
    const std::string svgFile = std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-weston-clipboard.svg";
    {
        QFile f(QString::fromStdString(svgFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(svg);
    }
    const QImage raster = ClipboardCheck::Render(svgFile, png.size());
    const QRect labels = scaled("Label1")
                             .united(scaled("lblNumOfPnts"))
                             .adjusted(-4, -4, 60, 4)
                             .translated(-area.topLeft());
    const QRect leave(labels.topLeft() * ratio, labels.size() * ratio);
    EXPECT_EQ(ClipboardCheck::InkApart(png, raster, leave), "") << "see " << svgFile;

    // Clear, the text put back by wl-copy, Ctrl+V: the drawing as before.
    const QPoint clear = scaled("spdBtnClear").center();
    x.Click(clear.x(), clear.y());
    x.MoveTo(rest.x(), rest.y());
    ASSERT_TRUE(XSession::WaitUntil([&] { return drawing() != before; })) << "Clear";
    ASSERT_TRUE(wayland.RunClient("wl-copy", {"--type", "text/plain"}, *text));
    ASSERT_TRUE(XSession::WaitUntil([&] {
        const std::optional<QByteArray> now = wayland.RunClient("wl-paste", {"--list-types"});
        return now && !now->contains("image/png");
    }));
    // wl-copy takes the keyboard's focus for a moment: a click gives it back to the window,
    // in the drawing area, where it places nothing while Start is up.
    ASSERT_TRUE(x.Xdotool(QStringLiteral(" mousemove %1 %2 click 1 mousemove %3 %4 key ctrl+v")
                              .arg(area.center().x())
                              .arg(area.center().y())
                              .arg(rest.x())
                              .arg(rest.y())
                              .toStdString()));
    EXPECT_TRUE(XSession::WaitUntil([&] { return drawing() == before; }))
        << "the pasted points do not give the drawing before the clear; see " << saveAs;
}

} // namespace

// The real program natively on Wayland, under a headless weston: it starts with Qt's
// Wayland platform, the compositor shows its window whole and knows it by the desktop
// entry's id, the window shows the program's own caption bar with only Close (Qt's own
// decoration would offer minimise and maximise too) and asks for a fixed size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QDir>
#include <QRect>
#include <QRegularExpression>

#include "../support/FormDescription.h"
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

QRect Rect(const QRegularExpressionMatch& Match, int First)
{
    const QPoint from(Match.captured(First).toInt(), Match.captured(First + 1).toInt());
    const QPoint to(Match.captured(First + 2).toInt(), Match.captured(First + 3).toInt());
    return QRect(from, to - QPoint(1, 1)); // weston prints the corner past the last pixel
}

// The size a window's requests asked for last ("set_min_size(706, 530)"); empty when it
// asked for none.
QSize LastRequest(const std::string& Log, const std::string& Request)
{
    QSize size;
    const QRegularExpression re(QString::fromStdString(Request) + "\\((\\d+), (\\d+)\\)");
    auto it = re.globalMatch(QString::fromStdString(Log));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    return size;
}

// The tallest solid block of the colour Face exactly Width pixels wide in Area of Shot:
// rows one below the other in which a run of exactly Width pixels of Face starts at the
// same column. Empty when there is none.
QRect TallestBlock(const QImage& Shot, const QRect& Area, QRgb Face, int Width)
{
    const QRect area = Area.intersected(Shot.rect());
    auto face = [&](int X, int Y) {
        return area.contains(X, Y) && (Shot.pixel(X, Y) | 0xFF000000u) == Face;
    };
    // Per column, the rows in a stretch so far.
    std::vector<int> stretch(static_cast<size_t>(area.width()), 0);
    QRect tallest;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::vector<int> next(stretch.size(), 0);
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!face(x, y) || face(x - 1, y))
                continue;
            int end = x;
            while (face(end, y))
                ++end;
            const size_t i = static_cast<size_t>(x - area.left());
            if (end - x == Width)
                next[i] = stretch[i] + 1;
            if (next[i] > tallest.height())
                tallest = QRect(x, y + 1 - next[i], Width, next[i]);
            x = end;
        }
        stretch = std::move(next);
    }
    return tallest;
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

TEST(OnWayland, TheWindowShowsWholeAsTheDesktopEntrysAppWithOnlyCloseAndAFixedSize)
{
    if (XSession::SkipRequested("e2e"))
        GTEST_SKIP() << "CURVATRIX_SKIP names e2e";
    ASSERT_EQ(WaylandSession::MissingTools(), "")
        << "missing; scripts/setup-deps.sh installs them, or CURVATRIX_SKIP=e2e skips these "
           "tests";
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
    const QRegularExpressionMatch view =
        QRegularExpression("top-level window 'Curvatrix' of ([^,]*),[^\\n]*\\n\\s*position: "
                           "\\((-?\\d+), (-?\\d+)\\) -> \\((-?\\d+), (-?\\d+)\\)")
            .match(QString::fromStdString(scene));
    ASSERT_TRUE(output.hasMatch() && view.hasMatch()) << scene;
    EXPECT_EQ(view.captured(1).toStdString(), DesktopEntryId()) << "the window's app_id";
    const QRect screen = Rect(output, 1), window = Rect(view, 2);
    EXPECT_TRUE(screen.contains(window)) << "the window, decoration included, on the output";

    // The window's pixels: the drawing area shows whole, a solid block of its face.
    const QRect area = FormDescription().InClientArea("PaintBox1");
    const std::string saveAs = std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-weston.png";
    // Its whole height but for the labels at its top: a quarter to spare.
    auto block = [&](const QImage& Shot) {
        return TallestBlock(Shot, window, 0xFFC0C0C0u, area.width());
    };
    QImage shot;
    XSession::WaitUntil([&] {
        shot = wayland.Screenshot(saveAs);
        return !shot.isNull() && block(shot).height() >= area.height() * 3 / 4;
    });
    ASSERT_FALSE(shot.isNull()) << "no screenshot";
    const QRect shown = block(shot);
    ASSERT_GE(shown.height(), area.height() * 3 / 4)
        << "the drawing area is not shown whole (its block is " << shown.height()
        << " rows high); see " << saveAs;

    // The client area, where the drawing area's block puts it (the labels are at its top),
    // lies inside a thin frame, the program's caption bar above it; Qt draws no decoration
    // of its own around them. The window's pixels are device pixels at a ratio of 1.25
    // (QT_FONT_DPI=120), where the form's edges fall a pixel either way.
    const QSize clientSize(FormDescription().Root("ClientWidth"),
                           FormDescription().Root("ClientHeight"));
    const QRect client(shown.left() - area.left(), shown.bottom() - area.bottom(),
                       clientSize.width(), clientSize.height());
    const QMargins around(client.left() - window.left(), client.top() - window.top(),
                          window.right() - client.right(), window.bottom() - client.bottom());
    EXPECT_GT(around.left(), 0) << "a frame line; see " << saveAs;
    EXPECT_LE(std::abs(around.right() - around.left()), 1) << around.right() << "; see " << saveAs;
    EXPECT_LE(std::abs(around.bottom() - around.left()), 1)
        << around.bottom() << "; see " << saveAs;
    EXPECT_GT(around.top(), around.left() + 8) << "a caption bar above the client area";
    // The client area shows to its last column and row (a pixel in, as its edges round
    // either way): none of them has the frame's colour, the window's own inside the line.
    const QRgb frame = shot.pixel(window.right() - 1, client.center().y());
    const QRect edges = client.adjusted(1, 1, -1, -1);
    int frameInEdges = 0;
    for (int y = edges.top(); y <= edges.bottom(); ++y)
        frameInEdges += shot.pixel(edges.right(), y) == frame ? 1 : 0;
    for (int x = edges.left(); x <= edges.right(); ++x)
        frameInEdges += shot.pixel(x, edges.bottom()) == frame ? 1 : 0;
    EXPECT_EQ(frameInEdges, 0) << "the client area is cut short; see " << saveAs;
    const std::string log = wayland.ProgramOutput();
    EXPECT_EQ(log.find("get_toplevel_decoration"), std::string::npos)
        << "the compositor was asked to decorate the window";

    // The caption shows the title and one button at its right, Close; nothing else.
    const QRect caption(window.left() + around.left(), window.top() + around.left(),
                        window.width() - 2 * around.left(), around.top() - around.left());
    // Inside the caption's own edges.
    const QRect inside = caption.adjusted(3, 2, -3, -2);
    const std::vector<std::pair<int, int>> marks = Marks(shot, inside, caption.height() / 2);
    std::string seen;
    for (const auto& [from, to] : marks)
        seen += " " + std::to_string(from - caption.left()) + ".." +
                std::to_string(to - caption.left());
    ASSERT_EQ(marks.size(), 2u) << "the title and Close, at columns" << seen << "; see " << saveAs;
    EXPECT_LT(marks.front().second, caption.right() - caption.height()) << "the title" << seen;
    const int button = marks.back().second + 1 - marks.back().first;
    EXPECT_GE(marks.back().second, inside.right() - caption.height() / 2) << "Close at the right";
    EXPECT_LE(button, caption.height()) << "one button, " << button << " pixels wide" << seen;

    // Fixed size: the same least and greatest size, the whole window's with its caption, so
    // the compositor neither resizes nor maximises it.
    const QSize least = LastRequest(log, "xdg_toplevel@\\d+\\.set_min_size");
    const QSize greatest = LastRequest(log, "xdg_toplevel@\\d+\\.set_max_size");
    EXPECT_FALSE(least.isEmpty());
    EXPECT_EQ(least, greatest);
    EXPECT_EQ(least, window.size()) << "the whole window";
    const QSize measured = clientSize.grownBy(around);
    EXPECT_LE(std::abs(least.width() - measured.width()), 1) << "the client area's";
    EXPECT_LE(std::abs(least.height() - measured.height()), 1) << "the client area's";
}

} // namespace

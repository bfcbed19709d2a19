// The real program natively on Wayland, under a headless weston: it starts with Qt's
// Wayland platform, the compositor shows its window whole and knows it by the desktop
// entry's id, and the window asks for a fixed size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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

// The most rows, one below the other, in which a run of exactly Width pixels of the
// colour Face starts at the same column of Area in Shot: a solid block Width wide.
int TallestBlock(const QImage& Shot, const QRect& Area, QRgb Face, int Width)
{
    const QRect area = Area.intersected(Shot.rect());
    auto face = [&](int X, int Y) {
        return area.contains(X, Y) && (Shot.pixel(X, Y) | 0xFF000000u) == Face;
    };
    // Per column, the rows in a stretch so far.
    std::vector<int> stretch(static_cast<size_t>(area.width()), 0);
    int tallest = 0;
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
            tallest = std::max(tallest, next[i]);
            x = end;
        }
        stretch = std::move(next);
    }
    return tallest;
}

TEST(OnWayland, TheWindowShowsWholeAsTheDesktopEntrysAppWithAFixedSize)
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
    auto shown = [&](const QImage& Shot) {
        return TallestBlock(Shot, window, 0xFFC0C0C0u, area.width()) >= area.height() * 3 / 4;
    };
    QImage shot;
    XSession::WaitUntil([&] {
        shot = wayland.Screenshot(saveAs);
        return !shot.isNull() && shown(shot);
    });
    ASSERT_FALSE(shot.isNull()) << "no screenshot";
    EXPECT_TRUE(shown(shot)) << "the drawing area is not shown whole (its block is "
                             << TallestBlock(shot, window, 0xFFC0C0C0u, area.width())
                             << " rows high); see " << saveAs;

    // Fixed size: the same least and greatest size, the window's own, so the compositor
    // neither resizes nor maximises it. Qt's own decoration (bradient, in Qt 6.4) draws
    // its minimise and maximise buttons whatever the window's flags say.
    const std::string log = wayland.ProgramOutput();
    const QSize least = LastRequest(log, "xdg_toplevel@\\d+\\.set_min_size");
    const QSize greatest = LastRequest(log, "xdg_toplevel@\\d+\\.set_max_size");
    EXPECT_FALSE(least.isEmpty());
    EXPECT_EQ(least, greatest);
    EXPECT_EQ(least,
              QSize(FormDescription().Root("ClientWidth"), FormDescription().Root("ClientHeight")));
}

} // namespace

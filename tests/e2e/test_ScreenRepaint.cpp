// The real program at 125 % (Qt's scale factor 1.25, so 5 device pixels to 4 pixels)
// under openbox, driven by the real mouse and keyboard while its showcase moves: what the
// X server shows of the drawing area equals the drawing area repainted whole (Redraw),
// device pixel for device pixel, and holds only the picture's colours; a marker drawn
// straight onto the area shows at once; the moving pictures and the ball leave nothing
// behind in their strip. Places come from the form description, read by the program's
// own reader, and the window's place on the screen from the X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>

#include "XSession.h"
#include "platform/FormReader.h"

#ifndef CURVATRIX_PROGRAM
#error "CURVATRIX_PROGRAM must name the program under test"
#endif

namespace {

const std::string OutputDir = CURVATRIX_OUTPUT_DIR;
constexpr double Ratio = 1.25;

// Every object's bounds in the window's client area, by name, as the form description
// records them (at the design resolution, which the run keeps).
std::map<std::string, QRect> DesignBounds()
{
    std::ifstream file(CURVATRIX_SOURCE_DIR "/app/Main.dfm");
    std::stringstream text;
    text << file.rdbuf();
    const TFormObject root = ParseFormDescription(text.str(), "Main.dfm");
    std::map<std::string, QRect> out;
    std::function<void(const TFormObject&, QPoint)> walk = [&](const TFormObject& O, QPoint At) {
        std::map<std::string, int> v;
        for (const auto& p : O.Properties)
            if (p.Path.size() == 1 && p.Value.ValueKind == TPropValue::Kind::Integer)
                v[p.Path[0]] = static_cast<int>(p.Value.Int);
        // The window records the size of its client area.
        const QRect r =
            &O == &root ? QRect(0, 0, v["ClientWidth"], v["ClientHeight"])
                        : QRect(At + QPoint(v["Left"], v["Top"]), QSize(v["Width"], v["Height"]));
        out[O.Name] = r;
        for (const TFormObject& child : O.Children)
            walk(child, r.topLeft());
    };
    walk(root, QPoint(0, 0));
    return out;
}

bool Reddish(QRgb C)
{
    return qRed(C) >= 150 && qGreen(C) < 90 && qBlue(C) < 90;
}

class ScreenRepaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CURVATRIX_REQUIRE_X_SESSION(X);
        ASSERT_EQ(X.StartWindowManager(), "");
        Started = std::chrono::steady_clock::now();
        Window = X.StartProgram(CURVATRIX_PROGRAM, 120, {{"QT_SCALE_FACTOR", "1.25"}});
        ASSERT_FALSE(Window.empty()) << "no painted window; the program printed:\n"
                                     << X.ProgramOutput();
        // The client area's place on the screen, inside openbox's frame.
        const std::string info = X.Run("xwininfo -id " + Window);
        auto value = [&](const std::string& Key) {
            const size_t at = info.find(Key);
            return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + Key.size());
        };
        Origin = QPoint(value("Absolute upper-left X:"), value("Absolute upper-left Y:"));
        ASSERT_EQ(value("Width:"), std::lround(Bounds.at("Form1").width() * Ratio))
            << "the window is not at 125 %";
    }

    // The screen's device pixels that lie wholly inside a rectangle of the client area.
    QRect Inside(const QRect& R) const
    {
        return QRect(QPoint(Origin.x() + int(std::ceil(R.left() * Ratio)),
                            Origin.y() + int(std::ceil(R.top() * Ratio))),
                     QPoint(Origin.x() + int(std::floor((R.right() + 1) * Ratio)) - 1,
                            Origin.y() + int(std::floor((R.bottom() + 1) * Ratio)) - 1));
    }
    // The screen position of a point of the drawing area.
    QPoint InArea(QPoint P) const
    {
        const QPoint at = Bounds.at("PaintBox1").topLeft() + P;
        return Origin + QPoint(int(std::lround((at.x() + 0.5) * Ratio)),
                               int(std::lround((at.y() + 0.5) * Ratio)));
    }
    QPoint Centre(const std::string& Control) const { return Inside(Bounds.at(Control)).center(); }
    static std::string Move(QPoint P)
    {
        return " mousemove " + std::to_string(P.x()) + " " + std::to_string(P.y());
    }
    void Click(const std::string& Control)
    {
        X.Run("xdotool" + Move(Centre(Control)) + " click 1");
    }

    // Where point K of Count lies: a zigzag over the whole drawing area.
    QPoint Zigzag(int K, int Count) const
    {
        const QSize box = Bounds.at("PaintBox1").size();
        return QPoint(box.width() * (K + 1) / (Count + 1),
                      box.height() * (K % 2 ? 3 : 1) / 4 + (K % 3) * box.height() / 12);
    }

    // The screen once Area has stayed the same over two screenshots in a row.
    QImage Settled(const QRect& Area, const std::string& SaveAs)
    {
        QImage last;
        return X.WaitForScreen(
            [&](const QImage& Shot) {
                const QImage now = Shot.copy(Area);
                const bool same = !last.isNull() && now == last;
                last = now;
                return same;
            },
            SaveAs);
    }

    std::string Shot(const std::string& What) const
    {
        return OutputDir + "/e2e-repaint-" + What + ".png";
    }

    const std::map<std::string, QRect> Bounds = DesignBounds();
    XSession X{"1280x1024x24"}; // room for the window and its frame at 125 %
    std::string Window;
    QPoint Origin;
    std::chrono::steady_clock::time_point Started;
};

TEST_F(ScreenRepaint, TheDrawingAreaEqualsItsRepaintAndTheShowcaseLeavesNoTrails)
{
    // Every point by the real mouse, in one go.
    std::string places = "xdotool";
    for (int k = 0; k < 30; ++k)
        places += Move(InArea(Zigzag(k, 30))) + " click 1";
    X.Run(places);

    // The markers alone and both again, a drag across the area, the smoothness down and
    // up by its keys.
    Click("spdBtnCtrlLine");
    Click("spdBtnCtrlLine");
    Click("spdBtnDrag");
    const QSize box = Bounds.at("PaintBox1").size();
    std::string drag = "xdotool" + Move(InArea(Zigzag(15, 30))) + " mousedown 1";
    for (int step = 0; step <= 40; ++step)
        drag += " sleep 0.01" +
                Move(InArea(QPoint(box.width() * step / 40, box.height() * (step % 10) / 10)));
    X.Run(drag + " mouseup 1");
    Click("spdBtnDrag");
    X.Key("Home", Window);
    X.Key("End", Window);

    // Cleared, and the first points again: each drawn straight onto the area, with no
    // repaint of it, shows its marker at once.
    Click("spdBtnClear");
    Click("spdBtnStart");
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("point " + std::to_string(k + 1) + " after Clear");
        const QPoint at = InArea(Zigzag(k * 7, 30));
        X.Run("xdotool" + Move(at) + " click 1");
        const QRect around(at - QPoint(6, 6), QSize(13, 13));
        auto marked = [&](const QImage& S) {
            for (int y = around.top(); y <= around.bottom(); ++y)
                for (int x = around.left(); x <= around.right(); ++x)
                    if (S.pixel(x, y) == qRgb(255, 0, 0))
                        return true;
            return false;
        };
        EXPECT_TRUE(marked(X.WaitForScreen(marked, Shot("point"))))
            << "no marker on the screen, " << Shot("point");
    }

    // What the screen shows against the drawing area repainted whole and drawn again: by
    // Ctrl.Line twice, which takes the polygon away (a change to wait for) and draws it
    // back, each time clearing the whole area first.
    const QRect area = Inside(Bounds.at("PaintBox1")).adjusted(1, 1, -1, -1);
    const QImage shown = Settled(area, Shot("shown")).copy(area);
    ASSERT_FALSE(shown.isNull());
    Click("spdBtnCtrlLine");
    ASSERT_FALSE(
        X.WaitForScreen([&](const QImage& S) { return S.copy(area) != shown; }, Shot("no-polygon"))
            .isNull());
    Click("spdBtnCtrlLine");
    const QImage again =
        X.WaitForScreen([&](const QImage& S) { return S.copy(area) == shown; }, Shot("redrawn"));
    int differ = 0;
    const QImage redrawn = again.copy(area);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differ += shown.pixel(x, y) != redrawn.pixel(x, y);
    EXPECT_EQ(differ, 0) << "device pixels of the drawing area differ from its repaint; "
                         << Shot("shown") << " against " << Shot("redrawn");

    // Only the picture's colours outside the labels.
    // The count starts after its caption at run time; room for two digits.
    const QRect labels =
        Inside(Bounds.at("Label1").united(Bounds.at("lblNumOfPnts"))).adjusted(-2, -2, 30, 2);
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb c = shown.pixel(x, y) | 0xFF000000u;
            if (labels.contains(area.topLeft() + QPoint(x, y)))
                continue;
            wrong += c != qRgb(192, 192, 192) && c != qRgb(255, 255, 0) && c != qRgb(0, 0, 128) &&
                     c != qRgb(255, 0, 0);
        }
    EXPECT_EQ(wrong, 0) << "blended colours in the drawing area, " << Shot("shown");

    // The showcase has run for ten seconds at least: what its pictures and the ball leave
    // behind in their strip stays where it is, while they move on. A red device pixel is
    // left behind when it is red in every one of a series of screenshots over four
    // seconds, each taken once the strip has changed since the last: nothing that moves
    // covers one pixel all that time, and a screenshot taken while the program paints, or
    // one that could not be taken, counts for nothing.
    const auto elapsed = std::chrono::steady_clock::now() - Started;
    std::this_thread::sleep_for(
        std::max(std::chrono::steady_clock::duration::zero(), std::chrono::seconds(10) - elapsed));
    const QRect strip = Inside(Bounds.at("Panel2")).adjusted(2, 2, -2, -2);
    // 1 where every screenshot so far showed red.
    QImage left(strip.size(), QImage::Format_Grayscale8);
    left.fill(1);
    QImage last;
    int shots = 0;
    const auto first = std::chrono::steady_clock::now();
    while (shots < 8 || std::chrono::steady_clock::now() - first < std::chrono::seconds(4)) {
        const QImage shot = X.WaitForScreen([&](const QImage& S) { return S.copy(strip) != last; },
                                            Shot(shots == 0 ? "showcase" : "showcase-last"))
                                .copy(strip);
        ASSERT_FALSE(shot.isNull()) << "no screenshot of the strip";
        ASSERT_NE(shot, last) << "the showcase stands still, " << Shot("showcase-last");
        for (int y = 0; y < left.height(); ++y)
            for (int x = 0; x < left.width(); ++x)
                if (!Reddish(shot.pixel(x, y)))
                    left.scanLine(y)[x] = 0;
        last = shot;
        ++shots;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    QRect where;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            if (left.constScanLine(y)[x] != 0)
                where |= QRect(x, y, 1, 1);
    EXPECT_TRUE(where.isEmpty()) << "red left behind in the strip over " << shots
                                 << " screenshots, within " << where.width() << " x "
                                 << where.height() << " device pixels at (" << where.left() << ", "
                                 << where.top() << "), " << Shot("showcase") << " and "
                                 << Shot("showcase-last");
}

} // namespace

// The real program at the screen resolutions users have: its labels whole and apart, the
// markers as small rings, the keyboard on the smoothness and the window on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "../support/FormDescription.h"
#include "XSession.h"

#ifndef CURVATRIX_PROGRAM
#error "CURVATRIX_PROGRAM must name the program under test"
#endif

namespace {

const std::string OutputDir = CURVATRIX_OUTPUT_DIR;

int Scaled(int Design, int Dpi)
{
    return (Design * Dpi + 60) / 120;
}

bool Ink(QRgb C)
{
    return qRed(C) < 110 && qGreen(C) < 110 && qBlue(C) < 110;
}

// The columns of Area that hold ink.
std::vector<int> InkColumns(const QImage& Shot, const QRect& Area)
{
    std::vector<int> out;
    for (int x = Area.left(); x <= Area.right(); ++x) {
        for (int y = Area.top(); y <= Area.bottom(); ++y) {
            if (Ink(Shot.pixel(x, y))) {
                out.push_back(x);
                break;
            }
        }
    }
    return out;
}

class Desktop : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        CURVATRIX_REQUIRE_X_SESSION(X);
        Dpi = GetParam();
        Window = X.StartProgram(CURVATRIX_PROGRAM, Dpi);
        ASSERT_FALSE(Window.empty()) << "no painted window; the program printed:\n"
                                     << X.ProgramOutput();
        Origin = X.Position(Window);
    }
    std::string Shot(const std::string& What) const
    {
        return OutputDir + "/e2e-" + What + "-" + std::to_string(Dpi) + "dpi.png";
    }
    // A rectangle of the window's client area given in design pixels, on the screen.
    QRect OnScreen(const QRect& Design) const
    {
        return QRect(Origin.first + Scaled(Design.left(), Dpi),
                     Origin.second + Scaled(Design.top(), Dpi), Scaled(Design.width(), Dpi),
                     Scaled(Design.height(), Dpi));
    }
    QRect OnScreen(const std::string& Name) const { return OnScreen(Form.InClientArea(Name)); }
    // The band of the drawing area's labels: their row, across the left half of the area.
    QRect CountBand() const
    {
        const QRect area = Form.InClientArea("PaintBox1"), caption = Form.InClientArea("Label1");
        return OnScreen(QRect(area.left(), caption.top(), area.width() / 2, caption.height()));
    }
    // The toolbar's label row, from the middle of the Drag button on.
    QRect ToolbarLabelBand() const
    {
        const QRect drag = Form.InClientArea("spdBtnDrag"), label = Form.InClientArea("Label2");
        return OnScreen(QRect(drag.center().x(), label.top(), label.right() - drag.center().x(),
                              label.height()));
    }

    const FormDescription Form;
    XSession X;
    int Dpi = 120;
    std::string Window;
    std::pair<int, int> Origin;
};

TEST_P(Desktop, TheCountFollowsItsCaptionWithoutPrintingOverIt)
{
    const QImage zero = X.Screenshot(Shot("count-0"));
    ASSERT_FALSE(zero.isNull());
    const QRect band = CountBand();
    X.Click(Origin.first + Scaled(300, Dpi), Origin.second + Scaled(300, Dpi));
    const QImage one = X.WaitForScreen(
        [&](const QImage& Shot) { return Shot.copy(band) != zero.copy(band); }, Shot("count-1"));
    ASSERT_FALSE(one.isNull());

    // The count's pixels are those that changed from "0" to "1"; the caption's ink is
    // all that stayed. The count lies wholly right of the caption, apart from it.
    int captionEnd = -1, countStart = -1, countEnd = -1;
    for (int x = band.left(); x <= band.right(); ++x) {
        for (int y = band.top(); y <= band.bottom(); ++y) {
            const QRgb a = zero.pixel(x, y), b = one.pixel(x, y);
            if ((a | 0xFF000000u) != (b | 0xFF000000u)) {
                if (countStart < 0)
                    countStart = x;
                countEnd = x;
            } else if (Ink(a)) {
                captionEnd = std::max(captionEnd, x);
            }
        }
    }
    ASSERT_GT(countStart, 0) << "the count changed";
    ASSERT_GT(captionEnd, 0) << "the caption shows";
    EXPECT_GT(countStart, captionEnd + 1) << "the count starts after the caption's last ink";
    EXPECT_LT(countEnd - countStart, Scaled(12, Dpi)) << "one digit changed";
    // The whole caption: its ink spans "Number of control points:" (about 156 design
    // pixels at 120 dpi).
    const std::vector<int> ink =
        InkColumns(zero, QRect(band.left(), band.top(), countStart - band.left(), band.height()));
    ASSERT_FALSE(ink.empty());
    EXPECT_GT(ink.back() - ink.front(), Scaled(140, Dpi));
}

TEST_P(Desktop, SmoothnessEndsBeforeItsScrollBar)
{
    const QImage shot = X.Screenshot(Shot("toolbar"));
    ASSERT_FALSE(shot.isNull());
    const QRect band = ToolbarLabelBand();
    const int bar = OnScreen("ScrollBar1").left();
    const std::vector<int> ink =
        InkColumns(shot, QRect(band.left(), band.top(), bar - band.left(), band.height()));
    ASSERT_FALSE(ink.empty());
    EXPECT_LT(ink.back(), bar - 1) << "the colon ends clear of the bar";
    EXPECT_GT(ink.back() - ink.front(), Scaled(70, Dpi)) << "the whole of \"Smoothness:\"";
}

TEST_P(Desktop, AMarkerIsARingOfEightPixels)
{
    // The X server hands the clicks to the program in order: one wait, for the marker.
    const QPoint ctrlLine = OnScreen("spdBtnCtrlLine").center();
    X.Click(ctrlLine.x(), ctrlLine.y()); // Ctrl.Line up
    const int x = Origin.first + Scaled(200, Dpi), y = Origin.second + Scaled(250, Dpi);
    X.Click(x, y);
    X.MoveTo(x + 100, y + 100);
    const QImage shot = X.WaitForScreen(
        [&](const QImage& Shot) { return (Shot.pixel(x - 1, y - 2) | 0xFF000000u) == 0xFFFF0000u; },
        Shot("marker"));
    ASSERT_FALSE(shot.isNull());
    const char* rows[] = {"......", "..##..", ".#oo#.", ".#oo#.", "..##..", "......"};
    const QRgb face = shot.pixel(x + 5, y + 5) | 0xFF000000u;
    for (int dy = 0; dy < 6; ++dy) {
        for (int dx = 0; dx < 6; ++dx) {
            SCOPED_TRACE(std::to_string(dx - 3) + ", " + std::to_string(dy - 3));
            const QRgb c = shot.pixel(x - 3 + dx, y - 3 + dy) | 0xFF000000u;
            if (rows[dy][dx] == '#')
                EXPECT_EQ(c, 0xFFFF0000u);
            else
                EXPECT_EQ(c, face) << "the area's colour, inside and around the ring";
        }
    }
}

TEST_P(Desktop, TheKeyboardMovesTheSmoothness)
{
    // Label3, empty at start, up to EXIT.
    const QRect label3 = Form.InClientArea("Label3");
    const QRect value =
        OnScreen(QRect(label3.left(), label3.top(),
                       Form.InClientArea("spdBtnExit").left() - label3.left(), label3.height()));
    auto inkWidth = [&](const QImage& Shot) {
        const std::vector<int> ink = InkColumns(Shot, value);
        return ink.empty() ? 0 : ink.back() - ink.front() + 1;
    };
    // Each key's value shows once the value's ink changes width.
    int width = inkWidth(X.Screenshot(Shot("keys-start")));
    EXPECT_EQ(width, 0);
    auto afterKey = [&](const char* Key, const char* Name) {
        X.Key(Key, Window);
        const int before = width;
        width = inkWidth(X.WaitForScreen(
            [&](const QImage& Shot) { return inkWidth(Shot) != before; }, Shot(Name)));
        return width;
    };
    const int eleven = afterKey("Right", "keys-right"); // 11
    const int max = afterKey("End", "keys-end");        // 300
    const int min = afterKey("Home", "keys-home");      // 2
    EXPECT_GT(eleven, 0) << "the arrow key moved the bar";
    EXPECT_GT(max, eleven) << "End: three digits";
    EXPECT_GT(min, 0);
    EXPECT_LT(min, eleven) << "Home: one digit";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, Desktop, ::testing::Values(96, 120),
                         [](const auto& Info) { return std::to_string(Info.param) + "dpi"; });

TEST(DesktopPlacement, AWindowTooLargeForItsPlaceMovesOntoTheScreen)
{
    // At 144 dpi the window is 1.2 times its design size: at its recorded place it would
    // leave the 1024 x 768 screen.
    const FormDescription form;
    const int w = Scaled(form.Root("ClientWidth"), 144), h = Scaled(form.Root("ClientHeight"), 144);
    XSession x;
    CURVATRIX_REQUIRE_X_SESSION(x);
    const std::string window = x.StartProgram(CURVATRIX_PROGRAM, 144);
    ASSERT_FALSE(window.empty());
    std::string geometry;
    XSession::WaitUntil([&] {
        geometry = x.Run("xdotool getwindowgeometry --shell " + window);
        return geometry.find("X=" + std::to_string(1024 - w) + "\n") != std::string::npos;
    });
    auto value = [&](const std::string& Key) {
        const size_t at = geometry.find(Key + "=");
        return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + Key.size() + 1);
    };
    EXPECT_EQ(value("WIDTH"), w);
    EXPECT_EQ(value("HEIGHT"), h);
    EXPECT_EQ(value("X"), 1024 - w);
    EXPECT_EQ(value("Y"), 768 - h);
}

TEST(DesktopPlacement, AWindowThatFitsKeepsItsPlace)
{
    XSession x;
    CURVATRIX_REQUIRE_X_SESSION(x);
    const std::string window = x.StartProgram(CURVATRIX_PROGRAM, 120);
    ASSERT_FALSE(window.empty());
    const FormDescription form;
    EXPECT_EQ(x.Position(window), std::make_pair(form.Root("Left"), form.Root("Top")));
}

} // namespace

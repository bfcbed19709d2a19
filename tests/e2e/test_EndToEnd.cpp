// The real program in a real X session: placing points with the mouse and reading the
// pixels back from a screenshot. Places come from the form description, read by the
// program's own reader, and the window's place on the screen from the X server.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "../support/FormDescription.h"
#include "XSession.h"
#include "bezmath/BezMath.h"

#ifndef CURVATRIX_PROGRAM
#error "CURVATRIX_PROGRAM must name the program under test"
#endif

namespace {

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CURVATRIX_REQUIRE_X_SESSION(X);
        Window = X.StartProgram(CURVATRIX_PROGRAM);
        ASSERT_FALSE(Window.empty()) << "no painted window; the program printed:\n"
                                     << X.ProgramOutput();
        const auto [x, y] = X.Position(Window);
        Origin = QPoint(x, y);
        Area = OnScreen("PaintBox1").topLeft();
    }
    // Where the object Name lies on the screen.
    QRect OnScreen(const std::string& Name) const
    {
        return Form.InClientArea(Name).translated(Origin);
    }
    // The X server hands the clicks to the program in order: a test waits once, for
    // what the last of them shows.
    void Place(int X_, int Y_) { X.Click(Area.x() + X_, Area.y() + Y_); }
    // Waits until the marker of a placed point shows (its top pixel).
    QImage WaitForMarker(int X_, int Y_, const std::string& Name)
    {
        return X.WaitForScreen(
            [&](const QImage& Shot) { return Pixel(Shot, X_, Y_ - 2) == 0xFFFF0000u; },
            std::string(CURVATRIX_OUTPUT_DIR) + "/" + Name);
    }
    QRgb Pixel(const QImage& Shot, int X_, int Y_) const
    {
        return Shot.pixel(Area.x() + X_, Area.y() + Y_) | 0xFF000000u;
    }

    XSession X;
    const FormDescription Form;
    std::string Window;
    QPoint Origin; // of the window's client area
    QPoint Area;   // of the drawing area
};

TEST_F(EndToEnd, ThreePointsShowMarkersPolygonAndCurve)
{
    const int px[3] = {100, 300, 500}, py[3] = {330, 60, 330};
    for (int i = 0; i < 3; ++i)
        Place(px[i], py[i]);
    const QImage shot = WaitForMarker(px[2], py[2], "e2e-three-points.png");
    ASSERT_FALSE(shot.isNull());

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Pixel(shot, px[i], py[i] - 2), 0xFFFF0000u) << "marker top";
        EXPECT_EQ(Pixel(shot, px[i] - 2, py[i]), 0xFFFF0000u) << "marker left";
    }
    EXPECT_EQ(Pixel(shot, 200, 195), 0xFFFFFF00u) << "polygon line 0 to 1";
    EXPECT_EQ(Pixel(shot, 400, 195), 0xFFFFFF00u) << "polygon line 1 to 2";

    // Every curve segment starts on its curve point's pixel.
    TRealPoint ctrl[3], curve[10];
    for (int i = 0; i < 3; ++i) {
        ctrl[i].X = RNUMBER(static_cast<long double>(px[i]));
        ctrl[i].Y = RNUMBER(static_cast<long double>(py[i]));
    }
    ASSERT_TRUE(BezierCurve(ctrl, 3, 10, curve));
    for (int j = 1; j < 9; ++j) {
        SCOPED_TRACE(j);
        const int x = static_cast<int>(truncl(static_cast<long double>(curve[j].X)));
        const int y = static_cast<int>(truncl(static_cast<long double>(curve[j].Y)));
        EXPECT_EQ(Pixel(shot, x, y), 0xFF000080u);
    }
}

TEST_F(EndToEnd, TheThirtyFirstPointBringsUpTheWarningAndExitEndsTheProgram)
{
    for (int i = 0; i < 30; ++i)
        Place(20 + i * 18, 100 + (i % 3) * 60);
    WaitForMarker(20 + 29 * 18, 100 + (29 % 3) * 60, "e2e-thirty-points.png");
    ASSERT_FALSE(X.WindowShown("^Warning$")) << "no warning before the limit";
    Place(300, 380);
    const std::string warning = X.WaitForWindow("^Warning$");
    ASSERT_FALSE(warning.empty()) << "the warning did not appear";
    X.Screenshot(std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-warning.png");
    X.Key("Return", warning);
    EXPECT_TRUE(XSession::WaitUntil([&] { return !X.WindowShown("^Warning$"); }))
        << "Return closes the warning";

    const QPoint exit = OnScreen("spdBtnExit").center();
    X.Click(exit.x(), exit.y());
    EXPECT_EQ(X.WaitForExit(5000), std::optional<int>(0));
}

// The rectangles of the window that differ between two screenshots, as one bounding
// rectangle per area.
QRect Changed(const QImage& A, const QImage& B, QRect Area)
{
    QRect out;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if ((A.pixel(x, y) | 0xFF000000u) != (B.pixel(x, y) | 0xFF000000u))
                out |= QRect(x, y, 1, 1);
    return out;
}

TEST_F(EndToEnd, TheShowcaseMovesByItselfAndOnlyThere)
{
    const QRect toolbar = OnScreen("Panel1"), strip = OnScreen("Panel2"),
                right = OnScreen("Panel3"), drawing = OnScreen("Panel4"),
                label = OnScreen("Rotateable3DLabel1");
    const QImage a = X.Screenshot(std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-showcase-1.png");
    ASSERT_FALSE(a.isNull());
    // Until the label has turned and the strip has moved far enough; then nothing else
    // may have changed in between.
    const QImage b = X.WaitForScreen(
        [&](const QImage& Shot) {
            return !Changed(a, Shot, right).isEmpty() && Changed(a, Shot, strip).width() > 200;
        },
        std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-showcase-2.png");
    ASSERT_FALSE(b.isNull());

    EXPECT_TRUE(Changed(a, b, toolbar).isEmpty()) << "toolbar";
    EXPECT_TRUE(Changed(a, b, drawing).isEmpty()) << "drawing area";
    const QRect turned = Changed(a, b, right);
    EXPECT_FALSE(turned.isEmpty()) << "the label turns";
    EXPECT_TRUE(label.contains(turned))
        << "only the turning label's square changes in the right column";
    EXPECT_GT(Changed(a, b, strip).width(), 200)
        << "ball, pictures and marquee move across the strip";
}

TEST_F(EndToEnd, PausingOverTheTurningLabelShowsItsHint)
{
    auto windows = [&] { return X.Run("xwininfo -root -children | grep -c '^ *0x'"); };
    const std::string before = windows();
    const QPoint label = OnScreen("Rotateable3DLabel1").center();
    X.MoveTo(label.x(), label.y());
    X.MoveTo(label.x() + 1, label.y());
    std::string after = before;
    XSession::WaitUntil([&] {
        after = windows();
        return after != before;
    });
    EXPECT_GT(std::atoi(after.c_str()), std::atoi(before.c_str())) << "a hint window appeared";
}

TEST_F(EndToEnd, TheShowcaseGoesOnWhileTheWarningIsOpen)
{
    for (int i = 0; i < 31; ++i)
        Place(20 + i * 18, 100 + (i % 3) * 60);
    ASSERT_FALSE(X.WaitForWindow("^Warning$").empty());
    const QRect label = OnScreen("Rotateable3DLabel1");
    const QImage a = X.Screenshot(std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-modal-1.png");
    const QImage b =
        X.WaitForScreen([&](const QImage& Shot) { return !Changed(a, Shot, label).isEmpty(); },
                        std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-modal-2.png");
    EXPECT_FALSE(Changed(a, b, label).isEmpty()) << "the label still turns";
}

struct DisplayCase
{
    const char* Name;
    QStringList Arguments; // %1 is the display
};

void PrintTo(const DisplayCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

class DisplayOption : public ::testing::TestWithParam<DisplayCase>
{};

// Without DISPLAY, the display named on the command line as Qt takes it shows the window.
TEST_P(DisplayOption, NamesTheDisplayTheWindowShowsOn)
{
    XSession x;
    CURVATRIX_REQUIRE_X_SESSION(x);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("QT_FONT_DPI", "120");
    QStringList arguments;
    for (const QString& a : GetParam().Arguments)
        arguments << a.arg(QString::fromStdString(x.Display()));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(CURVATRIX_PROGRAM, arguments);
    const std::string window = x.WaitForWindow("^Curvatrix$");
    EXPECT_FALSE(window.empty()) << program.readAll().toStdString();
    XSession::Stop(program);
}

INSTANTIATE_TEST_SUITE_P(QtOptions, DisplayOption,
                         ::testing::Values(DisplayCase{"Display", {"-display", "%1"}},
                                           DisplayCase{"PlatformOption",
                                                       {"-platform", "xcb:display=%1"}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace

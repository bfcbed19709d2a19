// The real program under a window manager (openbox on the test's X server): the window
// and its warning are fixed-size dialogs, the window's frame lies on the screen at any
// scale, and the desktop can tell which entry the window belongs to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QRect>
#include <QRegularExpression>

#include "../support/FormDescription.h"
#include "XSession.h"

#include "../support/NamedRows.h"

#ifndef CURVATRIX_PROGRAM
#error "CURVATRIX_PROGRAM must name the program under test"
#endif

namespace {

using TestRows::PrintTo;

// The numbers xprop prints for a property, in order ("NAME(TYPE) = 1, 1, 20, 1").
std::vector<long> Numbers(const std::string& Line)
{
    std::vector<long> out;
    const size_t eq = Line.find('=');
    if (eq == std::string::npos)
        return out;
    const QRegularExpression number("(0x[0-9a-fA-F]+|-?[0-9]+)");
    auto it = number.globalMatch(QString::fromStdString(Line.substr(eq + 1)));
    while (it.hasNext())
        out.push_back(it.next().captured(1).toLong(nullptr, 0));
    return out;
}

::testing::AssertionResult Contains(const std::string& Text, const std::string& Part)
{
    if (Text.find(Part) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << Part << "\" in:\n" << Text;
}

// A window's client area on the screen, as the X server has it.
QRect ClientArea(XSession& X, const std::string& Window)
{
    const std::string info = X.Run("xwininfo -id " + Window);
    auto value = [&](const std::string& Key) {
        const size_t at = info.find(Key);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + Key.size());
    };
    return QRect(value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"),
                 value("Height:"));
}

// The window with its frame, from the frame extents the window manager sets on it.
QRect FrameOf(XSession& X, const std::string& Window)
{
    const std::vector<long> e = Numbers(X.Run("xprop -id " + Window + " _NET_FRAME_EXTENTS"));
    if (e.size() != 4)
        return QRect();
    return ClientArea(X, Window).adjusted(-e[0], -e[2], e[1], e[3]);
}

// What a window asks of the window manager and what the window manager offers it: a
// dialog of fixed size, with Close and no button or action that minimises, maximises or
// resizes it. openbox itself offers minimising and full screen to every normal window and
// dialog, whatever its hints say (and draws a maximise button that does nothing), so
// those two actions are not the window's to refuse there.
void ExpectAFixedSizeDialog(XSession& X, const std::string& Window)
{
    const QRect area = ClientArea(X, Window);
    const std::string hints = X.Run("xprop -id " + Window + " WM_NORMAL_HINTS");
    const std::string size =
        std::to_string(area.width()) + " by " + std::to_string(area.height()) + "\n";
    EXPECT_TRUE(Contains(hints, "minimum size: " + size));
    EXPECT_TRUE(Contains(hints, "maximum size: " + size));

    // Motif hints: flags, functions, decorations. Functions and decorations name what
    // the window offers (none of them "all").
    const std::vector<long> motif = Numbers(X.Run("xprop -id " + Window + " _MOTIF_WM_HINTS"));
    ASSERT_GE(motif.size(), 3u);
    const long functions = motif[1], decorations = motif[2];
    constexpr long All = 1, FunctionMinimise = 8, FunctionMaximise = 16, FunctionClose = 32;
    constexpr long DecorationMinimise = 32, DecorationMaximise = 64;
    EXPECT_EQ(functions & (All | FunctionMinimise | FunctionMaximise), 0) << functions;
    EXPECT_NE(functions & FunctionClose, 0) << functions;
    EXPECT_EQ(decorations & (All | DecorationMinimise | DecorationMaximise), 0) << decorations;

    const std::string actions = X.Run("xprop -id " + Window + " _NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_CLOSE"));
    for (const char* action :
         {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_FALSE(Contains(actions, action));
}

TEST(UnderAWindowManager, TheWindowAndItsWarningAreFixedSizeDialogsWithClose)
{
    XSession x;
    CURVATRIX_REQUIRE_X_SESSION(x);
    ASSERT_EQ(x.StartWindowManager(), "");
    const std::string window = x.StartProgram(CURVATRIX_PROGRAM);
    ASSERT_FALSE(window.empty()) << x.ProgramOutput();
    {
        SCOPED_TRACE("the window");
        ExpectAFixedSizeDialog(x, window);
    }

    // The 31st point brings up the warning: points along the middle of the drawing area.
    const QRect area =
        FormDescription().InClientArea("PaintBox1").translated(ClientArea(x, window).topLeft());
    ASSERT_FALSE(area.isEmpty());
    // One xdotool for all, with its pause of 100 ms after each click: without it, under
    // load, some clicks on the window that openbox has just mapped place no point.
    std::string clicks = "xdotool";
    for (int i = 0; i < 31; ++i)
        clicks += " mousemove " + std::to_string(area.left() + area.width() * (i + 1) / 32) + " " +
                  std::to_string(area.top() + area.height() / 2 + (i % 3 - 1) * area.height() / 4) +
                  " click 1";
    x.Run(clicks);
    // Under load a click can still be lost; every release past the 30th point brings the
    // warning as well, so one more click at a time until it is up.
    std::string warning;
    const auto warningUp = [&] {
        warning = x.Run("xdotool search --onlyvisible --name '^Warning$'");
        warning.erase(warning.find_last_not_of(" \n") + 1);
        return !warning.empty();
    };
    for (int extra = 0; extra <= 30 && !XSession::WaitUntil(warningUp, 2000); ++extra)
        x.Run("xdotool mousemove " + std::to_string(area.center().x()) + " " +
              std::to_string(area.center().y()) + " click 1");
    ASSERT_FALSE(warning.empty()) << "the warning did not appear";
    // Managed once the window manager has given it its frame.
    ASSERT_TRUE(XSession::WaitUntil([&] { return FrameOf(x, warning).isValid(); }));
    SCOPED_TRACE("the warning");
    ExpectAFixedSizeDialog(x, warning);
}

// The screen's part Rect once two screenshots in a row agree on it.
QImage Settled(XSession& X, const QRect& Rect)
{
    QImage last, now;
    XSession::WaitUntil([&] {
        now = X.Grab().copy(Rect);
        const bool same = !now.isNull() && now == last;
        last = now;
        return same;
    });
    return now;
}

TEST(UnderAWindowManager, TheSmoothnessBarShowsTheFocusItHasFromTheStart)
{
    XSession x;
    CURVATRIX_REQUIRE_X_SESSION(x);
    ASSERT_EQ(x.StartWindowManager(), "");
    const std::string window = x.StartProgram(CURVATRIX_PROGRAM);
    ASSERT_FALSE(window.empty()) << x.ProgramOutput();
    const QRect client = ClientArea(x, window);
    const QRect bar = FormDescription().InClientArea("ScrollBar1").translated(client.topLeft());
    ASSERT_FALSE(bar.isEmpty());
    const std::string shots = std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-openbox-bar-";
    const QImage focused = Settled(x, bar);
    x.Screenshot(shots + "focused.png");
    // Tab takes the focus to the drawing area; the bar shows it gone, and back again.
    x.Run("xdotool key Tab");
    QImage unfocused;
    EXPECT_TRUE(XSession::WaitUntil([&] {
        unfocused = Settled(x, bar);
        return unfocused != focused;
    })) << "the bar looks the same with and without the focus";
    x.Screenshot(shots + "unfocused.png");
    x.Run("xdotool key Tab");
    EXPECT_TRUE(XSession::WaitUntil([&] { return Settled(x, bar) == focused; }));
}

TEST(UnderAWindowManager, TheToolbarLooksTheSameUnderADarkDesktopTheme)
{
    XSession x;
    CURVATRIX_REQUIRE_X_SESSION(x);
    ASSERT_EQ(x.StartWindowManager(), "");
    ASSERT_EQ(x.Run("dpkg-query -W -f='${Status}' qt6-gtk-platformtheme"), "install ok installed")
        << "Qt's GTK platform theme is missing (Debian package qt6-gtk-platformtheme; "
           "scripts/setup-deps.sh installs it)";
    const QRect toolbar = FormDescription().InClientArea("Panel1");
    const auto shown = [&](const std::vector<std::pair<std::string, std::string>>& Theme,
                           const std::string& Shot) {
        const std::string window = x.StartProgram(CURVATRIX_PROGRAM, 120, Theme);
        EXPECT_FALSE(window.empty()) << x.ProgramOutput();
        const QImage seen = Settled(x, toolbar.translated(ClientArea(x, window).topLeft()));
        x.Screenshot(std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-openbox-" + Shot + ".png");
        x.StopProgram();
        return seen;
    };
    // GTK's dark Adwaita through Qt's GTK platform theme (Debian package
    // qt6-gtk-platformtheme), against no platform theme at all.
    const QImage dark =
        shown({{"QT_QPA_PLATFORMTHEME", "gtk3"}, {"GTK_THEME", "Adwaita:dark"}}, "dark-theme");
    const QImage plain = shown({{"QT_QPA_PLATFORMTHEME", ""}}, "no-theme");
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(dark, plain) << "see " CURVATRIX_OUTPUT_DIR "/e2e-openbox-{dark,no}-theme.png";
}

// -reverse lays Qt's widgets out right to left; the window is a fixed design and stays as
// it is, so the bar's right arrow raises the smoothness as the Right key does.
TEST(UnderAWindowManager, TheWindowStaysLeftToRightUnderReverse)
{
    XSession x;
    CURVATRIX_REQUIRE_X_SESSION(x);
    ASSERT_EQ(x.StartWindowManager(), "");
    const FormDescription form;
    const QRect toolbar = form.InClientArea("Panel1");
    const QRect bar = form.InClientArea("ScrollBar1");
    const auto shown = [&](const QStringList& Arguments, const std::string& Shot) {
        const std::string window = x.StartProgram(CURVATRIX_PROGRAM, 120, {}, Arguments);
        EXPECT_FALSE(window.empty()) << x.ProgramOutput();
        const QPoint client = ClientArea(x, window).topLeft();
        const QRect part = toolbar.translated(client);
        // The right arrow twice, the Right key once; each changes the number shown.
        const QPoint arrow = client + QPoint(bar.right() - 3, bar.center().y());
        QImage seen = Settled(x, part);
        for (const std::string& step : {"mousemove " + std::to_string(arrow.x()) + " " +
                                            std::to_string(arrow.y()) + " click 1",
                                        std::string("click 1"), std::string("key Right")}) {
            const QImage before = seen;
            x.Run("xdotool " + step);
            EXPECT_TRUE(XSession::WaitUntil([&] { return x.Grab().copy(part) != before; })) << step;
            seen = Settled(x, part);
        }
        x.Screenshot(std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-openbox-" + Shot + ".png");
        x.StopProgram();
        return seen;
    };
    const QImage reversed = shown({"-reverse"}, "reverse");
    const QImage plain = shown({}, "left-to-right");
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(reversed, plain) << "see " CURVATRIX_OUTPUT_DIR
                                  "/e2e-openbox-{reverse,left-to-right}.png";
}

struct PlacementCase
{
    const char* Name;
    const char* Screen;
    int Scale;
    bool FitsWhereRecorded;
};

class FramePlacement : public ::testing::TestWithParam<PlacementCase>
{};

TEST_P(FramePlacement, TheFrameLiesOnTheScreenWhereRecordedIfItFits)
{
    const PlacementCase& c = GetParam();
    XSession x(c.Screen);
    CURVATRIX_REQUIRE_X_SESSION(x);
    ASSERT_EQ(x.StartWindowManager(), "");
    // Scaled by Qt (the window's own pixels at 96 dpi, each drawn as Scale screen pixels).
    const std::string window = x.StartProgram(
        CURVATRIX_PROGRAM, 96,
        {{"QT_ENABLE_HIGHDPI_SCALING", "1"}, {"QT_SCALE_FACTOR", std::to_string(c.Scale)}});
    ASSERT_FALSE(window.empty()) << x.ProgramOutput();

    const FormDescription form;
    const QPoint recorded(form.Root("Left") * c.Scale, form.Root("Top") * c.Scale);
    int width = 0, height = 0;
    std::sscanf(c.Screen, "%dx%d", &width, &height);
    const QRect screen(0, 0, width, height);
    // The frame comes after the window is shown, and the window may move once it is known.
    QRect frame;
    XSession::WaitUntil([&] {
        frame = FrameOf(x, window);
        return frame.isValid() && screen.contains(frame) &&
               (!c.FitsWhereRecorded || frame.topLeft() == recorded);
    });
    ASSERT_TRUE(frame.isValid()) << "the window has no frame";
    x.Screenshot(std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-openbox-" + c.Name + ".png");
    EXPECT_TRUE(screen.contains(frame))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << " on a screen of " << c.Screen;
    if (c.FitsWhereRecorded) {
        EXPECT_EQ(frame.topLeft(), recorded);
    } else {
        // Only the height needed moving. A move goes through the frame in the window's
        // own pixels, so a frame of an odd number of screen pixels lands within one.
        EXPECT_LE(std::abs(frame.left() - recorded.x()), c.Scale - 1) << frame.left();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, FramePlacement,
    ::testing::Values(PlacementCase{"Unscaled", "1024x768x24", 1, true},
                      PlacementCase{"TwiceOnAFullHdScreen", "1920x1080x24", 2, false},
                      PlacementCase{"TwiceOnALargeScreen", "2560x1600x24", 2, true}),
    TestRows::CaseName);

struct SmallScreenCase
{
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Scale;
};

class SmallScreen : public ::testing::TestWithParam<SmallScreenCase>
{};

// At a scale of 2 the window's design size (1130 by 848 screen pixels) is larger than a
// 1024 by 768 screen: laid out smaller, all of it lies on the screen, frame and EXIT
// included, in its design's proportions.
TEST_P(SmallScreen, TheWindowIsLaidOutSmallerSoThatAllOfItIsOnTheScreen)
{
    XSession x("1024x768x24");
    CURVATRIX_REQUIRE_X_SESSION(x);
    ASSERT_EQ(x.StartWindowManager(), "");
    const std::string window = x.StartProgram(CURVATRIX_PROGRAM, 96, GetParam().Scale);
    ASSERT_FALSE(window.empty()) << x.ProgramOutput();
    const QRect screen(0, 0, 1024, 768);
    QRect frame;
    EXPECT_TRUE(XSession::WaitUntil([&] {
        frame = FrameOf(x, window);
        return frame.isValid() && screen.contains(frame);
    })) << "frame "
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    x.Screenshot(std::string(CURVATRIX_OUTPUT_DIR) + "/e2e-openbox-small-screen-" +
                 GetParam().Name + ".png");
    const FormDescription form;
    const QSize design(form.Root("ClientWidth"), form.Root("ClientHeight"));
    const QRect client = ClientArea(x, window);
    EXPECT_LT(client.height(), design.height() * 8 / 5);
    EXPECT_NEAR(client.width() * design.height(), client.height() * design.width(),
                2 * design.width())
        << client.width() << "x" << client.height();
    // EXIT where it shows works.
    const QRect exit = form.InClientArea("spdBtnExit");
    x.Click(client.left() + exit.center().x() * client.width() / design.width(),
            client.top() + exit.center().y() * client.height() / design.height());
    EXPECT_EQ(x.WaitForExit(XSession::Timeout), std::optional<int>(0)) << "EXIT";
}

INSTANTIATE_TEST_SUITE_P(OnA1024By768Screen, SmallScreen,
                         ::testing::Values(SmallScreenCase{"ScaledByQt",
                                                           {{"QT_ENABLE_HIGHDPI_SCALING", "1"},
                                                            {"QT_SCALE_FACTOR", "2"}}},
                                           SmallScreenCase{"At192Dpi", {{"QT_FONT_DPI", "192"}}}),
                         TestRows::CaseName);

// The value of Key in the program's desktop entry (app/*.desktop, there is one).
std::string DesktopEntryValue(const std::string& Key)
{
    const QStringList entries = QDir(CURVATRIX_SOURCE_DIR "/app").entryList({"*.desktop"});
    if (entries.size() != 1)
        return "";
    std::ifstream in(CURVATRIX_SOURCE_DIR "/app/" + entries.first().toStdString());
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(Key + "="))
            return line.substr(Key.size() + 1);
    return "";
}

TEST(DesktopEntry, TheWindowsClassIsTheOneTheEntryNames)
{
    XSession x;
    CURVATRIX_REQUIRE_X_SESSION(x);
    const std::string window = x.StartProgram(CURVATRIX_PROGRAM);
    ASSERT_FALSE(window.empty()) << x.ProgramOutput();
    // WM_CLASS(STRING) = "instance", "class"
    const QRegularExpressionMatch m =
        QRegularExpression("WM_CLASS\\(STRING\\) = \"([^\"]*)\", \"([^\"]*)\"")
            .match(QString::fromStdString(x.Run("xprop -id " + window + " WM_CLASS")));
    ASSERT_TRUE(m.hasMatch());
    const std::string wmClass = DesktopEntryValue("StartupWMClass");
    ASSERT_FALSE(wmClass.empty()) << "the desktop entry names no StartupWMClass";
    EXPECT_EQ(m.captured(2).toStdString(), wmClass);
}

} // namespace

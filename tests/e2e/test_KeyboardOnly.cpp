// The real program worked from the keyboard alone, in an X session of its own, against a
// second instance given the same work with the mouse: after every step both drawing
// areas show the same pixels. Places come from the form description; the keyboard's
// instance is told only keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QImage>
#include <QPoint>
#include <QRect>

#include "../support/FormDescription.h"
#include "ProgramInstance.h"
#include "XSession.h"

#ifndef CURVATRIX_PROGRAM
#error "CURVATRIX_PROGRAM must name the program under test"
#endif

namespace {

const std::string OutputDir = CURVATRIX_OUTPUT_DIR;

using Instance = ProgramInstance;

class KeyboardOnly : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CURVATRIX_REQUIRE_X_SESSION(Keys.X);
        CURVATRIX_REQUIRE_X_SESSION(Mouse.X);
        for (Instance* i : {&Keys, &Mouse}) {
            ASSERT_TRUE(i->Start(CURVATRIX_PROGRAM)) << "no painted window; the program printed:\n"
                                                     << i->X.ProgramOutput();
        }
        Area = Form.InClientArea("PaintBox1");
        ASSERT_FALSE(Area.isEmpty());
        Cursor = QPoint(Area.width() / 2, Area.height() / 2); // where the cursor starts
        Picture = Shown(Mouse, "start");
    }

    // Keys pressed in the keyboard's instance.
    void Press(const std::string& Keys_)
    {
        ASSERT_EQ(Keys.X.Run("xdotool key " + Keys_ + " && echo pressed"), "pressed\n")
            << "xdotool key " << Keys_;
    }
    // The arrow keys that take the keyboard's cursor to P (drawing-area coordinates).
    std::string ArrowsTo(QPoint P)
    {
        std::string keys;
        auto along = [&](int Delta, const char* Less, const char* More) {
            const std::string key = Delta > 0 ? More : Less;
            for (int i = 0; i < std::abs(Delta) / 10; ++i)
                keys += " shift+" + key;
            for (int i = 0; i < std::abs(Delta) % 10; ++i)
                keys += " " + key;
        };
        along(P.x() - Cursor.x(), "Left", "Right");
        along(P.y() - Cursor.y(), "Up", "Down");
        Cursor = P;
        return keys;
    }

    // Mouse work in the mouse's instance: xdotool's commands, with positions of the
    // drawing area or of a button's centre.
    void Do(const std::string& Commands)
    {
        ASSERT_EQ(Mouse.X.Run("xdotool " + Commands + " && echo done"), "done\n")
            << "xdotool " << Commands;
    }
    std::string To(QPoint P) const
    {
        const QPoint s = Mouse.Origin + Area.topLeft() + P;
        return MouseMoveTo(s);
    }
    std::string ToButton(const std::string& Name) const
    {
        const QPoint s = Mouse.Origin + Form.InClientArea(Name).center();
        return MouseMoveTo(s);
    }
    void ClickButton(const std::string& Name) { Do(ToButton(Name) + " click 1"); }

    // The drawing area of an instance as the screen shows it now.
    QImage Shown(Instance& I, const std::string& Step) const
    {
        const std::string file = OutputDir + "/keyboard-only-" +
                                 std::string(&I == &Keys ? "keys-" : "mouse-") + Step + ".png";
        const QImage shot = I.X.Screenshot(file);
        return shot.isNull() ? shot
                             : shot.copy(QRect(I.Origin + Area.topLeft(), Area.size()))
                                   .convertToFormat(QImage::Format_RGB32);
    }

    // After a step given to both instances: once the mouse's picture has changed and
    // settled, the keyboard's must come to equal it. The keyboard's instance first gives
    // the focus back to the smoothness bar, as the mouse's has it, which takes the
    // cursor and the focus rectangle off the screen; they are drawn over the picture
    // only, so what is left is the picture the keys made. Then the focus goes back.
    void ExpectSamePicture(const std::string& Step)
    {
        Press("shift+Tab");
        QImage mouse, last = Picture;
        const bool settled = XSession::WaitUntil([&] {
            mouse = Shown(Mouse, Step);
            const bool done = !mouse.isNull() && mouse != Picture && mouse == last;
            last = mouse;
            return done;
        });
        ASSERT_TRUE(settled) << Step << ": the mouse's work changed nothing on the screen";
        QImage keys;
        const bool same = XSession::WaitUntil([&] {
            keys = Shown(Keys, Step);
            return keys == mouse;
        });
        EXPECT_TRUE(same) << Step << ": the keys' picture differs from the mouse's; see "
                          << OutputDir << "/keyboard-only-{keys,mouse}-" << Step << ".png";
        Picture = mouse;
        Press("Tab");
    }

    FormDescription Form;
    Instance Keys, Mouse;
    QRect Area;     // the drawing area in the window's client area
    QPoint Cursor;  // where the keyboard's cursor is
    QImage Picture; // the last picture both showed
};

TEST_F(KeyboardOnly, PlacesShowsHidesDragsClearsAndExitsAsTheMouseDoes)
{
    const int w = Area.width(), h = Area.height();
    const QPoint points[] = {{w / 6, h * 3 / 4},
                             {w / 3, h / 5},
                             {w / 2, h * 2 / 3},
                             {w * 2 / 3, h / 6},
                             {w * 5 / 6, h * 3 / 4}};

    Press("Tab");
    for (const QPoint& p : points) {
        Press(ArrowsTo(p) + " space");
        Do(To(p) + " click 1");
    }
    ExpectSamePicture("five-points");

    const char* toggles[][3] = {{"alt+p", "spdBtnCtrlPnts", "markers-hidden"},
                                {"alt+p", "spdBtnCtrlPnts", "markers-shown"},
                                {"alt+l", "spdBtnCtrlLine", "polygon-hidden"},
                                {"alt+l", "spdBtnCtrlLine", "polygon-shown"}};
    for (const auto& [key, button, step] : toggles) {
        Press(key);
        ClickButton(button);
        ExpectSamePicture(step);
    }

    // The middle point, picked 2 pixels off and dragged 20 pixels to the right.
    const QPoint pick = points[2] + QPoint(2, -1), to = points[2] + QPoint(20, 0);
    Press("alt+d");
    Press(ArrowsTo(pick) + " space shift+Right shift+Right space");
    Cursor = to;
    ClickButton("spdBtnDrag");
    Do(To(pick) + " mousedown 1" + To(points[2] + QPoint(10, 0)) + To(to) + " mouseup 1");
    ExpectSamePicture("dragged");

    Press("alt+c");
    ClickButton("spdBtnClear");
    ExpectSamePicture("cleared");

    Press("alt+x");
    EXPECT_EQ(Keys.X.WaitForExit(XSession::Timeout), std::optional<int>(0)) << "Alt+X";
    ClickButton("spdBtnExit");
    EXPECT_EQ(Mouse.X.WaitForExit(XSession::Timeout), std::optional<int>(0)) << "EXIT";
}

} // namespace

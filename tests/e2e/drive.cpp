// Drives the running program's window on an X display as a user would, for the runs the
// scripts start (scripts/soak.sh, scripts/memcheck.sh): every place comes from the form
// description (read by the program's own reader) and the window's place on the screen,
// every input step fails loudly when xdotool fails, and every step waits for its effect
// (the window painted, the count changed, a button's look changed, the warning box up or
// gone, the window gone) instead of a fixed time. The window runs at design scale (the
// scripts set it).
//
//   curvatrix_drive --display :N COMMAND
//     random SECONDS SEED  random input for SECONDS: clicks and drags in the drawing area,
//                          the toolbar (EXIT left alone) and the scroll bar; a warning box
//                          answered with Return
//     script               place points, drag one, toggle the markers and the polygon,
//                          scroll, redraw, clear, fill the store up to the warning and
//                          answer it, then EXIT
//     exit                 answer a warning box if one is up, click EXIT, and wait until
//                          the window is gone
//
// Exit code 0 when every step had its effect, 1 with a message naming the step otherwise,
// 2 for a wrong command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QRect>

#include "../support/FormDescription.h"
#include "XSession.h"

namespace {

// A step that did not have its effect, or an input that could not be given.
class EStepFailed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Driver
{
public:
    explicit Driver(const std::string& Display) : FX(XSession::AttachTo{Display})
    {
        FWindow = FX.WaitForWindow("^Curvatrix$");
        if (FWindow.empty())
            throw EStepFailed("no window named Curvatrix on " + Display);
        // Input goes nowhere before the window's first paint (slow under valgrind).
        if (!XSession::WaitUntil([&] { return FX.Painted("Curvatrix"); }, 4 * XSession::Timeout))
            throw EStepFailed("the window on " + Display + " was not painted");
        const auto [x, y] = FX.Position(FWindow);
        FOrigin = QPoint(x, y);
        FArea = Place("PaintBox1");
        FBar = Place("ScrollBar1");
        // The count follows its caption at run time: the band is the caption's row to the
        // end of the drawing area.
        const QRect caption = Place("Label1");
        FCountBand = QRect(caption.left(), caption.top(), FArea.right() - caption.left() + 1,
                           caption.height());
    }

    // ---- the runs -------------------------------------------------------------------------

    void Random(int Seconds, unsigned Seed)
    {
        std::mt19937 rng(Seed);
        auto uniform = [&](int Low, int High) {
            return std::uniform_int_distribution<int>(Low, High)(rng);
        };
        auto inArea = [&] {
            return QPoint(FArea.left() + uniform(0, FArea.width() - 1),
                          FArea.top() + uniform(0, FArea.height() - 1));
        };
        auto onBar = [&] {
            return QPoint(FBar.left() + uniform(0, FBar.width() - 1), FBar.center().y());
        };
        // Clear seldom, so that the store fills up at times.
        const char* const toolbar[] = {
            "spdBtnStart",    "spdBtnStart",    "spdBtnStart",    "spdBtnStart",  "spdBtnCtrlPnts",
            "spdBtnCtrlPnts", "spdBtnCtrlLine", "spdBtnCtrlLine", "spdBtnRedraw", "spdBtnRedraw",
            "spdBtnDrag",     "spdBtnDrag",     "spdBtnDrag",     "spdBtnDrag",   "spdBtnDrag",
            "spdBtnDrag",     "spdBtnClear"};
        const QRect window(QPoint(0, 0), FX.ClientSize(FWindow));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
        int actions = 0;
        while (std::chrono::steady_clock::now() < end) {
            const int kind = uniform(0, 99);
            if (kind < 55) { // place a point (or pick one, with Drag down)
                Input(Move(inArea()) + " click 1");
            } else if (kind < 62) {
                Input(Move(inArea()) + " click " + std::to_string(uniform(0, 1) ? 2 : 3));
            } else if (kind < 76) { // a drag, ending anywhere in or a little beyond the window
                std::string drag = Move(inArea()) + " mousedown 1";
                for (int i = uniform(2, 8); i > 0; --i)
                    drag += Move(QPoint(uniform(-40, window.width() - 47),
                                        uniform(-20, window.height() + 9))) +
                            " sleep 0.02";
                Input(drag + " mouseup 1");
            } else if (kind < 88) {
                Input(Move(Place(toolbar[uniform(0, std::size(toolbar) - 1)]).center()) +
                      " click 1");
            } else if (kind < 97) { // an arrow, the trough or the thumb of the scroll bar
                Input(Move(onBar()) + " click 1");
            } else {
                Input(Move(onBar()) + " mousedown 1" + Move(onBar()) + " sleep 0.05 mouseup 1");
            }
            ++actions;
            if (FX.WindowShown("^Warning$"))
                AnswerWarning();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        std::printf("drive: %d actions, %d warnings answered\n", actions, FWarnings);
    }

    void Script()
    {
        for (const QPoint p : {QPoint(100, 300), QPoint(200, 80), QPoint(300, 320), QPoint(420, 90),
                               QPoint(520, 300)})
            PlacePoint(p);
        Toggle("spdBtnDrag");
        // A drag of the second point, ending beyond the area while the mouse is captured.
        // The point's marker shows where the drag has taken it.
        Input(Move(InArea(QPoint(200, 80))) + " mousedown 1");
        for (int step = 1; step <= 6; ++step) {
            const QPoint to(200 + step * 20, 80 + step * 25);
            Input(Move(InArea(to)));
            WaitFor("the dragged point at " + Text(to), [&](const QImage& Shot) {
                return Shot.pixel(ToScreen(InArea(to)) - QPoint(0, 2)) == qRgb(255, 0, 0);
            });
        }
        Input(Move(InArea(QPoint(250, 600))));
        Input("mouseup 1");
        Toggle("spdBtnDrag");
        for (const char* button :
             {"spdBtnCtrlPnts", "spdBtnCtrlLine", "spdBtnCtrlPnts", "spdBtnCtrlLine"})
            Toggle(button);
        // Steps of the scroll bar (the arrows, the trough) and Redraw change nothing that
        // shows for certain; the X server hands them over before the next step, whose
        // effect is waited for.
        for (const int x : {130, 130, 70, 70, 4, 100})
            Input(Move(QPoint(FBar.left() + x, FBar.center().y())) + " click 1");
        Press("spdBtnRedraw");
        Clear();
        Toggle("spdBtnStart");
        for (int i = 0; i < 30; ++i)
            PlacePoint(QPoint(15 + i * 18, 60 + (i % 6) * 55));
        // The 31st point brings up the warning instead.
        Input(Move(InArea(QPoint(15 + 30 * 18, 60))) + " click 1");
        if (FX.WaitForWindow("^Warning$").empty())
            throw EStepFailed("the 31st point brought up no warning");
        AnswerWarning();
        Press("spdBtnRedraw");
        Clear();
        Exit();
    }

    void Exit()
    {
        if (FX.WindowShown("^Warning$"))
            AnswerWarning();
        Input(Move(Place("spdBtnExit").center()) + " click 1");
        // Under valgrind the program takes its time to end.
        if (!XSession::WaitUntil([&] { return !FX.WindowShown("^Curvatrix$"); },
                                 4 * XSession::Timeout))
            throw EStepFailed("EXIT did not close the window");
    }

private:
    // ---- places -------------------------------------------------------------------------

    // An object's recorded rectangle in the window's client area.
    QRect Place(const std::string& Name) const
    {
        const QRect r = FForm.InClientArea(Name);
        if (r.isEmpty())
            throw EStepFailed("the form description has no " + Name);
        return r;
    }
    QPoint InArea(QPoint P) const { return FArea.topLeft() + P; }
    QPoint ToScreen(QPoint ClientPos) const { return FOrigin + ClientPos; }
    QRect ToScreen(const QRect& ClientRect) const { return ClientRect.translated(FOrigin); }
    std::string Move(QPoint ClientPos) const
    {
        const QPoint s = ToScreen(ClientPos);
        // Appended piece by piece: GCC 12 at -O3 warns falsely (restrict) on
        // "literal" + std::string.
        std::string Command = " mousemove ";
        Command += std::to_string(s.x());
        Command += ' ';
        Command += std::to_string(s.y());
        return Command;
    }
    static std::string Text(QPoint P)
    {
        std::string Result = "("; // appended, as above
        Result += std::to_string(P.x());
        Result += ", ";
        Result += std::to_string(P.y());
        Result += ')';
        return Result;
    }

    // ---- steps ----------------------------------------------------------------------------

    void Input(const std::string& Steps)
    {
        if (!FX.Xdotool(Steps))
            throw EStepFailed("xdotool" + Steps + " failed");
    }

    // Gives the input and waits until the part of the window given by Area looks
    // different from before it.
    void InputChanging(const std::string& Steps, const QRect& Area, const std::string& What)
    {
        const QImage before = FX.Grab().copy(ToScreen(Area));
        Input(Steps);
        WaitFor(What, [&](const QImage& Shot) { return Shot.copy(ToScreen(Area)) != before; });
    }

    template <class Shows> void WaitFor(const std::string& What, Shows&& Holds)
    {
        if (!XSession::WaitUntil(
                [&] {
                    const QImage shot = FX.Grab();
                    return !shot.isNull() && Holds(shot);
                },
                4 * XSession::Timeout))
            throw EStepFailed("timed out waiting for " + What);
    }

    void PlacePoint(QPoint P)
    {
        InputChanging(Move(InArea(P)) + " click 1", FCountBand,
                      "the count after a point at " + Text(P));
    }
    // A toggle button (one of a group, or one that stays down) shows its new state.
    void Toggle(const std::string& Button)
    {
        const QRect r = Place(Button);
        InputChanging(Move(r.center()) + " click 1", r, Button + " to change");
    }
    // A button that comes up again: pressed, it shows itself down; released, up again.
    void Press(const std::string& Button)
    {
        const QRect r = Place(Button);
        InputChanging(Move(r.center()) + " mousedown 1", r, Button + " to show itself down");
        InputChanging("mouseup 1", r, Button + " to come up");
    }
    void Clear()
    {
        InputChanging(Move(Place("spdBtnClear").center()) + " click 1", FCountBand,
                      "Clear to empty the store");
    }
    void AnswerWarning()
    {
        const std::string box = FX.WaitForWindow("^Warning$");
        // Through the keyboard focus: keys sent to the box itself would find it gone between
        // the press, which closes it, and the release.
        if (box.empty() || !FX.Xdotool(" windowfocus " + box + " key Return"))
            throw EStepFailed("could not answer the warning");
        if (!XSession::WaitUntil([&] { return !FX.WindowShown("^Warning$"); },
                                 4 * XSession::Timeout))
            throw EStepFailed("Return did not close the warning");
        ++FWarnings;
    }

    XSession FX;
    FormDescription FForm;
    std::string FWindow;
    QPoint FOrigin;
    QRect FArea, FBar, FCountBand;
    int FWarnings = 0;
};

int Usage()
{
    std::fprintf(stderr,
                 "usage: curvatrix_drive --display :N random SECONDS SEED | script | exit\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // for QProcess
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4 || args[1] != "--display")
        return Usage();
    const std::string display = args[2].toStdString();
    const QString& command = args[3];
    try {
        Driver drive(display);
        if (command == "random" && args.size() == 6)
            drive.Random(args[4].toInt(), args[5].toUInt());
        else if (command == "script" && args.size() == 4)
            drive.Script();
        else if (command == "exit" && args.size() == 4)
            drive.Exit();
        else
            return Usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drive: %s\n", e.what());
        return 1;
    }
    return 0;
}

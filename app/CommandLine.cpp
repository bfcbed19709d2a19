/*
 * Turns the arguments into a TCommandLine and builds the texts of --help and --version. The
 * platform's option reader hands arguments to a callback here, which chooses help, version or an
 * error; if it chooses nothing, the action stays Run. The help's key lists come from the same
 * tables that bind the shortcuts, so they follow a changed key, while the prose around them is
 * fixed.
 */
#include "app/CommandLine.h"

#include <string_view>

#include "app/Main.h"
#include "app/Version.h"
#include "platform/Application.h"

TCommandLine ParseCommandLine(int Argc, const char* const* Argv)
{
    TCommandLine out;
    const TQtOptions qt = TApplication::ReadQtOptions(Argc, Argv, [&out](std::string_view Arg) {
        if (Arg == "--help" || Arg == "-h") {
            out.Action = TCommandLine::TAction::Help;
        } else if (Arg == "--version") {
            out.Action = TCommandLine::TAction::Version;
        } else {
            out.Action = TCommandLine::TAction::Error;
            out.Error = "unknown argument '" + std::string(Arg) + "'";
        }
        return false;
    });
    // A help or version request or an unknown argument found above takes precedence: a missing
    // value is reported only while the action is still Run.
    if (out.Action == TCommandLine::TAction::Run && !qt.MissingValue.empty()) {
        out.Action = TCommandLine::TAction::Error;
        out.Error = "option '" + qt.MissingValue + "' needs a value";
    }
    out.Platform = qt.Platform;
    out.Display = qt.Display;
    return out;
}

std::string UsageText()
{
    std::string keys = "Toolbar keys:\n";
    // Adding ten spaces and cutting at ten lines up the captions: "Alt+S" is followed by five
    // spaces. A key text of ten characters or more would lose its gap or its end.
    for (const TShortCutKey& k : ToolbarShortCuts())
        keys += "  " + (std::string(k.Keys) + "          ").substr(0, 10) + k.Caption + "\n";
    std::string edits =
        "Editing keys (Delete and Backspace in the drawing area, the others anywhere\n"
        "in the window; none while a point is held):\n";
    // The column is fourteen wide here because "Ctrl+Shift+Z" alone takes twelve; a null Also adds
    // nothing to the row.
    for (const TEditKey& k : EditKeys())
        edits += "  " + (std::string(k.Keys) + "              ").substr(0, 14) + k.What +
                 (k.Also ? std::string(" (also ") + k.Also + ")" : std::string()) + "\n";
    // The limits of 30 points and 300 curve points are written out in this text, so a change of
    // MaxCtrlPnts or MaxCurvePnts must be repeated here.
    return "Usage: curvatrix [--help] [--version] [Qt options such as -platform NAME]\n"
           "\n"
           "Draw Bezier curves through up to 30 control points placed with the mouse.\n"
           "With Start down, releasing the left button in the drawing area adds a point;\n"
           "with Drag down, press on a point and move the mouse to drag it. The toolbar\n"
           "clears and redraws the drawing, shows or hides the markers and the control\n"
           "polygon and ends the program; the scroll bar sets the smoothness (2 to 300\n"
           "curve points) and has the keyboard focus: arrow keys, Page Up, Page Down,\n"
           "Home and End move it.\n"
           "\n"
           "Tab and Shift+Tab move the focus between the bar and the drawing area. There\n"
           "a crosshair shows the keyboard's cursor: the arrow keys move it by a pixel,\n"
           "Shift+arrows by ten; Space or Return clicks there. With Drag down, Space on\n"
           "a point picks it up, the arrow keys drag it, Space or Return puts it down\n"
           "and Escape puts it back.\n"
           "\n" +
           keys + "\n" + edits +
           "\n"
           "Paste takes what Copy puts there, and commas, tabs and blank lines too; a text\n"
           "that is not up to 30 points changes nothing and a warning says why.\n"
           "\n"
           "  --help      show this text and exit\n"
           "  --version   show the version and exit\n"
           "\n"
           "Exit status: 0 when the window is closed, 1 when no display can be opened\n"
           "(or after a fatal error), 2 for an unknown argument.\n";
}

std::string VersionText()
{
    return std::string(ProgramName) + " " + CURVATRIX_VERSION + "\n";
}

#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "app/Version.h"

namespace {

// Qt's options that take a value (as the next argument or after "="), and those that
// take none; Qt accepts each with one dash or two.
constexpr std::array<std::string_view, 16> QtValueOptions = {
    "platform",     "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon",  "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",      "geometry",           "title",         "name",   "icon",
    "qmljsdebugger"};
constexpr std::array<std::string_view, 6> QtFlagOptions = {"reverse", "widgetcount", "nograb",
                                                           "dograb",  "sync",        "testability"};

bool IsOneOf(std::string_view Name, auto const& List)
{
    for (std::string_view o : List) {
        if (o == Name)
            return true;
    }
    return false;
}

std::string Env(const char* Name)
{
    const char* v = std::getenv(Name);
    return v ? v : "";
}

} // namespace

TCommandLine ParseCommandLine(int Argc, const char* const* Argv)
{
    TCommandLine out;
    for (int i = 1; i < Argc; ++i) {
        const std::string_view arg = Argv[i];
        if (arg == "--help" || arg == "-h") {
            out.Action = TCommandLine::TAction::Help;
            return out;
        }
        if (arg == "--version") {
            out.Action = TCommandLine::TAction::Version;
            return out;
        }
        std::string_view name = arg;
        if (name.starts_with("--"))
            name.remove_prefix(2);
        else if (name.starts_with("-"))
            name.remove_prefix(1);
        else
            name = {};
        std::string_view value;
        bool hasValue = false;
        if (const size_t eq = name.find('='); eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        if (!name.empty() && IsOneOf(name, QtFlagOptions) && !hasValue)
            continue;
        if (!name.empty() && IsOneOf(name, QtValueOptions)) {
            if (!hasValue) {
                if (i + 1 >= Argc) {
                    out.Action = TCommandLine::TAction::Error;
                    out.Error = "option '" + std::string(arg) + "' needs a value";
                    return out;
                }
                value = Argv[++i];
            }
            if (name == "platform")
                out.Platform = value;
            continue;
        }
        out.Action = TCommandLine::TAction::Error;
        out.Error = "unknown argument '" + std::string(arg) + "'";
        return out;
    }
    return out;
}

std::string UsageText()
{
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
           "  --help      show this text and exit\n"
           "  --version   show the version and exit\n"
           "\n"
           "Exit status: 0 when the window is closed, 1 when no display can be opened\n"
           "(or after a fatal error), 2 for an unknown argument.\n";
}

std::string VersionText()
{
    return std::string("curvatrix ") + CURVATRIX_VERSION + "\n";
}

std::string MissingDisplay(const std::string& Platform)
{
    std::string platform = Platform.empty() ? Env("QT_QPA_PLATFORM") : Platform;
    // "name:options" and "first;second" lists: the first name decides.
    platform.resize(std::min(platform.size(), platform.find_first_of(":;")));
    const std::string howTo = "; run it in a desktop session, or under a virtual X server "
                              "(xvfb-run curvatrix)";
    if (platform.empty() || platform == "xcb") {
        if (Env("DISPLAY").empty())
            return "no X display to show the window on (DISPLAY is not set)" + howTo;
    } else if (platform.starts_with("wayland")) {
        if (Env("WAYLAND_DISPLAY").empty() && Env("XDG_RUNTIME_DIR").empty())
            return "no Wayland display to show the window on (WAYLAND_DISPLAY is not set)" + howTo;
    }
    return "";
}

namespace {

// A message Qt gave while the platform was starting, kept to be passed on.
struct TPending
{
    QtMsgType Type;
    int Line;
    QString Text;
    std::string File, Function, Category;
};

std::string GuardPlatform;
std::vector<TPending> GuardPending;
QtMessageHandler GuardPrevious = nullptr;

void GuardHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    if (Type == QtFatalMsg) {
        // The platform did not start: Qt would abort.
        const std::string display = Env("DISPLAY");
        std::string what;
        if (GuardPlatform.empty() || GuardPlatform.starts_with("xcb"))
            what = display.empty() ? "no X display to show the window on"
                                   : "cannot open the X display '" + display + "'";
        else
            what = "the display platform '" + GuardPlatform + "' cannot start";
        std::fprintf(stderr,
                     "curvatrix: %s; run it in a desktop session, or under a virtual X server "
                     "(xvfb-run curvatrix)\n",
                     what.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    GuardPending.push_back({Type, Context.line, Text, Context.file ? Context.file : "",
                            Context.function ? Context.function : "",
                            Context.category ? Context.category : ""});
}

} // namespace

TDisplayGuard::TDisplayGuard(std::string Platform)
{
    GuardPlatform = Platform.empty() ? Env("QT_QPA_PLATFORM") : std::move(Platform);
    GuardPending.clear();
    GuardPrevious = qInstallMessageHandler(GuardHandler);
}

TDisplayGuard::~TDisplayGuard()
{
    qInstallMessageHandler(GuardPrevious);
    for (const TPending& p : GuardPending) {
        const QMessageLogContext context(p.File.c_str(), p.Line, p.Function.c_str(),
                                         p.Category.c_str());
        qt_message_output(p.Type, context, p.Text);
    }
    GuardPending.clear();
}

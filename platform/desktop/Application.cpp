/*
 * Starts and runs the program's Qt application, and works out from the command line and the
 * environment which display platform and X display Qt will use. ReadQtOptions separates Qt's
 * options from the program's, and XDisplay and MissingDisplay turn them into a display name or a
 * reason why none can be used. The constructor that gets the command line passes the display on
 * through DISPLAY, then calls Start under a TStartGuard. Start makes the QApplication unless one
 * exists and sets the global Application. Forms are created after that; Run shows the first and
 * enters Qt's event loop.
 */
#include "platform/Application.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/Accessible.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"

// Set by Start and cleared by the destructor of the object it points to.
TApplication* Application = nullptr;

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
    return std::find(List.begin(), List.end(), Name) != List.end();
}

// An unset variable reads as an empty one, so callers have one case to test; a std::string must
// not be made from the null getenv returns.
std::string Env(const char* Name)
{
    const char* v = std::getenv(Name);
    return v ? v : "";
}

std::string HowToRun(const std::string& ProgramName)
{
    return "run it in a desktop session, or under a virtual X server (xvfb-run " + ProgramName +
           ")";
}

// A message Qt gave while the platform was starting, kept to be passed on.
struct TPending
{
    QtMsgType Type;
    int Line;
    QString Text;
    // Copied, since the pointers in Qt's log context need not outlive the handler's call.
    std::string File, Function, Category;
};

// While it lives, a display platform that fails to start ends the program with exit code
// 1 and one line rather than with Qt's abort; Qt's other messages of that time are
// passed on when it goes.
class TStartGuard
{
public:
    // The strings are filled in before the handler is installed, because Handler may run from then
    // on and reads them.
    TStartGuard(const std::string& Platform, const std::string& Display,
                const std::string& ProgramName)
    {
        FPlatform = Platform.empty() ? Env("QT_QPA_PLATFORM") : Platform;
        FDisplay = TApplication::XDisplay(FPlatform, Display);
        FProgramName = ProgramName;
        FPending.clear();
        FPrevious = qInstallMessageHandler(Handler);
    }
    ~TStartGuard()
    {
        // The former handler goes back first: the replayed messages would otherwise reach Handler
        // again and be added to the list being walked.
        qInstallMessageHandler(FPrevious);
        for (const TPending& p : FPending) {
            const QMessageLogContext context(p.File.c_str(), p.Line, p.Function.c_str(),
                                             p.Category.c_str());
            qt_message_output(p.Type, context, p.Text);
        }
        FPending.clear();
    }
    TStartGuard(const TStartGuard&) = delete;
    TStartGuard& operator=(const TStartGuard&) = delete;

private:
    // Static, like the fields it uses, because Qt takes a plain function pointer. Two guards alive
    // at once would share one state, so there must be one at a time.
    static void Handler(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
    {
        if (Type == QtFatalMsg) {
            // The platform did not start: Qt would abort.
            const std::string& display = FDisplay;
            std::string what;
            // An empty platform counts as X11; "xcb:display=:1" matches by its start.
            if (FPlatform.empty() || FPlatform.starts_with("xcb"))
                what = display.empty() ? "no X display to show the window on"
                                       : "cannot open the X display '" + display + "'";
            else
                what = "the display platform '" + FPlatform + "' cannot start";
            std::fprintf(stderr, "%s: %s; %s\n", FProgramName.c_str(), what.c_str(),
                         HowToRun(FProgramName).c_str());
            std::fflush(stderr);
            // Leaves at once, without destructors or exit handlers, as the QApplication is only
            // half made here; hence the explicit flush before it.
            std::_Exit(1);
        }
        FPending.push_back({Type, Context.line, Text, Context.file ? Context.file : "",
                            Context.function ? Context.function : "",
                            Context.category ? Context.category : ""});
    }

    static inline std::string FPlatform, FDisplay, FProgramName;
    static inline std::vector<TPending> FPending;
    static inline QtMessageHandler FPrevious = nullptr;
};

} // namespace

TQtOptions TApplication::ReadQtOptions(int Argc, const char* const* Argv,
                                       const std::function<bool(std::string_view)>& Own)
{
    TQtOptions out;
    for (int i = 1; i < Argc; ++i) {
        const std::string_view arg = Argv[i];
        std::string_view name = arg;
        if (name.starts_with("--"))
            name.remove_prefix(2);
        else if (name.starts_with("-"))
            name.remove_prefix(1);
        else
            name = {};
        std::string_view value;
        bool hasValue = false;
        // "-platform=xcb" is split into the name "platform" and the value "xcb". A plain argument
        // such as "a=b" has an empty name by now and stays whole.
        if (const size_t eq = name.find('='); eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        // A flag written with a value, such as "-reverse=1", is not taken as Qt's and goes on to
        // Own.
        if (!name.empty() && IsOneOf(name, QtFlagOptions) && !hasValue)
            continue;
        if (!name.empty() && IsOneOf(name, QtValueOptions)) {
            if (!hasValue) {
                if (i + 1 >= Argc) {
                    out.MissingValue = arg;
                    return out;
                }
                // The next argument is the value even if it starts with a dash; advancing i keeps
                // it from being handed to Own.
                value = Argv[++i];
            }
            // Values of the other options are skipped over and dropped. If an option is repeated,
            // the last one counts.
            if (name == "platform")
                out.Platform = value;
            else if (name == "display")
                out.Display = value;
            continue;
        }
        if (!Own(arg))
            return out;
    }
    return out;
}

std::string TApplication::XDisplay(const std::string& Platform, const std::string& Display)
{
    if (!Display.empty())
        return Display;
    std::string platform = Platform.empty() ? Env("QT_QPA_PLATFORM") : Platform;
    // The first platform's options: "xcb:display=:1,other".
    platform.resize(std::min(platform.size(), platform.find(';')));
    if (const size_t colon = platform.find(':');
        colon != std::string::npos && platform.substr(0, colon) == "xcb") {
        std::string_view options = std::string_view(platform).substr(colon + 1);
        // For "xcb:display=:1,other" the first option is "display=:1", and what follows its
        // 8-character prefix is ":1". The min keeps the last option, which has no comma after it,
        // from removing more than is left.
        while (!options.empty()) {
            const std::string_view option = options.substr(0, options.find(','));
            if (option.starts_with("display="))
                return std::string(option.substr(8));
            options.remove_prefix(std::min(options.size(), option.size() + 1));
        }
    }
    return Env("DISPLAY");
}

std::string TApplication::MissingDisplay(const std::string& Platform, const std::string& Display,
                                         const std::string& ProgramName)
{
    std::string platform = Platform.empty() ? Env("QT_QPA_PLATFORM") : Platform;
    // Taken before the platform is cut to its name, since the cut drops the "display=" option:
    // "xcb:display=:1" gives x ":1" and then platform "xcb".
    const std::string x = XDisplay(platform, Display);
    // "name:options" and "first;second" lists: the first name decides.
    platform.resize(std::min(platform.size(), platform.find_first_of(":;")));
    const std::string howTo = "; " + HowToRun(ProgramName);
    if (platform.empty() || platform == "xcb") {
        if (x.empty())
            return "no X display to show the window on (DISPLAY is not set)" + howTo;
    } else if (platform.starts_with("wayland")) {
        // With a runtime directory set, a Wayland client can still try the default socket name, so
        // one variable alone is enough to go on.
        if (Env("WAYLAND_DISPLAY").empty() && Env("XDG_RUNTIME_DIR").empty())
            return "no Wayland display to show the window on (WAYLAND_DISPLAY is not set)" + howTo;
    }
    // Other platforms, such as "offscreen", are not checked here; a failure of theirs shows when
    // Qt starts.
    return "";
}

TApplication::TApplication(int& Argc, char** Argv, const std::string& ProgramName)
    : TComponent(nullptr)
{
    const TQtOptions qt = ReadQtOptions(Argc, Argv, [](std::string_view) { return true; });
    // Qt's X11 platform opens the display of -display, else DISPLAY's: one named in the
    // platform's options ("-platform xcb:display=:1") is handed to it as DISPLAY.
    if (qt.Display.empty()) {
        // Without a display in the platform's options this yields DISPLAY itself, and nothing is
        // set. It must come before Start, as Qt reads the variable when it opens the display.
        const std::string x = XDisplay(qt.Platform, "");
        if (!x.empty() && x != Env("DISPLAY"))
            setenv("DISPLAY", x.c_str(), 1);
    }
    // Lives until the constructor ends, so it covers the making of the QApplication in Start.
    const TStartGuard guard(qt.Platform, qt.Display, ProgramName);
    Start(Argc, Argv);
}

void TApplication::Start(int& Argc, char** Argv)
{
    // An application made elsewhere is used as it is and is not owned, so FQtApp stays empty.
    if (!qApp)
        FQtApp = std::make_unique<QApplication>(Argc, Argv);
    Application = this;
    // Before the first window: Qt keeps the interface it made first for a widget.
    Accessibility::Install();
}

TApplication::TApplication(const char* ProgramName) : TComponent(nullptr)
{
    // Qt keeps referring to the argument count and array it was given, so they are members and not
    // locals.
    FArgv[0] = const_cast<char*>(ProgramName);
    Start(FArgc, FArgv);
}

TApplication::~TApplication()
{
    // The forms go while Qt is still there.
    DestroyComponents();
    // Another TApplication started later has put itself here; its pointer is left alone.
    if (Application == this)
        Application = nullptr;
}

void TApplication::SetIcon(const std::string& Resource)
{
    QApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(QImage(QString::fromStdString(Resource)))));
}

void TApplication::SetDesktopFileName(const std::string& Id)
{
    QGuiApplication::setDesktopFileName(QString::fromStdString(Id));
}

int TApplication::Run()
{
    // Without a form there is no window whose closing would end the loop.
    if (!FMainForm)
        return 0;
    FMainForm->Show();
    return QApplication::exec();
}

// Goes through MessageDlg, so a hook set there answers it too, and without a QApplication nothing
// is shown.
void ShowFatalErrorBox(const char* Message)
{
    MessageDlg(Message, TMsgDlgType::mtError, mbAbort, 0);
}

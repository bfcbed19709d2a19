#pragma once

// Runs the real program on its own virtual X display and drives it as a user would:
// xdotool for the mouse, the screen read straight from the server (tools/XScreen.h) for
// screenshots and the painted checks, openbox as the window manager where a test starts
// one. Every process, helpers included, starts through QProcess. The display comes from
// scripts/lib/xvfb.sh, the project's one way of starting Xvfb: the server picks a free
// display itself, so sessions may run side by side. Nothing here sleeps for a fixed time:
// every wait polls for what it needs, up to a timeout.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "XScreen.h"

#ifndef CURVATRIX_SOURCE_DIR
#error "CURVATRIX_SOURCE_DIR must name the source tree (for scripts/lib/xvfb.sh)"
#endif

class XSession
{
public:
    // How long a wait polls before it gives up: long enough for a loaded machine and a
    // sanitized build, and a passing test never waits for it.
    static constexpr int Timeout = 20000;

    // A screen of WIDTHxHEIGHTxDEPTH; Started() tells whether the server came up.
    explicit XSession(const std::string& Screen = "1024x768x24")
    {
        FXvfb.setProgram("bash");
        FXvfb.setArguments(
            {CURVATRIX_SOURCE_DIR "/scripts/lib/xvfb.sh", QString::fromStdString(Screen)});
        FXvfb.setStandardErrorFile(QProcess::nullDevice());
        FXvfb.start();
        QByteArray out;
        const bool ready = WaitUntil([&] {
            FXvfb.waitForReadyRead(50);
            out += FXvfb.readAllStandardOutput();
            return out.endsWith('\n') || FXvfb.state() == QProcess::NotRunning;
        });
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (ready && ok) {
            // Appended, not ":" + std::string: GCC 12 at -O3 warns falsely (restrict) there.
            FDisplay = ':';
            FDisplay += std::to_string(number);
        }
    }
    // The display of a session started elsewhere (by a script), which this one only
    // drives: it starts and stops no server.
    struct AttachTo
    {
        std::string Display;
    };
    explicit XSession(const AttachTo& Session) : FDisplay(Session.Display) {}
    ~XSession()
    {
        StopProgram();
        Stop(FWindowManager);
        Stop(FXvfb);
    }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool Started() const { return !FDisplay.empty(); }
    const std::string& Display() const { return FDisplay; }

    // The tools the session drives the program with that are missing, "" when none is.
    static std::string MissingTools()
    {
        std::string missing;
        for (const char* tool : {"Xvfb", "xdotool", "xwininfo"})
            if (!Installed(tool))
                missing += std::string(missing.empty() ? "" : ", ") + tool;
        return missing;
    }
    // Whether Tool is a program on the PATH.
    static bool Installed(const std::string& Tool)
    {
        return !QStandardPaths::findExecutable(QString::fromStdString(Tool)).isEmpty();
    }

    // Whether CURVATRIX_SKIP (names separated by commas or spaces) names Test.
    static bool SkipRequested(const std::string& Test)
    {
        const char* value = std::getenv("CURVATRIX_SKIP");
        const QString names = value ? QString::fromLocal8Bit(value) : QString();
        return names.split(QRegularExpression("[, ]"), Qt::SkipEmptyParts)
            .contains(QString::fromStdString(Test));
    }

    // Starts openbox (Debian package openbox) on the session's display, with its default
    // configuration rather than the user's, and waits until it manages windows: from then
    // on every window mapped gets its frame. "" when it does, else why not.
    std::string StartWindowManager()
    {
        const std::pair<std::string, std::string> tools[] = {{"openbox", "openbox"},
                                                             {"xprop", "x11-utils"}};
        for (const auto& [tool, package] : tools)
            if (!Installed(tool))
                return tool + " is missing (Debian package " + package +
                       "; scripts/setup-deps.sh installs it)";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(FDisplay));
        env.insert("XDG_CONFIG_HOME", FConfigHome.path());
        FWindowManager.setProcessEnvironment(env);
        FWindowManager.setProgram("openbox");
        FWindowManager.setArguments({"--sm-disable"});
        FWindowManager.setStandardOutputFile(QProcess::nullDevice());
        FWindowManager.setStandardErrorFile(QProcess::nullDevice());
        FWindowManager.start();
        // The window manager names its check window on the root once it has taken over
        // the root window's structure requests.
        const bool manages = WaitUntil([&] {
            return FWindowManager.state() == QProcess::NotRunning ||
                   Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") !=
                       std::string::npos;
        });
        if (!manages || FWindowManager.state() == QProcess::NotRunning)
            return "openbox did not start on " + FDisplay;
        return "";
    }

    // Starts the program at a screen resolution (design scale by default); returns its
    // window id once the window is shown and painted, or "" when it is not within the
    // timeout. Environment adds to or overrides the variables set for it; Arguments are its
    // command line.
    std::string
    StartProgram(const std::string& Path, int Dpi = 120,
                 const std::vector<std::pair<std::string, std::string>>& Environment = {},
                 const QStringList& Arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(FDisplay));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QT_ENABLE_HIGHDPI_SCALING", "0");
        env.insert("QT_FONT_DPI", QString::number(Dpi));
        FProgram.setArguments(Arguments);
        Launch(FProgram, FOutput, Path, env, Environment);
        const std::string window = WaitForWindow("^Curvatrix$");
        if (window.empty() || !WaitUntil([&] { return Painted("Curvatrix"); }))
            return "";
        return window;
    }

    // What the program printed so far, for a failure's message.
    std::string ProgramOutput()
    {
        QFile log(FOutput.fileName());
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
    }

    // Waits for a window whose name matches Pattern; its id, or "" when none shows.
    std::string WaitForWindow(const std::string& Pattern)
    {
        std::string id;
        WaitUntil([&] {
            id = Trim(Run("xdotool search --onlyvisible --name '" + Pattern + "'"));
            return !id.empty();
        });
        return id.substr(0, id.find('\n'));
    }
    bool WindowShown(const std::string& Pattern)
    {
        return !Run("xdotool search --onlyvisible --name '" + Pattern + "'").empty();
    }

    // Whether the screen shows the viewable window named Name (exactly) painted; the
    // screen is saved as SaveAs (a PNG file) when it does.
    bool Painted(const std::string& Name, const std::string& SaveAs = "")
    {
        const auto window = Screen().ViewableWindow(Name);
        if (!window)
            return false;
        const QImage shot = Screen().Grab();
        if (!TXScreen::Painted(shot, window->Rect))
            return false;
        if (!SaveAs.empty())
            shot.save(QString::fromStdString(SaveAs));
        return true;
    }

    // The program's exit code once it has ended within the time given, else nothing.
    std::optional<int> WaitForExit(int Milliseconds)
    {
        if (FProgram.state() != QProcess::NotRunning && !FProgram.waitForFinished(Milliseconds))
            return std::nullopt;
        return FProgram.exitStatus() == QProcess::NormalExit ? FProgram.exitCode() : -1;
    }

    void StopProgram() { Stop(FProgram); }

    // Clicks (or presses and releases) at a position of the screen.
    void Click(int X, int Y, int Button = 1)
    {
        Run("xdotool mousemove " + std::to_string(X) + " " + std::to_string(Y) + " click " +
            std::to_string(Button));
    }
    void MoveTo(int X, int Y)
    {
        Run("xdotool mousemove " + std::to_string(X) + " " + std::to_string(Y));
    }
    void Key(const std::string& Key, const std::string& Window)
    {
        Run("xdotool key --window " + Window + " " + Key);
    }

    // Runs xdotool with Steps (" mousemove X Y click 1 ..."); whether it succeeded.
    bool Xdotool(const std::string& Steps)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(FDisplay));
        p.setProcessEnvironment(env);
        p.start("xdotool", QString::fromStdString(Steps).split(' ', Qt::SkipEmptyParts));
        return p.waitForFinished(Timeout) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

    // The size of a window (its client area where no window manager frames it).
    QSize ClientSize(const std::string& Window)
    {
        const std::string out = Run("xdotool getwindowgeometry --shell " + Window);
        auto value = [&](const std::string& Key) {
            const size_t at = out.find(Key + "=");
            return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + Key.size() + 1);
        };
        return QSize(value("WIDTH"), value("HEIGHT"));
    }

    // The screen as it stands, without a file: a null image when it cannot be taken.
    QImage Grab() { return Screen().Grab(); }

    // The top-left corner of a window on the screen.
    std::pair<int, int> Position(const std::string& Window)
    {
        const std::string out = Run("xdotool getwindowgeometry --shell " + Window);
        auto value = [&](const std::string& Key) {
            const size_t at = out.find(Key + "=");
            return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + Key.size() + 1);
        };
        return {value("X"), value("Y")};
    }

    // The screen as it stands, also saved as SaveAs (a PNG file); a null image when it
    // cannot be taken.
    QImage Screenshot(const std::string& SaveAs)
    {
        const QImage shot = Grab();
        if (!shot.isNull())
            shot.save(QString::fromStdString(SaveAs));
        return shot;
    }

    // Takes screenshots until one satisfies Shows or the timeout passes; the last one.
    QImage WaitForScreen(const std::function<bool(const QImage&)>& Shows, const std::string& SaveAs)
    {
        QImage shot;
        WaitUntil([&] {
            shot = Screenshot(SaveAs);
            return !shot.isNull() && Shows(shot);
        });
        return shot;
    }

    // Polls Condition until it holds or the timeout passes; whether it held.
    template <class Condition> static bool WaitUntil(Condition Holds, int Milliseconds = Timeout)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
        while (!Holds()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // Starts Path in Env with Extra added, its output going into Output: into a file, as
    // nothing reads a pipe while a test drives the window.
    static void Launch(QProcess& Process, QTemporaryFile& Output, const std::string& Path,
                       QProcessEnvironment Env,
                       const std::vector<std::pair<std::string, std::string>>& Extra)
    {
        for (const auto& [name, value] : Extra)
            Env.insert(QString::fromStdString(name), QString::fromStdString(value));
        Process.setProcessEnvironment(Env);
        Process.setProgram(QString::fromStdString(Path));
        if (Output.open()) {
            Output.close();
            Process.setProcessChannelMode(QProcess::MergedChannels);
            Process.setStandardOutputFile(Output.fileName());
        }
        Process.start();
    }

    // Ends a helper process: asked first, killed when it does not go within 5 s.
    static void Stop(QProcess& Process)
    {
        if (Process.state() == QProcess::NotRunning)
            return;
        Process.terminate();
        if (!Process.waitForFinished(5000)) {
            Process.kill();
            Process.waitForFinished(5000);
        }
    }

    // Runs a shell command on the session's display; what it printed (its errors left out).
    std::string Run(const std::string& Command)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(FDisplay));
        p.setProcessEnvironment(env);
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start("sh", {"-c", QString::fromStdString(Command)});
        p.waitForFinished(-1);
        return p.readAllStandardOutput().toStdString();
    }

private:
    // The connection the screen is read through, opened on first use.
    TXScreen& Screen()
    {
        if (!FScreen || !FScreen->Connected())
            FScreen = std::make_unique<TXScreen>(FDisplay);
        return *FScreen;
    }

    static std::string Trim(std::string S)
    {
        while (!S.empty() && (S.back() == '\n' || S.back() == ' '))
            S.pop_back();
        return S;
    }

    QProcess FXvfb;
    QProcess FWindowManager;
    QTemporaryDir FConfigHome;
    QProcess FProgram;
    std::string FDisplay;
    QTemporaryFile FOutput;
    std::unique_ptr<TXScreen> FScreen;
};

// The start of every end-to-end test: skipped only when CURVATRIX_SKIP names e2e, failed
// when a tool is missing or the X server did not come up.
#define CURVATRIX_REQUIRE_X_SESSION(Session)                                                       \
    do {                                                                                           \
        if (XSession::SkipRequested("e2e"))                                                        \
            GTEST_SKIP() << "CURVATRIX_SKIP names e2e";                                            \
        ASSERT_EQ(XSession::MissingTools(), "")                                                    \
            << "missing; scripts/setup-deps.sh installs them, or CURVATRIX_SKIP=e2e skips "        \
               "these tests";                                                                      \
        ASSERT_TRUE((Session).Started()) << "Xvfb did not start";                                  \
    } while (false)

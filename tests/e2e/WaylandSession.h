#pragma once

// Runs the real program natively on Wayland: Debian's weston as a headless compositor
// (pixman renderer, no display needed), started in a private XDG_RUNTIME_DIR under a
// socket name of its own, so sessions may run side by side. Headless weston has no input
// devices; where a test needs them, weston runs in a window of an X session instead, and
// what xdotool does there reaches the program as Wayland input. weston runs with --debug,
// which lets weston-screenshooter take screenshots and weston-debug read the scene graph:
// where the compositor shows each window and which app_id it has. Every wait polls for
// what it needs, up to a timeout.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "XSession.h"

class WaylandSession
{
public:
    // The tools and the Qt plugin a session needs that are missing, each with its Debian
    // package; "" when nothing is.
    static std::string MissingTools()
    {
        std::string missing;
        auto add = [&](const std::string& What) {
            missing += (missing.empty() ? "" : ", ") + What;
        };
        for (const char* tool : {"weston", "weston-screenshooter", "weston-debug"})
            if (!XSession::Installed(tool))
                add(std::string(tool) + " (Debian package weston)");
        const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
        if (!QFileInfo::exists(plugins + "/platforms/libqwayland-generic.so"))
            add("Qt's Wayland platform plugin (Debian package qt6-wayland)");
        return missing;
    }

    // A compositor with one output of Width x Height; Started() tells whether it came up.
    // With an X display, weston's output is a window at the top-left corner of that
    // display's screen (no window manager), its pointer and keyboard the display's. There,
    // Scales gives weston an output for each of its values, each Width x Height in
    // weston's coordinates at that scale (a window of Scale times as many X pixels, also
    // at the top-left corner), laid out from left to right in weston's space.
    explicit WaylandSession(int Width = 1024, int Height = 768, const std::string& XDisplay = "",
                            const std::vector<int>& Scales = {})
    {
        QFile::setPermissions(FRuntime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = Environment();
        if (!XDisplay.empty())
            env.insert("DISPLAY", QString::fromStdString(XDisplay));
        FWeston.setProcessEnvironment(env);
        FWeston.setProgram("weston");
        QStringList arguments = {XDisplay.empty() ? "--backend=headless-backend.so"
                                                  : "--backend=x11-backend.so",
                                 "--use-pixman",
                                 "--debug",
                                 "--socket=" + QString::fromStdString(Socket),
                                 "--width=" + QString::number(Width),
                                 "--height=" + QString::number(Height),
                                 "--idle-time=0"};
        if (!XDisplay.empty() && !Scales.empty()) {
            // The x11 backend names its outputs X1, X2, ... in the order it makes them.
            QString config;
            for (size_t i = 0; i < Scales.size(); ++i)
                config +=
                    QStringLiteral("[output]\nname=X%1\nscale=%2\n").arg(i + 1).arg(Scales[i]);
            QFile ini(FRuntime.path() + "/weston.ini");
            if (ini.open(QIODevice::WriteOnly))
                ini.write(config.toUtf8());
            arguments << "--config=" + ini.fileName()
                      << "--output-count=" + QString::number(Scales.size());
        }
        FWeston.setArguments(arguments);
        FWeston.setStandardOutputFile(QProcess::nullDevice());
        FWeston.setStandardErrorFile(QProcess::nullDevice());
        FWeston.start();
        const QString socket = FRuntime.path() + "/" + QString::fromStdString(Socket);
        FStarted = XSession::WaitUntil([&] {
                       return QFileInfo::exists(socket) || FWeston.state() == QProcess::NotRunning;
                   }) &&
                   FWeston.state() != QProcess::NotRunning;
    }
    ~WaylandSession()
    {
        XSession::Stop(FProgram);
        XSession::Stop(FWeston);
    }
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    bool Started() const { return FStarted; }

    // Starts the program on the compositor with Qt's Wayland platform, its messages on
    // the wire logged (WAYLAND_DEBUG) with its own output; returns once the compositor
    // shows a top-level window titled Title (whether the program got that far).
    bool StartProgram(const std::string& Path, const std::string& Title,
                      const std::vector<std::pair<std::string, std::string>>& Extra = {})
    {
        QProcessEnvironment env = Environment();
        env.insert("QT_QPA_PLATFORM", "wayland");
        env.insert("QT_FONT_DPI", "120");
        env.insert("WAYLAND_DEBUG", "1");
        XSession::Launch(FProgram, FOutput, Path, env, Extra);
        return XSession::WaitUntil([&] {
                   return FProgram.state() == QProcess::NotRunning ||
                          SceneGraph().find("top-level window '" + Title + "'") !=
                              std::string::npos;
               }) &&
               FProgram.state() != QProcess::NotRunning;
    }

    // The program's exit code once it has ended within the time given, else nothing.
    std::optional<int> WaitForExit(int Milliseconds)
    {
        if (FProgram.state() != QProcess::NotRunning && !FProgram.waitForFinished(Milliseconds))
            return std::nullopt;
        return FProgram.exitStatus() == QProcess::NormalExit ? FProgram.exitCode() : -1;
    }
    bool ProgramRunning() const { return FProgram.state() != QProcess::NotRunning; }

    // What the program printed so far (with WAYLAND_DEBUG, every request it sent).
    std::string ProgramOutput()
    {
        QFile log(FOutput.fileName());
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
    }

    // The compositor's scene graph as weston-debug prints it: outputs, layers, and for
    // each view its role, title, app_id and position.
    std::string SceneGraph()
    {
        QProcess debug;
        debug.setProcessEnvironment(Environment());
        debug.start("weston-debug", {"scene-graph"});
        if (!debug.waitForFinished(5000)) {
            debug.kill();
            debug.waitForFinished();
        }
        return debug.readAllStandardOutput().toStdString();
    }

    // Runs a client of the compositor (wl-paste, wl-copy) with Input on its standard input;
    // its standard output once it has ended with exit code 0, else nothing.
    std::optional<QByteArray> RunClient(const QString& Program, const QStringList& Arguments,
                                        const QByteArray& Input = {})
    {
        QProcess client;
        client.setProcessEnvironment(Environment());
        client.start(Program, Arguments);
        client.write(Input);
        client.closeWriteChannel();
        if (!client.waitForFinished(10000)) {
            client.kill();
            client.waitForFinished();
            return std::nullopt;
        }
        if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
            return std::nullopt;
        return client.readAllStandardOutput();
    }

    // The whole output, saved as SaveAs (a PNG file); a null image when it failed.
    QImage Screenshot(const std::string& SaveAs)
    {
        // weston-screenshooter writes wayland-screenshot-<time>.png where it runs.
        QTemporaryDir dir;
        QProcess shooter;
        shooter.setProcessEnvironment(Environment());
        shooter.setWorkingDirectory(dir.path());
        shooter.start("weston-screenshooter", QStringList());
        if (!shooter.waitForFinished(10000))
            return QImage();
        const QStringList shots = QDir(dir.path()).entryList({"wayland-screenshot*.png"});
        if (shots.isEmpty())
            return QImage();
        const QString saved = QString::fromStdString(SaveAs);
        QFile::remove(saved);
        QFile::copy(dir.path() + "/" + shots.first(), saved);
        return QImage(saved);
    }

private:
    static constexpr const char* Socket = "curvatrix-test";

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", FRuntime.path());
        env.insert("WAYLAND_DISPLAY", Socket);
        env.remove("DISPLAY"); // nothing falls back to an X server
        return env;
    }

    QTemporaryDir FRuntime;
    QProcess FWeston;
    QProcess FProgram;
    QTemporaryFile FOutput;
    bool FStarted = false;
};

// The start of every test on Wayland: skipped only when CURVATRIX_SKIP names e2e, failed
// when a tool is missing.
#define REQUIRE_WAYLAND_TOOLS()                                                                    \
    if (XSession::SkipRequested("e2e"))                                                            \
        GTEST_SKIP() << "CURVATRIX_SKIP names e2e";                                                \
    ASSERT_EQ(WaylandSession::MissingTools(), "")                                                  \
        << "missing; scripts/setup-deps.sh installs them, or CURVATRIX_SKIP=e2e skips these "      \
           "tests"

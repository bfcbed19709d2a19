#pragma once

// Runs the real program on its own virtual X display and drives it as a user would:
// xdotool for the mouse, xwd for screenshots.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QImage>

extern char** environ;

class XSession
{
public:
    XSession()
    {
        for (int n = 140; n < 200; ++n) {
            const std::string number = std::to_string(n);
            if (!std::filesystem::exists("/tmp/.X" + number + "-lock")) {
                FDisplay = ":";
                FDisplay += number;
                break;
            }
        }
        FXvfb = Spawn({"Xvfb", FDisplay, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
        const std::string socket = "/tmp/.X11-unix/X" + FDisplay.substr(1);
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
            Sleep(50);
    }
    ~XSession()
    {
        StopProgram();
        if (FXvfb > 0) {
            kill(FXvfb, SIGTERM);
            waitpid(FXvfb, nullptr, 0);
        }
    }

    static bool Available() { return std::system("command -v Xvfb xdotool xwd >/dev/null") == 0; }

    // Starts the program at design scale; returns its window id, or "" when none shows.
    std::string StartProgram(const std::string& Path)
    {
        FProgram = Spawn({Path}, {"DISPLAY=" + FDisplay, "QT_QPA_PLATFORM=xcb",
                                  "QT_ENABLE_HIGHDPI_SCALING=0", "QT_FONT_DPI=120"});
        return WaitForWindow("^Curvatrix$");
    }

    // Waits up to 10 s for a window whose name matches Pattern.
    std::string WaitForWindow(const std::string& Pattern)
    {
        for (int i = 0; i < 100; ++i) {
            const std::string id =
                Trim(Run("xdotool search --onlyvisible --name '" + Pattern + "'"));
            if (!id.empty())
                return id.substr(0, id.find('\n'));
            Sleep(100);
        }
        return "";
    }

    // The program's exit code once it has ended within the time given, else nothing.
    std::optional<int> WaitForExit(int Milliseconds)
    {
        for (int waited = 0; waited <= Milliseconds; waited += 50) {
            int status = 0;
            if (waitpid(FProgram, &status, WNOHANG) == FProgram) {
                FProgram = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            Sleep(50);
        }
        return std::nullopt;
    }

    void StopProgram()
    {
        if (FProgram > 0) {
            kill(FProgram, SIGTERM);
            waitpid(FProgram, nullptr, 0);
            FProgram = -1;
        }
    }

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

    QImage Screenshot(const std::string& SaveAs)
    {
        Run("xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > '" + SaveAs + "'");
        return QImage(QString::fromStdString(SaveAs));
    }

    std::string Run(const std::string& Command)
    {
        const std::string full = "DISPLAY=" + FDisplay + " " + Command + " 2>/dev/null";
        std::string out;
        if (FILE* p = popen(full.c_str(), "r")) {
            char buf[256];
            while (size_t n = fread(buf, 1, sizeof buf, p))
                out.append(buf, n);
            pclose(p);
        }
        return out;
    }

    static void Sleep(int Milliseconds)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
    }

private:
    static std::string Trim(std::string S)
    {
        while (!S.empty() && (S.back() == '\n' || S.back() == ' '))
            S.pop_back();
        return S;
    }

    static pid_t Spawn(const std::vector<std::string>& Args, const std::vector<std::string>& Env)
    {
        std::vector<std::string> env = Env;
        for (char** e = environ; *e; ++e) {
            const std::string kv = *e;
            const std::string key = kv.substr(0, kv.find('='));
            bool overridden = false;
            for (const std::string& o : Env)
                overridden |= o.rfind(key + "=", 0) == 0;
            if (!overridden)
                env.push_back(kv);
        }
        std::vector<char*> argv, envp;
        for (const std::string& a : Args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    std::string FDisplay = ":140";
    pid_t FXvfb = -1;
    pid_t FProgram = -1;
};

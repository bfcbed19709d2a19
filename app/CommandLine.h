#pragma once

#include <string>

// What the program's command line asks for. Qt's own options (-platform, -style, -display
// and the others QApplication takes) are accepted with their values and left to Qt.
struct TCommandLine
{
    enum class TAction { Run, Help, Version, Error };
    TAction Action = TAction::Run;
    std::string Platform; // the value of -platform, if given
    std::string Error;    // for Error: what is wrong, in one line
};

TCommandLine ParseCommandLine(int Argc, const char* const* Argv);

// The text of --help and of --version.
std::string UsageText();
std::string VersionText();

// Why the program cannot show its window with the platform Qt will pick (Platform from
// the command line, else QT_QPA_PLATFORM, else X11), as one line saying how to run it
// instead; empty when nothing is known to be missing.
std::string MissingDisplay(const std::string& Platform);

// While it lives, a platform that fails to start while the application is being made
// ends the program with exit code 1 and Message's line rather than with Qt's abort; Qt's
// other messages of that time are passed on once the platform is up.
class TDisplayGuard
{
public:
    explicit TDisplayGuard(std::string Platform);
    ~TDisplayGuard();
    TDisplayGuard(const TDisplayGuard&) = delete;
    TDisplayGuard& operator=(const TDisplayGuard&) = delete;
};

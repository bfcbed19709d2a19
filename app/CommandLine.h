#pragma once

#include <string>

// The program's name in its messages.
inline constexpr const char* ProgramName = "curvatrix";

// What the program's command line asks for. Qt's own options (-platform, -style, -display
// and the others QApplication takes) are accepted with their values and left to Qt.
struct TCommandLine
{
    enum class TAction { Run, Help, Version, Error };
    TAction Action = TAction::Run;
    std::string Platform; // the value of -platform, if given
    std::string Display;  // the value of -display, if given
    std::string Error;    // for Error: what is wrong, in one line
};

TCommandLine ParseCommandLine(int Argc, const char* const* Argv);

// The text of --help and of --version.
std::string UsageText();
std::string VersionText();

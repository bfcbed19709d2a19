// Curvatrix: Bezier curves through the points the user places, among animated
// components.
#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/Main.h"
#include "bezmath/BezMath.h"
#include "platform/Application.h"

int main(int argc, char** argv)
{
    // The command line and the display are checked before anything of Qt starts.
    const TCommandLine command = ParseCommandLine(argc, argv);
    switch (command.Action) {
    case TCommandLine::TAction::Help:
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    case TCommandLine::TAction::Version:
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    case TCommandLine::TAction::Error:
        std::fprintf(stderr, "%s: %s (see %s --help)\n", ProgramName, command.Error.c_str(),
                     ProgramName);
        return 2;
    case TCommandLine::TAction::Run:
        break;
    }
    if (const std::string missing =
            TApplication::MissingDisplay(command.Platform, command.Display, ProgramName);
        !missing.empty()) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, missing.c_str());
        return 1;
    }
    TApplication application(argc, argv, ProgramName);

    // The curve mathematics reports its one fatal error through the platform's box.
    SetFatalErrorHandler(&ShowFatalErrorBox);
    application.SetIcon(":/pictures/icon.bmp");
    // The installed desktop entry, org.example.Curvatrix.desktop.
    application.SetDesktopFileName("org.example.Curvatrix");
    application.CreateForm(Form1);
    return application.Run();
}

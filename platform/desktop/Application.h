#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Component.h"

class QApplication;
class TForm;

// What Qt's own options on a command line ask of the platform.
struct TQtOptions
{
    std::string Platform;     // the value of -platform, if given
    std::string Display;      // the value of -display, if given
    std::string MissingValue; // an option that takes a value, given last without one
};

// The program: owns the forms it creates and runs the message loop until the main
// form (the first one created) is closed.
class TApplication : public TComponent
{
public:
    // Reads a command line as Qt will: its own options (-platform NAME, -style=NAME,
    // -reverse and the others QApplication takes, with one dash or two, a value as the next
    // argument or after "=") are taken, and each other argument is handed to Own, in order,
    // until Own returns false.
    static TQtOptions ReadQtOptions(int Argc, const char* const* Argv,
                                    const std::function<bool(std::string_view)>& Own);
    // Why the window cannot be shown with the display platform Qt will pick (Platform from
    // the command line, else QT_QPA_PLATFORM, else X11), as one line saying how to run
    // ProgramName instead; empty when nothing is known to be missing. The X display is the
    // one Qt will open: Display (-display), else the platform's "display=" option
    // ("xcb:display=:1"), else DISPLAY.
    static std::string MissingDisplay(const std::string& Platform, const std::string& Display,
                                      const std::string& ProgramName);
    // That X display, empty when none is given.
    static std::string XDisplay(const std::string& Platform, const std::string& Display);

    // Qt sees the program's command line and takes its own options out of it (an X display
    // named in the platform's options, "-platform xcb:display=:1", which Qt's X11 platform
    // does not read, goes to it as DISPLAY); Argc and
    // Argv must outlive the application. A display platform that cannot start ends the
    // program with exit code 1 and one line on standard error, prefixed "ProgramName: ",
    // rather than with Qt's abort; Qt's other messages of that time are passed on.
    TApplication(int& Argc, char** Argv, const std::string& ProgramName);
    // Qt sees only the program's name.
    explicit TApplication(const char* ProgramName);
    ~TApplication() override;

    template <class T> void CreateForm(T*& Reference)
    {
        Reference = new T(this);
        if (!FMainForm)
            FMainForm = Reference;
    }

    TForm* MainForm() const { return FMainForm; }
    // The icon of every window of the program, from a picture embedded in it (a resource
    // path such as ":/pictures/icon.bmp").
    void SetIcon(const std::string& Resource);
    // The desktop entry the program's windows belong to, by its id (the entry's file name
    // without ".desktop"): Wayland compositors get it as each window's app_id and match
    // the window to the entry by it. Set before the first window is shown.
    void SetDesktopFileName(const std::string& Id);
    // Shows the main form and dispatches events until it is closed; returns the exit code.
    int Run();

private:
    void Start(int& Argc, char** Argv);

    std::unique_ptr<QApplication> FQtApp;
    int FArgc = 1;
    char* FArgv[2] = {nullptr, nullptr};
    TForm* FMainForm = nullptr;
};

extern TApplication* Application;

// Shows a fatal run-time error in a modal error box with a single Abort button.
void ShowFatalErrorBox(const char* Message);

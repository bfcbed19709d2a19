#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"

class QApplication;
class TForm;

// The program: owns the forms it creates and runs the message loop until the main
// form (the first one created) is closed.
class TApplication : public TComponent
{
public:
    // Qt sees the program's command line and takes its own options (-platform, -style,
    // ...) out of it; Argc and Argv must outlive the application.
    TApplication(int& Argc, char** Argv);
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

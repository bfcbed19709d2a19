/*
 * Ties the program's lifetime to Qt's: starting creates Qt if needed, running shows the main form,
 * and destruction removes the forms first.
 */
#include "platform/Application.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/Dialogs.h"
#include "platform/Form.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& Argc, char** Argv) : TComponent(nullptr)
{
    Start(Argc, Argv);
}

void TApplication::Start(int& Argc, char** Argv)
{
    // An existing QApplication is used as it is, and FQtApp stays null so it is not destroyed
    // here.
    if (!qApp)
        FQtApp = std::make_unique<QApplication>(Argc, Argv);
    Application = this;
}

TApplication::TApplication(const char* ProgramName) : TComponent(nullptr)
{
    // Qt keeps references to the argument count and array, so both are members.
    FArgv[0] = const_cast<char*>(ProgramName);
    Start(FArgc, FArgv);
}

TApplication::~TApplication()
{
    // The forms go while Qt is still there.
    DestroyComponents();
    if (Application == this)
        Application = nullptr;
}

void TApplication::SetIcon(const std::string& Resource)
{
    QApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(QImage(QString::fromStdString(Resource)))));
}

int TApplication::Run()
{
    // Without a form no window could close and end the loop.
    if (!FMainForm)
        return 0;
    FMainForm->Show();
    return QApplication::exec();
}

void ShowFatalErrorBox(const char* Message)
{
    MessageDlg(Message, TMsgDlgType::mtError, mbAbort, 0);
}

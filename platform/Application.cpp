#include "platform/Application.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/Dialogs.h"
#include "platform/Form.h"

TApplication* Application = nullptr;

TApplication::TApplication(const char* ProgramName) : TComponent(nullptr)
{
    FArgv[0] = const_cast<char*>(ProgramName);
    if (!qApp)
        FQtApp = std::make_unique<QApplication>(FArgc, FArgv);
    Application = this;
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
    if (!FMainForm)
        return 0;
    FMainForm->Show();
    return QApplication::exec();
}

void ShowFatalErrorBox(const char* Message)
{
    MessageDlg(Message, TMsgDlgType::mtError, mbAbort, 0);
}

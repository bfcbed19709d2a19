/*
 * Shows modal message boxes built from a type and a set of button bits, and turns the button
 * clicked into a modal result. MessageDlg first offers the request to the hook, if one is set;
 * otherwise it fills a QMessageBox from the Buttons table, adds the program's own caption where
 * the platform calls for it, and runs it.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/WindowCaption.h"

namespace {

std::function<int(const TMessageDlgRequest&)> gHook;

const char* CaptionOf(TMsgDlgType Type)
{
    switch (Type) {
    case TMsgDlgType::mtWarning:
        return "Warning";
    case TMsgDlgType::mtError:
        return "Error";
    case TMsgDlgType::mtInformation:
        return "Information";
    case TMsgDlgType::mtConfirmation:
        return "Confirm";
    case TMsgDlgType::mtCustom:
        break;
    }
    return "";
}

QMessageBox::Icon IconOf(TMsgDlgType Type)
{
    switch (Type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonInfo
{
    TMsgDlgBtn Button;
    const char* Caption;
    int Result;
    QMessageBox::ButtonRole Role;
};

// One row per button bit. Buttons are added in this order, while the role lets Qt place them as
// the desktop's style wants.
constexpr ButtonInfo Buttons[] = {
    {mbYes, "&Yes", mrYes, QMessageBox::YesRole},
    {mbNo, "&No", mrNo, QMessageBox::NoRole},
    {mbOK, "OK", mrOk, QMessageBox::AcceptRole},
    {mbCancel, "Cancel", mrCancel, QMessageBox::RejectRole},
    {mbHelp, "&Help", mrNone, QMessageBox::HelpRole},
    {mbAbort, "Abort", mrAbort, QMessageBox::RejectRole},
    {mbRetry, "&Retry", mrRetry, QMessageBox::AcceptRole},
    {mbIgnore, "&Ignore", mrIgnore, QMessageBox::AcceptRole},
    {mbAll, "&All", mrAll, QMessageBox::AcceptRole},
};

} // namespace

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons DlgButtons, int HelpCtx)
{
    const TMessageDlgRequest request{Msg, CaptionOf(DlgType), DlgType, DlgButtons, HelpCtx};
    // Asked before the check for an application, so a hook works without one.
    if (gHook)
        return gHook(request);
    if (!qApp)
        return mrCancel;

    QMessageBox box(IconOf(DlgType), QString::fromLatin1(request.Caption.c_str()),
                    QString::fromLatin1(Msg.c_str()), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    std::vector<std::pair<QAbstractButton*, int>> results;
    // Buttons 3 (mbYes | mbNo) adds the first two rows, and results then pairs each new button
    // with mrYes or mrNo.
    for (const ButtonInfo& b : Buttons) {
        if (DlgButtons & b.Button)
            results.emplace_back(box.addButton(QString::fromLatin1(b.Caption), b.Role), b.Result);
    }
    // Escape or closing the box then counts as the single button: a box with only Abort returns
    // mrAbort.
    if (results.size() == 1)
        box.setEscapeButton(results.front().first);
    // Only Close, where the window system's decoration would offer more.
    if (TWindowCaption::DrawnFor(TWindowCaption::PlatformName()))
        TWindowCaption::Install(box);
    box.exec();
    // The clicked button is looked up because exec's return value is not meaningful for buttons
    // added by text and role.
    for (const auto& [button, result] : results) {
        if (box.clickedButton() == button)
            return result;
    }
    return mrCancel;
}

// An empty Hook brings the real boxes back.
void SetMessageDlgHook(std::function<int(const TMessageDlgRequest&)> Hook)
{
    gHook = std::move(Hook);
}

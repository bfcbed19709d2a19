#pragma once

#include <functional>
#include <string>

enum class TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : uint16_t {
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
    mbHelp = 16,
    mbAbort = 32,
    mbRetry = 64,
    mbIgnore = 128,
    mbAll = 256
};
using TMsgDlgButtons = uint16_t;

enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8
};

// What a message box was asked to show.
struct TMessageDlgRequest
{
    std::string Message;
    std::string Caption; // from the type: "Warning", "Error", "Information", "Confirm"
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    int HelpContext;
};

// Shows a modal message box (its caption and icon from the type, one button for each
// of Buttons) and returns the result of the button that closed it.
int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);

// Answers message boxes instead of a person: while set, MessageDlg calls it and
// shows nothing. For tests.
void SetMessageDlgHook(std::function<int(const TMessageDlgRequest&)> Hook);

// The message boxes: the fatal error's box.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Application.h"
#include "platform/Dialogs.h"

namespace {

TEST(Dialogs, TheFatalErrorBoxIsAnErrorWithOneAbortButton)
{
    std::vector<TMessageDlgRequest> shown;
    // The hook takes each request in place of the user and answers with Abort, so the checks below
    // can read what was asked for.
    SetMessageDlgHook([&](const TMessageDlgRequest& r) {
        shown.push_back(r);
        return int(mrAbort);
    });
    ShowFatalErrorBox("Memory Error: in function pow(y,n: RNUMBER) : RNUMBER;");
    // Taken out before the first assertion: the hook refers to the local vector, and a failed
    // ASSERT returns at once.
    SetMessageDlgHook({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Message, "Memory Error: in function pow(y,n: RNUMBER) : RNUMBER;");
    EXPECT_EQ(shown[0].Caption, "Error");
    EXPECT_EQ(shown[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(shown[0].Buttons, mbAbort);
    EXPECT_EQ(shown[0].HelpContext, 0);
}

} // namespace

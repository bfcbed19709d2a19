// The window meeting the platform's faults and ill-timed ends: no system timer left while
// it is built, a description it refuses, closed while the 30-point warning is open, closed
// in the middle of a drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <QApplication>
#include <QTest>

#include "../support/NamedRows.h"
#include "WindowTesting.h"
#include "app/Main.h"
#include "platform/Dialogs.h"
#include "platform/FormReader.h"
#include "platform/Gdi.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "platform/SpeedButton.h"
#include "platform/Timer.h"

namespace {

using TestRows::PrintTo;

// ---- Out of system timers while the window is built -----------------------------------

struct TimerLimitCase
{
    const char* Name;
    // How many system timers may be had. Setting -1 lifts the limit again.
    int Limit;
};

class OutOfTimers : public ::testing::TestWithParam<TimerLimitCase>
{
protected:
    // The points and their count are global and outlive a window, so they are reset before the
    // test.
    void SetUp() override { ResetStore(); }
    // The limit belongs to the whole process. It is lifted here too, because an ASSERT or an
    // unexpected exception leaves the test before its own reset, and later tests would then find
    // no timers.
    void TearDown() override { TTimer::SetSystemTimerLimit(-1); }
};

TEST_P(OutOfTimers, BuildingTheWindowRaisesAndLeavesNothingBehind)
{
    // Counts taken beforehand. The application may hold widgets and fonts of its own, so the test
    // compares with these and not with zero.
    const qsizetype widgetsBefore = QApplication::allWidgets().size();
    const int fontsBefore = Gdi::LiveFontCount();
    // A timer left over from an earlier test would use up part of the limit and shift the point at
    // which building fails.
    ASSERT_EQ(TTimer::LiveTimers(), 0);
    TTimer::SetSystemTimerLimit(GetParam().Limit);
    std::string message;
    try {
        TForm1 form(nullptr);
        // Reached when the constructor does not throw. The message then stays empty and the
        // comparison below fails too.
        ADD_FAILURE() << "the window was built with " << GetParam().Limit << " timers";
    } catch (const EOutOfResources& e) {
        message = e.what();
    }
    // Lifted before the checks, so the second window further down can be built.
    TTimer::SetSystemTimerLimit(-1);
    EXPECT_EQ(message, "Not enough timers available");
    // The constructor threw, so the destructor of TForm1 did not run. What had been built up to
    // then must have been released by its members and owners.
    EXPECT_EQ(TTimer::LiveTimers(), 0);
    EXPECT_EQ(TTimer::SystemTimersInUse(), 0);
    EXPECT_EQ(Gdi::LiveFontCount(), fontsBefore);
    QApplication::processEvents(); // widgets given to deleteLater go now
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore) << "every control went";

    // With the limit lifted the window builds as always.
    auto form = std::make_unique<TForm1>(nullptr);
    // The window takes five system timers, which is why the limits run from 0 to 4: each makes the
    // building stop at a different timer. If the window gains a timer, this number and the list of
    // limits have to follow.
    EXPECT_EQ(TTimer::SystemTimersInUse(), 5);
    form.reset();
    // The ordinary way out must leave no timer behind either.
    EXPECT_EQ(TTimer::LiveTimers(), 0);
}

INSTANTIATE_TEST_SUITE_P(Limits, OutOfTimers,
                         ::testing::Values(TimerLimitCase{"NoneLeft", 0},
                                           TimerLimitCase{"OneLeft", 1},
                                           TimerLimitCase{"TwoLeft", 2},
                                           TimerLimitCase{"ThreeLeft", 3},
                                           TimerLimitCase{"FourLeft", 4}),
                         TestRows::CaseName);

// ---- A description the window refuses ------------------------------------------------

struct DescriptionFaultCase
{
    const char* Name;
    // Must stand in the description word for word. The first place found is the one replaced.
    const char* Recorded; // a line of Main.dfm
    const char* Planted;  // what stands there instead
    const char* Error;    // after "Main.dfm:LINE: "
};

class RefusedDescription : public ::testing::TestWithParam<DescriptionFaultCase>
{
protected:
    // Starts from an empty store, as the window's constructor works on the global points.
    void SetUp() override { ResetStore(); }
};

TEST_P(RefusedDescription, RaisesAtTheLineAndLeavesNothingBehind)
{
    // A copy of the built-in description, so the fault planted stays within this test.
    std::string text(MainFormDescription());
    const size_t at = text.find(GetParam().Recorded);
    // Tells a row that no longer matches the description apart from a window that fails to refuse
    // it.
    ASSERT_NE(at, std::string::npos) << GetParam().Recorded;
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
    // The planted text has no line feed either, so the line number still holds.
    text.replace(at, std::strlen(GetParam().Recorded), GetParam().Planted);

    const qsizetype widgetsBefore = QApplication::allWidgets().size();
    std::string message;
    try {
        // The second argument replaces the built-in description.
        TForm1 form(nullptr, text);
        ADD_FAILURE() << "the window was built";
    } catch (const EReadError& e) {
        message = e.what();
    }
    // File, line and reason are compared as one text, so an error reported at the wrong line fails
    // as well.
    EXPECT_EQ(message, "Main.dfm:" + std::to_string(line) + ": " + GetParam().Error);
    EXPECT_EQ(TTimer::LiveTimers(), 0);
    QApplication::processEvents(); // widgets given to deleteLater go now
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore) << "every control went";
}

// Three kinds of refusal: a reference to a control that does not exist, a property that does not
// exist, and a known property whose value is too large. 400 would ask for more curve points than
// the 300 there is room for.
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedDescription,
    ::testing::Values(
        DescriptionFaultCase{"MisspelledCaptionControl", "AccessibleCaption = Label1",
                             "AccessibleCaption = Labl1",
                             "TLabel 'lblNumOfPnts': property 'AccessibleCaption': no control "
                             "'Labl1' beside it"},
        DescriptionFaultCase{"MisspelledTextProperty", "AccessibleName = 'Toolbar'",
                             "AccesibleName = 'Toolbar'",
                             "TPanel 'Panel1': unknown property 'AccesibleName'"},
        DescriptionFaultCase{"SmoothnessPastTheCurveStore", "Max = 300", "Max = 400",
                             "TScrollBar 'ScrollBar1': property 'Max': 400 is more than the 300 "
                             "curve points the window draws"}),
    TestRows::CaseName);

// ---- Closing at awkward moments -------------------------------------------------------

using ClosingTheWindow = WindowTest;

// The warning opens from inside the handler of the mouse release. Closing the window there means
// that the handler goes on with a form that is already hidden.
TEST_F(ClosingTheWindow, WhileTheWarningIsOpenTheReleaseHandlerStillReturnsCleanly)
{
    // Thirty different places: x runs from 10 to 561 in steps of 19, y takes seven values from 40
    // to 340.
    for (int i = 0; i < MaxCtrlPnts; ++i)
        Place(10 + i * 19, 40 + (i % 7) * 50);
    ASSERT_EQ(NumOfPnts, MaxCtrlPnts);
    // Has to be as large as CtrlPnts, because the copy and the comparison below take the full size
    // of that array.
    TRealPoint before[MaxCtrlPnts + 1];
    std::memcpy(static_cast<void*>(before), CtrlPnts, sizeof CtrlPnts);

    bool asked = false;
    // Answers in place of the dialog, so it runs in the middle of the release. It closes the
    // window, lets the events of the close run and fires a timer before it returns as if OK had
    // been pressed.
    SetMessageDlgHook([&](const TMessageDlgRequest&) {
        asked = true;
        Form->Close();
        QApplication::processEvents(); // the close and the repaints it brings
        Form->Timer1->Tick();
        return int(mrOk);
    });
    // The thirty-first point, which sets off the warning.
    Place(500, 300);
    // Without this the checks below would pass even if no warning had come up.
    ASSERT_TRUE(asked);
    EXPECT_FALSE(Form->Widget()->isVisible());
    EXPECT_EQ(NumOfPnts, MaxCtrlPnts);
    EXPECT_EQ(Form->lblNumOfPnts->Caption(), "30");
    EXPECT_EQ(std::memcmp(before, CtrlPnts, sizeof CtrlPnts), 0) << "the store is unchanged";
    QApplication::processEvents();
    // Destroyed here and not in the fixture's clean-up, so a crash in the destructor falls into
    // this test.
    Form.reset();
}

struct DragCloseCase
{
    const char* Name;
    // Whether the mouse button comes up before the window is destroyed or is still down at that
    // time.
    bool ReleaseAfterClose;
};

// Takes the window from WindowTest and the row from GoogleTest's interface, as the base is already
// a fixture of its own.
class ClosingInADrag : public ClosingTheWindow, public ::testing::WithParamInterface<DragCloseCase>
{};

TEST_P(ClosingInADrag, NeitherTheCloseNorTheDestructionTripsOverTheCapturedMouse)
{
    Place(100, 100);
    Place(200, 300);
    Place(300, 100);
    ClickButton(Form->spdBtnDrag);
    Press(200, 300);
    // The indexes count from 0, so 1 is the second point placed, the one at (200, 300).
    ASSERT_EQ(DragIndex, 1);
    Move(220, 320);
    // Shows that the drag is under way before the window closes.
    ASSERT_EQ(static_cast<long double>(CtrlPnts[1].X), 220.0L);

    // Closing hides the form and does not destroy it. The drag goes on, as the move below shows.
    Form->Close();
    QApplication::processEvents();
    EXPECT_FALSE(Form->Widget()->isVisible());
    Move(240, 330); // a move that was already on its way
    EXPECT_EQ(static_cast<long double>(CtrlPnts[1].X), 240.0L);
    if (GetParam().ReleaseAfterClose) {
        Release(240, 330);
        // -1 means that no point is being dragged.
        EXPECT_EQ(DragIndex, -1);
    }
    // Neither the close nor the moves may add or drop a point.
    EXPECT_EQ(NumOfPnts, 3);
    Form.reset(); // with the mouse still captured unless released above
    QApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosingInADrag,
                         ::testing::Values(DragCloseCase{"DestroyedWithTheButtonDown", false},
                                           DragCloseCase{"ReleasedAfterTheClose", true}),
                         TestRows::CaseName);

} // namespace

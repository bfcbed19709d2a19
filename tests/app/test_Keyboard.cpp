// The window without a mouse: the toolbar's shortcut keys and the actions assistive
// technology runs do what a click does, and what screen readers are told.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QTest>

#include "../support/Cases.h"
#include "../support/TimerTesting.h"
#include "WindowTesting.h"
#include "app/Main.h"
#include "components/Rot3DLbl.h"
#include "platform/Accessible.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"

namespace {

// ---- What a click leaves behind ---------------------------------------------------------

// Everything of the window a click of a toolbar button can change.
struct Outcome
{
    std::array<bool, 6> Down{};
    int16_t Points = 0;
    int16_t Drag = 0;
    std::string Count;
    QImage Picture;
    bool Open = true;

    bool operator==(const Outcome& O) const
    {
        return Down == O.Down && Points == O.Points && Drag == O.Drag && Count == O.Count &&
               Picture == O.Picture && Open == O.Open;
    }
};

void PrintTo(const Outcome& O, std::ostream* Os)
{
    *Os << "down:";
    for (bool d : O.Down)
        *Os << (d ? " 1" : " 0");
    *Os << "; points " << O.Points << ", drag index " << O.Drag << ", count \"" << O.Count << "\", "
        << (O.Open ? "open" : "closed");
}

// How a toolbar button is worked.
enum class Way : uint8_t { Mouse, ShortCut, Action };

// A button, the keys that click it, and where the window stands before the click.
struct ButtonCase
{
    const char* Name;
    TSpeedButton* TForm1::*Button;
    const char* Keys;
};

const ButtonCase Buttons[] = {
    {"Start", &TForm1::spdBtnStart, "Alt+S"},       {"Clear", &TForm1::spdBtnClear, "Alt+C"},
    {"CtrlPnts", &TForm1::spdBtnCtrlPnts, "Alt+P"}, {"CtrlLine", &TForm1::spdBtnCtrlLine, "Alt+L"},
    {"Redraw", &TForm1::spdBtnRedraw, "Alt+R"},     {"Drag", &TForm1::spdBtnDrag, "Alt+D"},
    {"ExitAltX", &TForm1::spdBtnExit, "Alt+X"},     {"ExitCtrlQ", &TForm1::spdBtnExit, "Ctrl+Q"},
};

struct StartCase
{
    const char* Name;
    TSpeedButton* TForm1::*Clicked; // clicked with the mouse before, or nullptr
};

const StartCase Starts[] = {
    {"Placing", nullptr},
    {"Cleared", &TForm1::spdBtnClear},
    {"Dragging", &TForm1::spdBtnDrag},
    {"MarkersHidden", &TForm1::spdBtnCtrlPnts},
};

class ClickPath : public WindowTest,
                  public ::testing::WithParamInterface<std::tuple<ButtonCase, StartCase, Way>>
{
protected:
    // A fresh window, as the program starts.
    void Rebuild()
    {
        Form.reset();
        ResetStore();
        Form = std::make_unique<TForm1>(nullptr);
        Form1 = Form.get();
        Form->Show();
        QApplication::setActiveWindow(Form->Widget());
        Form->Panel5->Update();
    }

    // Three points, the start's click, the button worked one way, then a place and a drag
    // with the mouse: what the button left shows in what they do.
    std::pair<Outcome, Outcome> Run(Way W)
    {
        const auto& [button, start, way] = GetParam();
        Rebuild();
        Place(100, 300);
        Place(300, 60);
        Place(500, 300);
        if (start.Clicked)
            ClickButton(Form.get()->*start.Clicked);
        Work(Form.get()->*button.Button, W, button.Keys);
        const Outcome after = Observe();
        if (!after.Open)
            return {after, after};
        Place(200, 200);
        Press(300, 60);
        Move(320, 80);
        Release(320, 80);
        return {after, Observe()};
    }

    void Work(TSpeedButton* B, Way W, const char* Keys) const
    {
        switch (W) {
        case Way::Mouse:
            ClickButton(B);
            break;
        case Way::ShortCut:
            QTest::keySequence(Form->Widget()->focusWidget(), QKeySequence(QString(Keys)));
            break;
        case Way::Action: {
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(B->Widget());
            ASSERT_NE(i, nullptr);
            QAccessibleActionInterface* a = i->actionInterface();
            ASSERT_NE(a, nullptr);
            ASSERT_FALSE(a->actionNames().isEmpty());
            a->doAction(a->actionNames().front());
            break;
        }
        }
    }

    Outcome Observe() const
    {
        Outcome o;
        o.Open = Form->Widget()->isVisible();
        TSpeedButton* const buttons[] = {Form->spdBtnStart,    Form->spdBtnClear,
                                         Form->spdBtnCtrlPnts, Form->spdBtnCtrlLine,
                                         Form->spdBtnRedraw,   Form->spdBtnDrag};
        for (size_t i = 0; i < o.Down.size(); ++i)
            o.Down[i] = buttons[i]->Down();
        o.Points = NumOfPnts;
        o.Drag = DragIndex;
        o.Count = Form->lblNumOfPnts->Caption();
        o.Picture = Form->Panel5->SurfaceImage().copy(Form->PaintBox1->BoundsRect());
        return o;
    }
};

TEST_P(ClickPath, DoesWhatTheMouseClickDoes)
{
    const auto [clicked, clickedThen] = Run(Way::Mouse);
    const auto [worked, workedThen] = Run(std::get<2>(GetParam()));
    EXPECT_EQ(worked, clicked) << "right after";
    EXPECT_EQ(workedThen, clickedThen) << "after a place and a drag with the mouse";
}

INSTANTIATE_TEST_SUITE_P(Toolbar, ClickPath,
                         ::testing::Combine(::testing::ValuesIn(Buttons),
                                            ::testing::ValuesIn(Starts),
                                            ::testing::Values(Way::ShortCut, Way::Action)),
                         [](const auto& Info) {
                             return std::string(std::get<0>(Info.param).Name) + "_" +
                                    std::get<1>(Info.param).Name + "_" +
                                    (std::get<2>(Info.param) == Way::ShortCut ? "Keys" : "Action");
                         });

// ---- What screen readers are told ---------------------------------------------------------

using Keyboard = WindowTest;

TEST_F(Keyboard, EachButtonTellsItsKeysAndStaysOutOfTheTabChain)
{
    for (const ButtonCase& b : Buttons) {
        SCOPED_TRACE(b.Name);
        TSpeedButton* button = Form.get()->*b.Button;
        EXPECT_EQ(button->Widget()->focusPolicy(), Qt::NoFocus);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(button->Widget());
        ASSERT_NE(i, nullptr);
        QAccessibleActionInterface* a = i->actionInterface();
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->actionNames().size(), 1);
        EXPECT_TRUE(
            a->keyBindingsForAction(a->actionNames().front())
                .contains(QKeySequence(QString(b.Keys)).toString(QKeySequence::NativeText)));
    }
}

TEST_F(Keyboard, ADisabledButtonIgnoresItsKeysAndOffersNoAction)
{
    QApplication::setActiveWindow(Form->Widget());
    Place(100, 300);
    Form->spdBtnClear->SetEnabled(false);
    QTest::keySequence(Form->Widget()->focusWidget(), QKeySequence(QString("Alt+C")));
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(Form->spdBtnClear->Widget());
    ASSERT_NE(i, nullptr);
    EXPECT_TRUE(i->actionInterface()->actionNames().isEmpty());
    i->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(NumOfPnts, 1);
    EXPECT_FALSE(Form->spdBtnClear->Down());
    EXPECT_TRUE(Form->spdBtnStart->Down());
}

// Records the events assistive technology is sent while it lives.
class EventLog
{
public:
    EventLog()
    {
        Accessibility::SetEventTrace(
            [this](QObject* Object, QAccessible::Event Type) { Log.emplace_back(Object, Type); });
    }
    ~EventLog() { Accessibility::SetEventTrace({}); }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    int Count(const QObject* Object, QAccessible::Event Type) const
    {
        int n = 0;
        for (const auto& [object, type] : Log)
            n += object == Object && type == Type;
        return n;
    }

private:
    std::vector<std::pair<QObject*, QAccessible::Event>> Log;
};

TEST_F(Keyboard, TheMarqueeScrollsWithoutTellingScreenReaders)
{
    TRotateable3DLabel* marquee = Form->Rotateable3DLabel3;
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(marquee->AccessibleObject());
    ASSERT_NE(i, nullptr);
    const QString name = i->text(QAccessible::Name),
                  description = i->text(QAccessible::Description);
    const std::string caption = marquee->Caption();
    EventLog events;
    TTimer* timer = OwnedTimer(*marquee);
    ASSERT_NE(timer, nullptr);
    for (int tick = 0; tick < 20; ++tick)
        timer->Tick();
    EXPECT_NE(marquee->Caption(), caption) << "the caption scrolled";
    EXPECT_EQ(events.Count(marquee->AccessibleObject(), QAccessible::NameChanged), 0);
    EXPECT_EQ(i->text(QAccessible::Name), name);
    EXPECT_EQ(i->text(QAccessible::Description), description);
    EXPECT_EQ(name, "Marquee");

    // A name that does change is told once per change.
    QObject* count = Form->lblNumOfPnts->AccessibleObject();
    Place(100, 300);
    EXPECT_EQ(events.Count(count, QAccessible::NameChanged), 1);
}

} // namespace

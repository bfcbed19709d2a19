// The window without a mouse: the toolbar's shortcut keys and the actions assistive
// technology runs do what a click does, and what screen readers are told.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QKeySequence>
#include <QTest>

#include "../support/NamedRows.h"
#include "../support/TimerTesting.h"
#include "WindowTesting.h"
#include "app/Main.h"
#include "components/Rot3DLbl.h"
#include "platform/Accessible.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/ScrollBar.h"

namespace {

using TestRows::PrintTo;

// ---- What a click leaves behind ---------------------------------------------------------

// Everything of the window a click of a toolbar button can change.
struct Outcome
{
    // Whether each toggle is down, in the order of the list in Observe. Exit is missing, as its
    // effect shows in Open.
    std::array<bool, 6> Down{};
    int16_t Points = 0;
    // The index of the point being dragged, or -1.
    int16_t Drag = 0;
    std::string Count;
    // The drawing area cut from the panel's own surface, compared pixel by pixel.
    QImage Picture;
    bool Open = true;

    // A new field has to be added here as well, or a difference in it would go unnoticed.
    bool operator==(const Outcome& O) const
    {
        return Down == O.Down && Points == O.Points && Drag == O.Drag && Count == O.Count &&
               Picture == O.Picture && Open == O.Open;
    }
};

// GoogleTest calls this for the message of a failed comparison. The picture is not printed, so two
// outcomes that read alike in a message differ in their pictures.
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
    // A pointer to a member, not to a button: the tests build the window anew, and the row must
    // find the button in whichever window is there.
    TSpeedButton* TForm1::*Button;
    const char* Keys;
};

// Exit has two rows because two key sequences work it.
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

// What a button does can depend on the mode it is clicked in, so each is tried from several.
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
        // The old window goes before the store is reset and the new one is built, so two windows
        // never share the global points.
        Form.reset();
        ResetStore();
        Form = std::make_unique<TForm1>(nullptr);
        // Form1 is global too and must point to the new window, not to the one just destroyed.
        Form1 = Form.get();
        Form->Show();
        // Key presses reach the focus widget of the active window, so the window has to be made
        // active.
        QApplication::setActiveWindow(Form->Widget());
        Form->Panel5->Update();
    }

    // Three points, the start's click, the button worked one way, then a place and a drag
    // with the mouse: what the button left shows in what they do.
    std::pair<Outcome, Outcome> Run(Way W)
    {
        // W is a parameter of its own and not taken from the row, because the test also runs the
        // same row with the mouse.
        const auto& [button, start, way] = GetParam();
        Rebuild();
        Place(100, 300);
        Place(300, 60);
        Place(500, 300);
        // No click beforehand for the row that starts in the placing mode.
        if (start.Clicked)
            ClickButton(Form.get()->*start.Clicked);
        Work(Form.get()->*button.Button, W, button.Keys);
        const Outcome after = Observe();
        // Exit has closed the window and there is nothing left to click on. The same outcome
        // stands for both moments.
        if (!after.Open)
            return {after, after};
        // The same inputs follow whichever way the button was worked. A mode left behind wrongly
        // changes where points are added or moved, and so changes the second outcome.
        Place(200, 200);
        Press(300, 60);
        Move(320, 80);
        Release(320, 80);
        return {after, Observe()};
    }

    // Returns nothing, as GoogleTest's ASSERT macros require of the function they stand in.
    void Work(TSpeedButton* B, Way W, const char* Keys) const
    {
        switch (W) {
        case Way::Mouse:
            ClickButton(B);
            break;
        case Way::ShortCut:
            // Sent to the widget that has the focus, not to the button, so the shortcut has to
            // find its way through the window.
            QTest::keySequence(Form->Widget()->focusWidget(), QKeySequence(QString(Keys)));
            break;
        case Way::Action: {
            // The path a screen reader takes: from the widget to its accessible interface, on to
            // the actions, then the first action by its name.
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
        // The order here is the order of Outcome::Down, and the number must match its size, as the
        // loop runs over Down.
        TSpeedButton* const buttons[] = {Form->spdBtnStart,    Form->spdBtnClear,
                                         Form->spdBtnCtrlPnts, Form->spdBtnCtrlLine,
                                         Form->spdBtnRedraw,   Form->spdBtnDrag};
        for (size_t i = 0; i < o.Down.size(); ++i)
            o.Down[i] = buttons[i]->Down();
        o.Points = NumOfPnts;
        o.Drag = DragIndex;
        o.Count = Form->lblNumOfPnts->Caption();
        // The surface belongs to the panel. Cutting it to the bounds of the paint box leaves out
        // what lies around the drawing.
        o.Picture = Form->Panel5->SurfaceImage().copy(Form->PaintBox1->BoundsRect());
        return o;
    }
};

TEST_P(ClickPath, DoesWhatTheMouseClickDoes)
{
    // The mouse gives the outcome to compare with. Run builds a fresh window at its start, so the
    // second run owes nothing to the first.
    const auto [clicked, clickedThen] = Run(Way::Mouse);
    const auto [worked, workedThen] = Run(std::get<2>(GetParam()));
    EXPECT_EQ(worked, clicked) << "right after";
    EXPECT_EQ(workedThen, clickedThen) << "after a place and a drag with the mouse";
}

// Eight buttons, four starts and two ways make 64 cases. The mouse is no case of its own, since
// each case already compares with it.
INSTANTIATE_TEST_SUITE_P(Toolbar, ClickPath,
                         ::testing::Combine(::testing::ValuesIn(Buttons),
                                            ::testing::ValuesIn(Starts),
                                            ::testing::Values(Way::ShortCut, Way::Action)),
                         [](const auto& Info) {
                             // Gives names such as Clear_Dragging_Keys. The three parts are needed
                             // to make them unique.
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
        // Clicking a button must not take the focus away from the bar or the drawing area.
        EXPECT_EQ(button->Widget()->focusPolicy(), Qt::NoFocus);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(button->Widget());
        ASSERT_NE(i, nullptr);
        QAccessibleActionInterface* a = i->actionInterface();
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->actionNames().size(), 1);
        // Looks for the row's keys among the bindings instead of comparing the list, because Exit
        // has two. Both sides use the platform's own spelling of the keys.
        EXPECT_TRUE(
            a->keyBindingsForAction(a->actionNames().front())
                .contains(QKeySequence(QString(b.Keys)).toString(QKeySequence::NativeText)));
    }
}

TEST_F(Keyboard, ADisabledButtonIgnoresItsKeysAndOffersNoAction)
{
    QApplication::setActiveWindow(Form->Widget());
    Place(100, 300);
    // Disabled after a point was placed, so a Clear that still worked would show in the count.
    Form->spdBtnClear->SetEnabled(false);
    QTest::keySequence(Form->Widget()->focusWidget(), QKeySequence(QString("Alt+C")));
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(Form->spdBtnClear->Widget());
    ASSERT_NE(i, nullptr);
    EXPECT_TRUE(i->actionInterface()->actionNames().isEmpty());
    // Run by its name although it is not offered, as a client holding an old list of actions might
    // do.
    i->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(NumOfPnts, 1);
    EXPECT_FALSE(Form->spdBtnClear->Down());
    // Clear did not go down, and so the placing mode is still on.
    EXPECT_TRUE(Form->spdBtnStart->Down());
}

// Records the events assistive technology is sent while it lives.
class EventLog
{
public:
    // Installs a trace that writes into this object. The log must therefore be made before the
    // input whose events it is to catch.
    EventLog()
    {
        Accessibility::SetEventTrace(
            [this](QObject* Object, QAccessible::Event Type) { Log.emplace_back(Object, Type); });
    }
    // Takes the trace away before the log is gone, since the trace holds a pointer to it. Two logs
    // at once do not work: the end of one stops the other as well.
    ~EventLog() { Accessibility::SetEventTrace({}); }
    // The trace keeps the address of the first object. A copy would receive nothing and would end
    // the trace when destroyed.
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    int Total() const { return static_cast<int>(Log.size()); }
    // Counts the events of one type, whichever object they were sent for.
    int Count(QAccessible::Event Type) const
    {
        int n = 0;
        for (const auto& entry : Log)
            n += entry.second == Type;
        return n;
    }
    // Counts the events of one type for one object. With nullptr it finds those sent without an
    // object, which is how changes of the single points arrive.
    int Count(const QObject* Object, QAccessible::Event Type) const
    {
        int n = 0;
        for (const auto& [object, type] : Log)
            n += object == Object && type == Type;
        return n;
    }

private:
    // In the order sent. The objects are compared by address and not used, so one destroyed
    // meanwhile does no harm.
    std::vector<std::pair<QObject*, QAccessible::Event>> Log;
};

TEST_F(Keyboard, TheMarqueeScrollsWithoutTellingScreenReaders)
{
    TRotateable3DLabel* marquee = Form->Rotateable3DLabel3;
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(marquee->AccessibleObject());
    ASSERT_NE(i, nullptr);
    // Read before the timer runs, to compare with what a screen reader would get afterwards.
    const QString name = i->text(QAccessible::Name),
                  description = i->text(QAccessible::Description);
    const std::string caption = marquee->Caption();
    EventLog events;
    TTimer* timer = OwnedTimer(*marquee);
    ASSERT_NE(timer, nullptr);
    // Fires the timer by hand, so the test neither waits nor depends on the clock.
    for (int tick = 0; tick < 20; ++tick)
        timer->Tick();
    // Without this the silence checked next would prove nothing, as the marquee might simply have
    // stood still.
    EXPECT_NE(marquee->Caption(), caption) << "the caption scrolled";
    EXPECT_EQ(events.Count(marquee->AccessibleObject(), QAccessible::NameChanged), 0);
    EXPECT_EQ(i->text(QAccessible::Name), name);
    EXPECT_EQ(i->text(QAccessible::Description), description);
    EXPECT_EQ(name, "Marquee");

    // A name that does change is told once per change.
    QObject* count = Form->lblNumOfPnts->AccessibleObject();
    // The first point changes the label's count, and one change must give one event.
    Place(100, 300);
    EXPECT_EQ(events.Count(count, QAccessible::NameChanged), 1);
}

// ---- Drawing with the keyboard ---------------------------------------------------------

// The window worked from the keyboard: the focus in the drawing area, its cursor moved by
// the arrow keys.
class KeyboardWindow : public WindowTest
{
public:
    using WindowTest::ClickButton;
    using WindowTest::Form;
    using WindowTest::Move;
    using WindowTest::Place;
    using WindowTest::Press;
    using WindowTest::Release;

    // Activates once the base has built the window. The helpers below send their keys to whatever
    // widget has the focus, and there must be one.
    void SetUp() override
    {
        WindowTest::SetUp();
        Activate();
    }
    void Activate() const { QApplication::setActiveWindow(Form->Widget()); }
    // A fresh window, as the program starts.
    void Rebuild()
    {
        Form.reset();
        ResetStore();
        // The list of dialogs is emptied as well, so that the warnings of the second run are
        // counted from zero.
        Dialogs.clear();
        Form = std::make_unique<TForm1>(nullptr);
        Form1 = Form.get();
        Form->Show();
        Form->Panel5->Update();
        Activate();
    }
    // Asked for anew with each key, since a key such as Tab moves the focus.
    static QWidget* Focus() { return QApplication::focusWidget(); }
    static void Key(Qt::Key K, Qt::KeyboardModifiers M = {}) { QTest::keyClick(Focus(), K, M); }
    static void Keys(const char* Sequence)
    {
        QTest::keySequence(Focus(), QKeySequence(QString(Sequence)));
    }
    // Tab until the drawing area has the focus.
    void FocusArea() const
    {
        // Sends no Tab when the area already has the focus, so it can be called again at any time.
        // Three tries are a limit that keeps a broken tab order from looping.
        for (int i = 0; i < 3 && !Form->PaintBox1->Focused(); ++i)
            Key(Qt::Key_Tab);
        ASSERT_TRUE(Form->PaintBox1->Focused());
    }
    // The arrow keys that take the cursor to (X, Y): by tens with Shift, then by ones.
    void CursorTo(int X, int Y) const
    {
        for (;;) {
            // Measured from the real cursor in each round, not from a count of the keys sent. The
            // target must lie inside the area: the cursor stops at the edges and the loop would
            // not end.
            const QPoint d = QPoint(X, Y) - Form->PaintBox1->KeyCursor();
            if (d.isNull())
                return;
            // Tens while either distance is 10 or more, x before y. With 23 to the right and 4 up
            // to go, that gives two Shift+Right, three Right and four Up.
            const bool far = std::abs(d.x()) >= 10 || std::abs(d.y()) >= 10;
            const Qt::KeyboardModifiers m = far ? Qt::ShiftModifier : Qt::NoModifier;
            const int step = far ? 10 : 1;
            if (std::abs(d.x()) >= step)
                Key(d.x() > 0 ? Qt::Key_Right : Qt::Key_Left, m);
            else if (std::abs(d.y()) >= step)
                Key(d.y() > 0 ? Qt::Key_Down : Qt::Key_Up, m);
            else
                Key(d.x() != 0 ? (d.x() > 0 ? Qt::Key_Right : Qt::Key_Left)
                               : (d.y() > 0 ? Qt::Key_Down : Qt::Key_Up));
        }
    }
    // The keyboard's counterpart of Place: the cursor goes to the spot and Space does the click.
    void KeyPlace(int X, int Y) const
    {
        CursorTo(X, Y);
        Key(Qt::Key_Space);
    }
    Outcome Observe() const
    {
        Outcome o;
        o.Open = Form->Widget()->isVisible();
        // The same order as in ClickPath, to fit Outcome::Down.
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
    // The drawing area as the offscreen platform's screen, the window's backing store,
    // holds it once the event loop has run.
    QImage OnScreen() const
    {
        // Lets the pending repaints run. Until then the store still holds the old image.
        QCoreApplication::processEvents();
        QPaintDevice* store = Form->Widget()->backingStore()->paintDevice();
        // The cast below is valid for a QImage alone. On another kind of store an empty image
        // comes back and the comparisons fail.
        if (store->devType() != QInternal::Image)
            return {};
        // The bounds of the paint box are relative to the panel, while the store covers the whole
        // window. Hence the mapping.
        const QRect area(
            Form->Panel5->Widget()->mapTo(Form->Widget(), Form->PaintBox1->BoundsRect().topLeft()),
            Form->PaintBox1->BoundsRect().size());
        // Brought to the same format as in Shown, so the two images can be compared directly.
        return static_cast<QImage*>(store)->copy(area).convertToFormat(QImage::Format_RGB32);
    }
    // The drawing area as the screen shows it, overlay included.
    QImage Shown() const
    {
        // Grabbing paints the panel afresh, so it shows how the area should look now. OnScreen
        // shows what was really repainted. Comparing the two finds a change after which no repaint
        // was asked for.
        return Form->Panel5->Widget()
            ->grab(Form->PaintBox1->BoundsRect())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

// The same work done with the mouse and from the keyboard.
struct Work
{
    const char* Name;
    // Plain function pointers, so the functions and lambdas in the table take the window as an
    // argument. KeyboardWindow makes the protected members of WindowTest public for them.
    void (*Mouse)(KeyboardWindow&);
    void (*Keys)(KeyboardWindow&);
};

KeyboardWindow& W(KeyboardWindow& F)
{
    return F;
}

// The three points most of the work below begins with. Their places are known to HeldPoint and to
// the reader tests too.
void MousePlaceThree(KeyboardWindow& F)
{
    W(F).Place(100, 300);
    W(F).Place(300, 60);
    W(F).Place(500, 300);
}
void KeysPlaceThree(KeyboardWindow& F)
{
    // The arrow keys have to reach the drawing area, so the focus goes there first.
    W(F).FocusArea();
    W(F).KeyPlace(100, 300);
    W(F).KeyPlace(300, 60);
    W(F).KeyPlace(500, 300);
}

// The two halves of a row must end in the same outcome, but need not take the same path. Where a
// key has no counterpart on the mouse, the mouse produces the result by other means.
const Work Works[] = {
    {"PlaceThreePoints", MousePlaceThree, KeysPlaceThree},
    {"PlaceWithReturn", [](KeyboardWindow& F) { W(F).Place(40, 50); },
     [](KeyboardWindow& F) {
         W(F).FocusArea();
         W(F).CursorTo(40, 50);
         // Return does what Space does.
         W(F).Key(Qt::Key_Return);
     }},
    {"ThirtyOnePoints",
     [](KeyboardWindow& F) {
         // One point more than fits. The test compares the number of warnings as well as the
         // drawing.
         for (int i = 0; i < 31; ++i)
             W(F).Place(20 + i * 18, 100 + (i % 3) * 60);
     },
     [](KeyboardWindow& F) {
         W(F).FocusArea();
         for (int i = 0; i < 31; ++i)
             W(F).KeyPlace(20 + i * 18, 100 + (i % 3) * 60);
     }},
    {"NoPointAfterClear",
     [](KeyboardWindow& F) {
         MousePlaceThree(F);
         W(F).ClickButton(F.Form->spdBtnClear);
         // After Clear the placing mode is off, so this click adds no point. The keyboard's Space
         // must not either.
         W(F).Place(200, 200);
     },
     [](KeyboardWindow& F) {
         KeysPlaceThree(F);
         W(F).Keys("Alt+C");
         W(F).KeyPlace(200, 200);
     }},
    {"DragAPointByTwentyPixels",
     [](KeyboardWindow& F) {
         MousePlaceThree(F);
         W(F).ClickButton(F.Form->spdBtnDrag);
         // Pressed 3 and 2 pixels off the point at (300, 60), near enough to pick it.
         W(F).Press(303, 62);
         W(F).Move(310, 60);
         W(F).Move(320, 60);
         W(F).Release(320, 60);
     },
     [](KeyboardWindow& F) {
         KeysPlaceThree(F);
         W(F).Keys("Alt+D");
         W(F).CursorTo(303, 62);
         W(F).Key(Qt::Key_Space);
         // Picking has put the cursor onto the point at (300, 60). Two steps of ten take it to
         // (320, 60), where the mouse lets go.
         W(F).Key(Qt::Key_Right, Qt::ShiftModifier);
         W(F).Key(Qt::Key_Right, Qt::ShiftModifier);
         W(F).Key(Qt::Key_Space);
     }},
    {"EscapePutsThePointBack",
     [](KeyboardWindow& F) {
         MousePlaceThree(F);
         W(F).ClickButton(F.Form->spdBtnDrag);
         // The mouse has no Escape, so it carries the point away and back to where it was.
         W(F).Press(300, 60);
         W(F).Move(301, 60);
         W(F).Move(301, 70);
         W(F).Move(300, 60);
         W(F).Release(300, 60);
     },
     [](KeyboardWindow& F) {
         KeysPlaceThree(F);
         W(F).Keys("Alt+D");
         W(F).CursorTo(298, 63);
         W(F).Key(Qt::Key_Space);
         W(F).Key(Qt::Key_Right);
         // The point has moved by (1, 10) when Escape comes, so there is something to put back.
         W(F).Key(Qt::Key_Down, Qt::ShiftModifier);
         W(F).Key(Qt::Key_Escape);
     }},
    {"NothingNearPicksNothing",
     [](KeyboardWindow& F) {
         MousePlaceThree(F);
         W(F).ClickButton(F.Form->spdBtnDrag);
         // (200, 200) is far from the three points, so the press picks none and the move must
         // change nothing.
         W(F).Press(200, 200);
         W(F).Move(210, 200);
         W(F).Release(210, 200);
     },
     [](KeyboardWindow& F) {
         KeysPlaceThree(F);
         W(F).Keys("Alt+D");
         W(F).CursorTo(200, 200);
         W(F).Key(Qt::Key_Space);
         W(F).Key(Qt::Key_Right, Qt::ShiftModifier);
         // A second Space where nothing is held. It must not pick or place anything either.
         W(F).Key(Qt::Key_Space);
     }},
    {"DragTheFirstPoint",
     [](KeyboardWindow& F) {
         MousePlaceThree(F);
         W(F).ClickButton(F.Form->spdBtnDrag);
         // Picked 2 pixels off. The drop is at the same place for both, (98, 311), whatever the
         // offset at the start.
         W(F).Press(98, 301);
         W(F).Move(98, 311);
         W(F).Release(98, 311);
     },
     [](KeyboardWindow& F) {
         KeysPlaceThree(F);
         W(F).Keys("Alt+D");
         W(F).CursorTo(98, 301);
         W(F).Key(Qt::Key_Space);
         W(F).CursorTo(98, 311);
         W(F).Key(Qt::Key_Return);
     }},
    {"DragTheLastPoint",
     [](KeyboardWindow& F) {
         MousePlaceThree(F);
         W(F).ClickButton(F.Form->spdBtnDrag);
         // Picked 4 pixels off in both directions, the widest miss in this table.
         W(F).Press(504, 296);
         W(F).Move(480, 296);
         W(F).Release(480, 296);
     },
     [](KeyboardWindow& F) {
         KeysPlaceThree(F);
         W(F).Keys("Alt+D");
         W(F).CursorTo(504, 296);
         W(F).Key(Qt::Key_Space);
         W(F).CursorTo(480, 296);
         W(F).Key(Qt::Key_Space);
     }},
    {"MarkersAndPolygonHiddenAndShown",
     [](KeyboardWindow& F) {
         MousePlaceThree(F);
         // The markers are clicked twice and the polygon once, so the markers show again at the
         // end and the polygon does not.
         W(F).ClickButton(F.Form->spdBtnCtrlPnts);
         W(F).ClickButton(F.Form->spdBtnCtrlLine);
         W(F).ClickButton(F.Form->spdBtnCtrlPnts);
     },
     [](KeyboardWindow& F) {
         KeysPlaceThree(F);
         W(F).Keys("Alt+P");
         W(F).Keys("Alt+L");
         W(F).Keys("Alt+P");
     }},
};

class KeyboardWork : public KeyboardWindow, public ::testing::WithParamInterface<Work>
{};

TEST_P(KeyboardWork, LeavesWhatTheMouseLeaves)
{
    // The mouse works in the window the fixture has built. The keyboard then gets a fresh one.
    GetParam().Mouse(*this);
    const Outcome mouse = Observe();
    // Has to be read before Rebuild, which empties the list.
    const size_t mouseDialogs = Dialogs.size();
    Rebuild();
    GetParam().Keys(*this);
    const Outcome keys = Observe();
    EXPECT_EQ(keys, mouse);
    EXPECT_EQ(Dialogs.size(), mouseDialogs) << "warnings";
    // A point still held would mean that the last key did not end the drag.
    EXPECT_FALSE(Form->PaintBox1->KeyHolding());
}

INSTANTIATE_TEST_SUITE_P(Drawing, KeyboardWork, ::testing::ValuesIn(Works), TestRows::CaseName);

TEST_F(KeyboardWindow, TabMovesTheFocusBetweenTheBarAndTheDrawingArea)
{
    // A new window has the focus in the scroll bar. The bar and the area are the two stops of the
    // tab order, so two Tabs lead back.
    EXPECT_EQ(Focus(), Form->ScrollBar1->Widget());
    Key(Qt::Key_Tab);
    EXPECT_TRUE(Form->PaintBox1->Focused());
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focus(), Form->ScrollBar1->Widget());
    // Shift+Tab arrives in Qt as a key of its own, Key_Backtab, with Shift held.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(Form->PaintBox1->Focused());
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), Form->ScrollBar1->Widget());
    // A click in the drawing area leaves the focus where it is.
    Place(100, 100);
    EXPECT_EQ(Focus(), Form->ScrollBar1->Widget());
}

TEST_F(KeyboardWindow, UnderAReversedLayoutTheBarsArrowsGoTheWayItsKeysDo)
{
    // Sets the direction back at the end of the scope even if a check throws or returns early. The
    // setting is the application's and would otherwise reach later tests.
    struct Reversed
    {
        Reversed() { QApplication::setLayoutDirection(Qt::RightToLeft); }
        ~Reversed() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } reversed;
    // The window has to be built while the reversed direction is set, since it is the new window
    // that must not take it over.
    Rebuild();
    QWidget* bar = Form->ScrollBar1->Widget();
    EXPECT_EQ(Form->Widget()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(bar->layoutDirection(), Qt::LeftToRight);
    const int at = Form->ScrollBar1->Position();
    // Three pixels from the right edge, which is inside the arrow at that end.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
    EXPECT_EQ(Form->ScrollBar1->Position(), at + 1) << "the right arrow raises it";
    // No click is needed first, because the bar of a new window already has the focus.
    Key(Qt::Key_Right);
    EXPECT_EQ(Form->ScrollBar1->Position(), at + 2) << "and so does the Right key";
}

TEST_F(KeyboardWindow, TheCursorStartsAtTheCentreMovesByOneOrTenAndStaysInside)
{
    TPaintBox* area = Form->PaintBox1;
    FocusArea();
    EXPECT_EQ(area->KeyCursor(), QPoint(area->Width() / 2, area->Height() / 2));
    const QPoint centre = area->KeyCursor();
    Key(Qt::Key_Right);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(area->KeyCursor(), centre + QPoint(1, 10));
    // A hundred steps of ten are enough to reach the edges from the centre. The further presses
    // must leave the cursor there.
    for (int i = 0; i < 100; ++i) {
        Key(Qt::Key_Left, Qt::ShiftModifier);
        Key(Qt::Key_Down, Qt::ShiftModifier);
    }
    // The last pixel inside is the height less one, as the rows count from 0.
    EXPECT_EQ(area->KeyCursor(), QPoint(0, area->Height() - 1));
    for (int i = 0; i < 100; ++i) {
        Key(Qt::Key_Right, Qt::ShiftModifier);
        Key(Qt::Key_Up, Qt::ShiftModifier);
    }
    EXPECT_EQ(area->KeyCursor(), QPoint(area->Width() - 1, 0));
    // A mouse press takes the cursor to it.
    Place(50, 60);
    EXPECT_EQ(area->KeyCursor(), QPoint(50, 60));
}

TEST_F(KeyboardWindow, TheCursorShowsOverThePictureAndNeverInIt)
{
    KeysPlaceThree(*this);
    // Moves the cursor ten pixels off the last point, so the marker does not lie under the
    // crosshair.
    Key(Qt::Key_Left, Qt::ShiftModifier);
    // Taken from the panel's surface, where the cursor must not appear. Shown includes it.
    const QImage picture = Observe().Picture;
    const QImage focused = Shown();
    const QPoint c = Form->PaintBox1->KeyCursor();
    // Three pixels out from the centre, along the arm. One pixel to the side of it lies the white
    // edge that keeps the cross visible on dark parts.
    EXPECT_EQ(focused.pixel(c + QPoint(3, 0)), 0xFF000000u) << "the crosshair's arm";
    EXPECT_EQ(focused.pixel(c + QPoint(0, 3)), 0xFF000000u);
    EXPECT_EQ(focused.pixel(c + QPoint(3, 1)), 0xFFFFFFFFu) << "its white edge";
    EXPECT_NE(focused, picture);
    // The cursor moves over the picture and the picture stays as it is.
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Observe().Picture, picture);
    // Without the focus the screen shows the picture alone.
    Key(Qt::Key_Tab);
    EXPECT_FALSE(Form->PaintBox1->Focused());
    EXPECT_EQ(Shown(), picture);
}

// A point of the three KeysPlaceThree places, picked from the keyboard.
struct HeldCase
{
    const char* Name;
    // Counted from 0, as DragIndex is. The names told to screen readers count from 1.
    int Index;
    QPoint At;
};

class HeldPoint : public KeyboardWindow, public ::testing::WithParamInterface<HeldCase>
{};

TEST_P(HeldPoint, ThePointIsHeldMovedAndDroppedAndTheCursorShowsItHeldOverItsWholeMarker)
{
    const HeldCase& c = GetParam();
    KeysPlaceThree(*this);
    Keys("Alt+D");
    // Four by four pixels from two left and above: for (300, 60) it covers 298 to 301 and 58 to
    // 61.
    const QRect marker(c.At - QPoint(2, 2), QSize(4, 4));
    // Picked 2 pixels off, the cursor goes onto the point; Escape puts it down again.
    CursorTo(c.At.x() + 2, c.At.y() - 1);
    Key(Qt::Key_Space);
    ASSERT_TRUE(Form->PaintBox1->KeyHolding());
    EXPECT_EQ(DragIndex, c.Index);
    // Must hold before the pictures are taken. The cursor has to stand on the point for the test
    // to show that it does not cover the marker.
    ASSERT_EQ(Form->PaintBox1->KeyCursor(), c.At);
    // Picture and screen are both taken while the point is held, to compare with the same ones
    // after Escape.
    const QImage picture = Observe().Picture;
    const QImage held = Shown();
    Key(Qt::Key_Escape);
    ASSERT_FALSE(Form->PaintBox1->KeyHolding());
    const QImage free = Shown();
    EXPECT_EQ(Observe().Picture, picture) << "Escape moved nothing";
    // The overlay is in one image and not in the other, so equal pixels within the marker mean
    // that it leaves the marker free.
    EXPECT_EQ(held.copy(marker), picture.copy(marker)) << "the marker shows whole while held";
    EXPECT_EQ(free.copy(marker), picture.copy(marker)) << "and under the cursor alone";
    EXPECT_NE(held, free) << "holding shows";

    // Held again, moved ten pixels down and dropped: that point moves, no other.
    TRealPoint before[3];
    // A copy of the stored points, as the drop changes one of them in place.
    std::copy(CtrlPnts, CtrlPnts + 3, before);
    EXPECT_EQ(OnScreen(), free) << "put down, the screen shows it";
    // The cursor already stands on the point, so nothing moves. The sign of holding is the one
    // change, and it must still bring about a repaint.
    Key(Qt::Key_Space);
    EXPECT_EQ(OnScreen(), held) << "held where the cursor stands, the screen shows it";
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Space);
    EXPECT_FALSE(Form->PaintBox1->KeyHolding());
    for (int i = 0; i < 3; ++i) {
        // The point held goes down by ten pixels. The others are compared with the copy.
        const QPoint expected =
            i == c.Index ? c.At + QPoint(0, 10) : QPoint(Pixel(before[i].X), Pixel(before[i].Y));
        EXPECT_EQ(QPoint(Pixel(CtrlPnts[i].X), Pixel(CtrlPnts[i].Y)), expected) << "point " << i;
    }
}

// The first and the last point are the ends of the curve, the middle one is not, so both kinds are
// tried.
INSTANTIATE_TEST_SUITE_P(Points, HeldPoint,
                         ::testing::Values(HeldCase{"First", 0, {100, 300}},
                                           HeldCase{"Middle", 1, {300, 60}},
                                           HeldCase{"Last", 2, {500, 300}}),
                         TestRows::CaseName);

// Qt announces the widget that takes the focus, here the panel around the area, but only
// while a client listens: the accessibility bus test counts what goes out.
TEST_F(KeyboardWindow, TabIntoTheDrawingAreaIsAnnouncedOnceByTheAreaAlone)
{
    QAccessibleInterface* area =
        QAccessible::queryAccessibleInterface(Form->PaintBox1->AccessibleObject());
    QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(Form->Panel5->Widget());
    ASSERT_NE(area, nullptr);
    ASSERT_NE(pane, nullptr);
    // Begins after the interfaces have been fetched, so the log starts with the Tab.
    EventLog events;
    FocusArea();
    QCoreApplication::processEvents();
    // Counts the focus events of all objects. Together with the next line it shows that the single
    // one came from the area and none from the panel.
    EXPECT_EQ(events.Count(QAccessible::Focus), 1);
    EXPECT_EQ(events.Count(Form->PaintBox1->AccessibleObject(), QAccessible::Focus), 1);
    EXPECT_TRUE(area->state().focused);
    EXPECT_FALSE(pane->state().focused) << "the area has the focus, not the panel around it";
}

// Tells the drawing area's accessible name and its children's.
struct Reader
{
    // Borrowed from Qt, which owns the interface. The names are asked for afresh at each call, so
    // one Reader serves a whole test.
    QAccessibleInterface* Area;
    std::string Name() const { return Area->text(QAccessible::Name).toStdString(); }
    std::vector<std::string> Points() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < Area->childCount(); ++i) {
            QAccessibleInterface* c = Area->child(i);
            // Reported and passed over instead of asserted, since ASSERT cannot be used in a
            // function that returns a value. The list then comes out shorter.
            if (!c) {
                ADD_FAILURE() << "no child " << i;
                continue;
            }
            // Child and parent must agree in both directions. A screen reader moves up and
            // sideways from a point as well as down to it.
            EXPECT_EQ(Area->indexOfChild(c), i);
            EXPECT_EQ(c->parent(), Area);
            out.push_back(c->text(QAccessible::Name).toStdString());
        }
        return out;
    }
};

TEST_F(KeyboardWindow, TheDrawingAreaReadsItsStateAndItsPointsAndTellsEachChangeOnce)
{
    QObject* object = Form->PaintBox1->AccessibleObject();
    const Reader area{QAccessible::queryAccessibleInterface(object)};
    ASSERT_NE(area.Area, nullptr);
    EventLog events;
    FocusArea();
    QCoreApplication::processEvents();
    EXPECT_EQ(events.Count(object, QAccessible::Focus), 1);
    EXPECT_TRUE(area.Area->state().focused);
    QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(Form->Panel5->Widget());
    EXPECT_EQ(pane->focusChild(), area.Area);
    const QPoint centre(Form->PaintBox1->Width() / 2, Form->PaintBox1->Height() / 2);
    // The name of a fresh window: no points, the placing mode on, the cursor at the centre.
    EXPECT_EQ(area.Name(), "Drawing area: 0 points, Start down, Drag up, cursor at " +
                               std::to_string(centre.x()) + ", " + std::to_string(centre.y()));

    KeysPlaceThree(*this);
    EXPECT_EQ(area.Points(), (std::vector<std::string>{"Point 1: 100, 300", "Point 2: 300, 60",
                                                       "Point 3: 500, 300"}));
    EXPECT_EQ(area.Name(), "Drawing area: 3 points, Start down, Drag up, cursor at 500, 300");
    // Counted for the area itself, unlike the removals below, which are sent without an object.
    EXPECT_EQ(events.Count(object, QAccessible::ObjectCreated), 3) << "once per point placed";

    Keys("Alt+D");
    EXPECT_EQ(area.Name(), "Drawing area: 3 points, Start down, Drag down, cursor at 500, 300");
    CursorTo(301, 61);
    Key(Qt::Key_Space);
    // Picked from (301, 61), the cursor jumps onto the point, so the name tells (300, 60).
    EXPECT_EQ(area.Name(),
              "Drawing area: 3 points, Start down, Drag down, cursor at 300, 60, holding");
    // The name changes of points arrive without an object. The number so far is kept, and the
    // steps below are counted from it.
    const int named = events.Count(nullptr, QAccessible::NameChanged);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(events.Count(nullptr, QAccessible::NameChanged), named + 2)
        << "the dragged point's name, once per step";
    Key(Qt::Key_Space);
    // Two steps down from 60. The index 1 is the second point.
    EXPECT_EQ(area.Points()[1], "Point 2: 300, 62");

    // The showcase moves without a word to the screen reader.
    const int told = events.Total();
    for (int tick = 0; tick < 20; ++tick)
        for (TTimer* t : AllOwnedTimers(*Form))
            t->Tick();
    // cppcheck-suppress knownConditionTrueFalse ; it cannot see the timers' handlers
    EXPECT_EQ(events.Total(), told);

    Keys("Alt+C");
    EXPECT_TRUE(area.Points().empty());
    EXPECT_EQ(events.Count(nullptr, QAccessible::ObjectDestroyed), 3) << "once per point";
    // Clear releases Start and Drag but leaves the cursor where the last drop was.
    EXPECT_EQ(area.Name(), "Drawing area: 0 points, Start up, Drag up, cursor at 300, 62");
    Key(Qt::Key_Tab);
    EXPECT_EQ(area.Name(), "Drawing area") << "the plain name without the focus";
}

// Points placed and cleared one way; each change is told right after the input that made it.
struct TellCase
{
    const char* Name;
    void (*Place)(KeyboardWindow&);
    // Removes the points by way of the same Clear button, whether by click, shortcut or accessible
    // action.
    void (*Clear)(KeyboardWindow&);
};

// The last row mixes the ways: points placed with the mouse, then cleared as a screen reader would
// do it.
const TellCase Tells[] = {
    {"Mouse", MousePlaceThree, [](KeyboardWindow& F) { W(F).ClickButton(F.Form->spdBtnClear); }},
    {"Keys", KeysPlaceThree, [](KeyboardWindow& F) { W(F).Keys("Alt+C"); }},
    {"MouseAndAction", MousePlaceThree,
     [](KeyboardWindow& F) {
         QAccessibleInterface* i =
             QAccessible::queryAccessibleInterface(F.Form->spdBtnClear->Widget());
         ASSERT_NE(i, nullptr);
         i->actionInterface()->doAction(i->actionInterface()->actionNames().front());
     }},
};

class TellsEachChange : public KeyboardWindow, public ::testing::WithParamInterface<TellCase>
{};

TEST_P(TellsEachChange, OnceRightAfterTheInput)
{
    QObject* object = Form->PaintBox1->AccessibleObject();
    const Reader area{QAccessible::queryAccessibleInterface(object)};
    ASSERT_NE(area.Area, nullptr);
    // Stands before the first point, since events sent before the log exists are lost.
    EventLog events;
    GetParam().Place(*this);
    // Checked without running the event loop in between, so an event put off until later would be
    // missing here.
    EXPECT_EQ(events.Count(object, QAccessible::ObjectCreated), 3) << "once per point placed";
    EXPECT_EQ(area.Points().size(), 3U);
    GetParam().Clear(*this);
    // Three points gone must give three events, not one for the whole clearing.
    EXPECT_EQ(events.Count(nullptr, QAccessible::ObjectDestroyed), 3) << "once per point";
}

INSTANTIATE_TEST_SUITE_P(Drawing, TellsEachChange, ::testing::ValuesIn(Tells), TestRows::CaseName);

} // namespace

// The window as a screen reader reads it, through Qt's accessibility interfaces.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>

#include <QAccessible>
#include <QRegularExpression>
#include <QTest>

#include "StoreTesting.h"
#include "app/Main.h"
#include "components/BouncImg.h"
#include "components/Mvball.h"
#include "platform/GraphicControl.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/ScrollBar.h"
#include "platform/SpeedButton.h"

namespace {

// Each test gets a fresh window, and SetUp walks Qt's accessibility tree from the window's widget
// once, keeping the interfaces in Found by their objects. Tests look controls up there instead of
// asking Qt for them directly, so a control that exists but that the tree does not lead to comes
// back as nullptr and fails.
class Accessible : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The points and their count are globals that outlast a window, so they are zeroed before
        // the form is built; the tests below rely on the count starting at 0.
        ResetStore();
        Form = std::make_unique<TForm1>(nullptr);
        Form1 = Form.get();
        Form->Show();
        // An ASSERT inside Collect leaves only that call, but gtest still skips the test body once
        // SetUp has recorded a fatal failure, so tests do not run on a half-filled map.
        Collect(QAccessible::queryAccessibleInterface(Form->Widget()));
    }
    void TearDown() override
    {
        // Qt deletes an object's interface along with the object, so the pointers in Found must
        // not be used once the form is gone.
        Form.reset();
        Form1 = nullptr;
    }
    // Every interface reachable from the window, by its object.
    void Collect(QAccessibleInterface* I)
    {
        ASSERT_NE(I, nullptr);
        ASSERT_TRUE(I->isValid());
        Found[I->object()] = I;
        for (int i = 0; i < I->childCount(); ++i) {
            QAccessibleInterface* c = I->child(i);
            ASSERT_NE(c, nullptr) << "child " << i;
            // The tree has to agree in both directions: a child asked for by index must report
            // that index and name this interface as its parent. These are EXPECTs so that the walk
            // goes on and reports further mismatches.
            EXPECT_EQ(I->indexOfChild(c), i);
            EXPECT_EQ(c->parent(), I);
            Collect(c);
        }
    }
    // A graphic control has no widget of its own and is represented by a separate accessible
    // object, while a windowed control is represented by its widget. The result must be the same
    // pointer that the interface returns from object(), as it is the key into Found.
    static QObject* ObjectOf(TControl* C)
    {
        if (auto* g = dynamic_cast<TGraphicControl*>(C))
            return g->AccessibleObject();
        auto* w = dynamic_cast<TWinControl*>(C);
        return w ? w->Widget() : nullptr;
    }
    QAccessibleInterface* Of(TControl* C)
    {
        const auto it = Found.find(ObjectOf(C));
        return it == Found.end() ? nullptr : it->second;
    }
    static std::string Name(QAccessibleInterface* I)
    {
        return I->text(QAccessible::Name).toStdString();
    }
    static std::string Description(QAccessibleInterface* I)
    {
        return I->text(QAccessible::Description).toStdString();
    }

    std::unique_ptr<TForm1> Form;
    std::map<QObject*, QAccessibleInterface*> Found;
};

TEST_F(Accessible, EveryControlCanBeReachedAndHasANameAndADescription)
{
    int controls = 0;
    for (TComponent* component : Form->Components()) {
        auto* control = dynamic_cast<TControl*>(component);
        if (!control)
            continue;
        // Only controls are counted; owned components that are not a TControl were skipped above.
        ++controls;
        SCOPED_TRACE(control->Name());
        QAccessibleInterface* i = Of(control);
        ASSERT_NE(i, nullptr) << "not reachable from the window";
        EXPECT_FALSE(Name(i).empty());
        EXPECT_FALSE(Description(i).empty());
        // Only the size is compared, because rect() is in screen coordinates and its position
        // depends on where the window was put.
        EXPECT_EQ(i->rect().size(), QSize(control->Width(), control->Height()));
    }
    // The fixed number keeps the loop from passing on a form that lost controls; it has to be
    // changed together with the form.
    EXPECT_EQ(controls, 23) << "every control of the form";
    QAccessibleInterface* window = Found.at(Form->Widget());
    EXPECT_EQ(Name(window), "Curvatrix");
    EXPECT_EQ(window->role(), QAccessible::Window);
}

// One row of the table below: Control is the component name used for the lookup and as the test's
// name, and the rest is what the interface must return.
struct Expected
{
    const char* Control;
    const char* Name;
    const char* Description;
    QAccessible::Role Role;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Expected;
// without it a failing row would be printed as raw bytes.
void PrintTo(const Expected& E, std::ostream* Os)
{
    *Os << E.Control;
}

class AccessibleText : public Accessible, public ::testing::WithParamInterface<Expected>
{};

TEST_P(AccessibleText, ReadsAsTheUserSeesIt)
{
    const Expected& e = GetParam();
    // Stays null when no component has the name or when the one found is not a control, and the
    // assertion after the loop catches both.
    TControl* control = nullptr;
    for (TComponent* c : Form->Components()) {
        if (c->Name() == e.Control)
            control = dynamic_cast<TControl*>(c);
    }
    ASSERT_NE(control, nullptr);
    QAccessibleInterface* i = Of(control);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(Name(i), e.Name);
    EXPECT_EQ(Description(i), e.Description);
    EXPECT_EQ(i->role(), e.Role);
}

// The last argument names each test after its control, so a control can have only one row. Redraw
// and Exit are expected as push buttons and the other five speed buttons as check boxes. The count
// reads 0 because SetUp reset the store.
INSTANTIATE_TEST_SUITE_P(
    Controls, AccessibleText,
    ::testing::Values(
        Expected{"spdBtnStart", "Start", "Start to draw control points.", QAccessible::CheckBox},
        Expected{"spdBtnClear", "Clear", "Clear drawing.", QAccessible::CheckBox},
        Expected{"spdBtnCtrlPnts", "Ctrl.Pnts", "Display control points.", QAccessible::CheckBox},
        Expected{"spdBtnCtrlLine", "Ctrl.Line", "Display lines between control points.",
                 QAccessible::CheckBox},
        Expected{"spdBtnRedraw", "Redraw", "Refresh drawing", QAccessible::PushButton},
        Expected{"spdBtnDrag", "Drag", "Select control point to drag.", QAccessible::CheckBox},
        Expected{"spdBtnExit", "Exit", "Bye bye.", QAccessible::PushButton},
        Expected{"ScrollBar1", "Smoothness", "The number of curve points, 2 to 300",
                 QAccessible::ScrollBar},
        Expected{"Label1", "Number of control points:", "The number of control points placed",
                 QAccessible::StaticText},
        Expected{"lblNumOfPnts", "Number of control points: 0",
                 "The number of control points placed", QAccessible::StaticText},
        Expected{"Rotateable3DLabel1", "Bezier Demo",
                 "The words Bezier Demo in raised letters, turning round", QAccessible::StaticText},
        Expected{"Rotateable3DLabel3", "Marquee", "A line of raised text scrolling along the strip",
                 QAccessible::StaticText},
        Expected{"MovingBall1", "Moving ball", "A red ball bouncing in the strip",
                 QAccessible::Graphic},
        Expected{"PaintBox1", "Drawing area",
                 "Release the left button to place a control point; with Drag down, press on a "
                 "point and move the mouse to drag it",
                 QAccessible::Canvas},
        Expected{"BouncingImage1", "Red flag",
                 "A red flag with a white crescent and star, bouncing in the strip",
                 QAccessible::Graphic},
        Expected{"BouncingImage2", "Red and white flag",
                 "A white band between red ones with a red crescent and star, bouncing in the "
                 "strip",
                 QAccessible::Graphic}),
    [](const auto& Info) { return std::string(Info.param.Control); });

TEST_F(Accessible, NoNameOrDescriptionReadsAsAClassNameWhileTheHintsStayAsTheyAre)
{
    // Matches a whole word made of T, a second capital and at least one more letter or digit, or
    // the word "component". "TMovingBall component." matches twice, while "The words Bezier Demo"
    // does not match because the letter after T is small.
    const QRegularExpression className("\\bT[A-Z][A-Za-z0-9]+\\b|\\bcomponent\\b");
    for (TComponent* component : Form->Components()) {
        auto* control = dynamic_cast<TControl*>(component);
        QAccessibleInterface* i = control ? Of(control) : nullptr;
        if (!i)
            continue;
        SCOPED_TRACE(control->Name());
        EXPECT_FALSE(className.match(QString::fromStdString(Name(i))).hasMatch()) << Name(i);
        EXPECT_FALSE(className.match(QString::fromStdString(Description(i))).hasMatch())
            << Description(i);
    }
    // The hints do contain class names, so the accessible texts have to differ from them for these
    // two controls.
    EXPECT_EQ(Form->MovingBall1->Hint(), "TMovingBall component.");
    EXPECT_EQ(Form->BouncingImage2->Hint(), "TBouncingImage component.");
}

TEST_F(Accessible, TheCountIsReadWithItsCaptionAsItChanges)
{
    QAccessibleInterface* count = Of(Form->lblNumOfPnts);
    ASSERT_NE(count, nullptr);
    // The click is a press and a release, which places one point. The interface fetched before it
    // is read again afterwards, so its name must follow the label instead of being fixed when the
    // interface was made.
    QTest::mouseClick(Form->Panel5->Widget(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(Name(count), "Number of control points: 1");
    QTest::mouseClick(Form->spdBtnClear->Widget(), Qt::LeftButton);
    EXPECT_EQ(Name(count), "Number of control points: 0");
}

TEST_F(Accessible, TheSmoothnessIsReadAsShownAndLabelsOfferTheirText)
{
    QAccessibleInterface* value = Of(Form->Label3);
    ASSERT_NE(value, nullptr);
    // Label3 has no text of its own yet, so its name is the caption "Smoothness:" alone; one key
    // step from 10 then makes it "Smoothness: 11".
    EXPECT_EQ(Name(value), "Smoothness:") << "nothing shown yet";
    QTest::keyClick(Form->ScrollBar1->Widget(), Qt::Key_Right);
    EXPECT_EQ(Name(value), "Smoothness: 11");
    // The text interface gives a label's own text without the caption joined to its name: Label3
    // offers "11" here although its name reads "Smoothness: 11".
    const std::pair<TControl*, const char*> shown[] = {{Form->Label3, "11"},
                                                       {Form->lblNumOfPnts, "0"},
                                                       {Form->Label1, "Number of control points:"},
                                                       {Form->Label2, "Smoothness:"}};
    for (const auto& [label, text] : shown) {
        SCOPED_TRACE(label->Name());
        QAccessibleTextInterface* t = Of(label)->textInterface();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text(0, t->characterCount()).toStdString(), text);
    }
    EXPECT_EQ(Of(Form->PaintBox1)->textInterface(), nullptr) << "a drawing has no text";
}

TEST_F(Accessible, TheScrollBarGivesItsValueAsTheKeyboardMovesIt)
{
    QAccessibleInterface* bar = Of(Form->ScrollBar1);
    ASSERT_NE(bar, nullptr);
    QAccessibleValueInterface* value = bar->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 10);
    EXPECT_EQ(value->minimumValue().toInt(), 2);
    EXPECT_EQ(value->maximumValue().toInt(), 300);
    // The same value interface is read before and after the key, so it must report the bar's
    // current position, here 10 plus one step.
    QTest::keyClick(Form->ScrollBar1->Widget(), Qt::Key_Right);
    EXPECT_EQ(value->currentValue().toInt(), 11);
    EXPECT_TRUE(bar->state().focusable);
}

TEST_F(Accessible, APointOverTheDrawingAreaIsTheLabelOrTheArea)
{
    QAccessibleInterface* area = Found.at(Form->Panel5->Widget());
    // childAt takes screen coordinates, hence the mapping. The point lies 2 pixels inside the
    // label's corner, where the drawing area is underneath, so the label has to win.
    const QPoint label = Form->Panel5->Widget()->mapToGlobal(
        QPoint(Form->Label1->Left() + 2, Form->Label1->Top() + 2));
    // This position is clear of the labels, so the hit falls through to the drawing area.
    const QPoint free = Form->Panel5->Widget()->mapToGlobal(QPoint(300, 300));
    EXPECT_EQ(area->childAt(label.x(), label.y()), Of(Form->Label1));
    EXPECT_EQ(area->childAt(free.x(), free.y()), Of(Form->PaintBox1));
}

} // namespace

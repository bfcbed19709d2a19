// The scroll bar: OnChange, clicks in the trough, dragging the thumb, its keys and its
// focus.
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "platform/Panel.h"
#include "platform/ScrollBar.h"
#include "platform/SpeedButton.h"

#include "../support/Mouse.h"
#include "../support/NamedRows.h"

namespace {

using TestRows::PrintTo;

// Drives a scroll bar from code, by mouse and by keyboard, and checks the position it reaches, the
// notifications it sends and how it treats the focus. Where notifications matter, the range and
// starting position are set first and OnChange is attached afterwards, so that the recorded list
// holds only what the tested action caused. The handler reads Position itself, which shows that
// the new value is already in force when it runs. Mouse, key and focus events go to the Qt widget
// behind the bar, not to the bar's own methods.
TEST(ScrollBar, ChangeFiresForEveryNewPositionWithinRange)
{
    TPanel panel(nullptr);
    auto* bar = new TScrollBar(&panel);
    bar->SetParent(&panel);
    bar->SetMax(300);
    bar->SetMin(2);
    std::vector<int> seen;
    bar->OnChange = [&](TObject*) { seen.push_back(bar->Position()); };
    bar->SetPosition(10);
    bar->SetPosition(10);
    // Out-of-range values are clamped before they are reported: 1000 arrives as 300 and -5 as 2,
    // while the repeated 10 above reports nothing.
    bar->SetPosition(1000);
    bar->SetPosition(-5);
    EXPECT_EQ(seen, (std::vector<int>{10, 300, 2}));
}

struct TroughCase
{
    const char* Name;
    int LargeChange;
    QPoint Click; // in the bar, which is 135 by 19 with its thumb in the middle
    // Both the final position and the single value OnChange may report.
    int Expected;
};

class ScrollBarTrough : public ::testing::TestWithParam<TroughCase>
{};

// Position 150 in the range 2 to 300 puts the thumb near the middle, so x 115 hits the trough to
// its right and x 25 to its left. With a LargeChange of 7 the right click gives 150 + 7 = 157.
// Comparing the whole list also catches a click that steps twice or reports intermediate values.
TEST_P(ScrollBarTrough, AClickMovesByLargeChangeOnce)
{
    const TroughCase& c = GetParam();
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 200, 40);
    auto* bar = new TScrollBar(&panel);
    bar->SetParent(&panel);
    bar->SetBounds(10, 10, 135, 19);
    bar->SetMin(2);
    bar->SetMax(300);
    bar->SetLargeChange(c.LargeChange);
    bar->SetPosition(150);
    std::vector<int> seen;
    bar->OnChange = [&](TObject*) { seen.push_back(bar->Position()); };
    panel.Widget()->show();

    QTest::mouseClick(bar->Widget(), Qt::LeftButton, {}, c.Click);

    EXPECT_EQ(bar->Position(), c.Expected);
    EXPECT_EQ(seen, std::vector<int>{c.Expected});
}

INSTANTIATE_TEST_SUITE_P(Clicks, ScrollBarTrough,
                         ::testing::Values(TroughCase{"RightOfTheThumbByOne", 1, {115, 9}, 151},
                                           TroughCase{"LeftOfTheThumbByOne", 1, {25, 9}, 149},
                                           TroughCase{"RightOfTheThumbBySeven", 7, {115, 9}, 157}),
                         TestRows::CaseName);

TEST(ScrollBar, DraggingTheThumbChangesThePositionBeforeTheRelease)
{
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 200, 40);
    auto* bar = new TScrollBar(&panel);
    bar->SetParent(&panel);
    bar->SetBounds(10, 10, 135, 19);
    bar->SetMin(2);
    bar->SetMax(300);
    bar->SetPosition(100);
    std::vector<int> seen;
    bar->OnChange = [&](TObject*) { seen.push_back(bar->Position()); };
    panel.Widget()->show();
    // The cast is unchecked, so this test relies on the bar's widget being a QScrollBar.
    auto* widget = static_cast<QScrollBar*>(bar->Widget());
    QStyleOptionSlider option;
    // The style works out the thumb's rectangle from these values, so they must mirror the
    // widget's present range, page step and position. They are copied by hand because QScrollBar
    // keeps its own function for filling the option protected.
    option.initFrom(widget);
    option.subControls = QStyle::SC_All;
    option.orientation = widget->orientation();
    option.minimum = widget->minimum();
    option.maximum = widget->maximum();
    option.sliderPosition = widget->sliderPosition();
    option.sliderValue = widget->value();
    option.singleStep = widget->singleStep();
    option.pageStep = widget->pageStep();
    const QPoint thumb =
        widget->style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, widget)
            .center();

    SendMouse(widget, QEvent::MouseButtonPress, thumb, Qt::LeftButton, Qt::LeftButton);
    // A move event names no button as its cause but lists the left one as still held, which is
    // what makes it a drag.
    SendMouse(widget, QEvent::MouseMove, thumb + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
    // Stops the test here if nothing was reported, since calling back on an empty vector is
    // undefined.
    ASSERT_FALSE(seen.empty()) << "no change while the thumb moved";
    EXPECT_GT(seen.back(), 100);
    EXPECT_EQ(bar->Position(), seen.back());
    SendMouse(widget, QEvent::MouseButtonRelease, thumb + QPoint(20, 0), Qt::LeftButton,
              Qt::NoButton);
    // The release must leave the bar where the last move put it, neither snapping back nor moving
    // on.
    EXPECT_EQ(bar->Position(), seen.back());
}

struct KeyCase
{
    const char* Name;
    Qt::Key Key;
    int From;
    // Empty when the key must not move the bar; the position is then expected to remain at From.
    std::vector<int> Seen; // the positions OnChange saw
};

class ScrollBarKeys : public ::testing::TestWithParam<KeyCase>
{};

// The two step sizes differ, 3 for the arrow keys and 20 for the page keys, so a key wired to the
// wrong one gives a wrong position.
TEST_P(ScrollBarKeys, MoveItAsAClickWouldFiringOnChangeOnce)
{
    const KeyCase& c = GetParam();
    TPanel panel(nullptr);
    auto* bar = new TScrollBar(&panel);
    bar->SetParent(&panel);
    bar->SetMax(300);
    bar->SetMin(2);
    bar->SetSmallChange(3);
    bar->SetLargeChange(20);
    bar->SetPosition(c.From);
    std::vector<int> seen;
    bar->OnChange = [&](TObject*) { seen.push_back(bar->Position()); };
    QTest::keyClick(bar->Widget(), c.Key);
    EXPECT_EQ(seen, c.Seen);
    EXPECT_EQ(bar->Position(), c.Seen.empty() ? c.From : c.Seen.back());
}

// Steps that overshoot stop at the limit and still report once: Left from 3 would reach 0 and
// gives 2, PageDown from 290 would reach 310 and gives 300. At the limit already, the same keys
// report nothing.
INSTANTIATE_TEST_SUITE_P(Keys, ScrollBarKeys,
                         ::testing::Values(KeyCase{"Right", Qt::Key_Right, 10, {13}},
                                           KeyCase{"Down", Qt::Key_Down, 10, {13}},
                                           KeyCase{"Left", Qt::Key_Left, 10, {7}},
                                           KeyCase{"Up", Qt::Key_Up, 10, {7}},
                                           KeyCase{"LeftAtMin", Qt::Key_Left, 2, {}},
                                           KeyCase{"LeftNearMin", Qt::Key_Left, 3, {2}},
                                           KeyCase{"PageDown", Qt::Key_PageDown, 10, {30}},
                                           KeyCase{"PageUp", Qt::Key_PageUp, 50, {30}},
                                           KeyCase{"PageDownNearMax", Qt::Key_PageDown, 290, {300}},
                                           KeyCase{"Home", Qt::Key_Home, 150, {2}},
                                           KeyCase{"End", Qt::Key_End, 150, {300}},
                                           KeyCase{"EndAtMax", Qt::Key_End, 300, {}},
                                           KeyCase{"OtherKey", Qt::Key_A, 150, {}}),
                         TestRows::CaseName);

TEST(ScrollBar, ShowsWhetherItHasTheFocus)
{
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 200, 40);
    auto* bar = new TScrollBar(&panel);
    bar->SetParent(&panel);
    bar->SetBounds(10, 10, 135, 19);
    // A second bar gives the focus somewhere to go. It reaches below the panel's 40 pixels, which
    // does not matter because its picture is never taken.
    auto* other = new TScrollBar(&panel);
    other->SetParent(&panel);
    other->SetBounds(10, 30, 135, 19);
    panel.Widget()->show();
    // A widget reports hasFocus only while its window is the active one, so the window is
    // activated before the focus is moved.
    QApplication::setActiveWindow(panel.Widget());
    // Renders the bar anew at each call, so the three pictures differ only by where the focus was.
    const auto shown = [bar] { return bar->Widget()->grab().toImage(); };
    other->Widget()->setFocus();
    const QImage without = shown();
    bar->Widget()->setFocus();
    ASSERT_TRUE(bar->Widget()->hasFocus());
    const QImage with = shown();
    EXPECT_NE(with, without);
    other->Widget()->setFocus();
    EXPECT_EQ(shown(), without) << "the frame goes with the focus";
}

// StrongFocus accepts the focus by Tab and by click. With NoFocus, clicking a speed button leaves
// the keyboard with the control that had it.
TEST(ScrollBar, TakesTheFocusWhereSpeedButtonsDoNot)
{
    TPanel panel(nullptr);
    auto* bar = new TScrollBar(&panel);
    bar->SetParent(&panel);
    auto* button = new TSpeedButton(&panel);
    button->SetParent(&panel);
    EXPECT_EQ(bar->Widget()->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(button->Widget()->focusPolicy(), Qt::NoFocus);
}

} // namespace

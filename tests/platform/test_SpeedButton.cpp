// Speed buttons: groups, AllowAllUp, and the click a mouse gives.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include <QTest>

#include "platform/Panel.h"
#include "platform/SpeedButton.h"

namespace {

// Builds a panel of speed buttons and logs each click together with the button's state at that
// moment, so that the tests can check both the final states and what a handler would have seen.
// Buttons are added first, then put down from code, clicked from code or clicked with a real mouse
// event. Buttons sharing a non-zero group number release one another; the handlers hold a pointer
// to this object, so it must stay in place while they can run.
struct Toolbar
{
    std::unique_ptr<TPanel> Panel = std::make_unique<TPanel>(nullptr);
    std::vector<TSpeedButton*> Buttons;
    std::vector<std::pair<int, bool>> Clicks; // button, its Down when the handler ran

    TSpeedButton* Add(int Group, bool AllowAllUp)
    {
        auto* b = new TSpeedButton(Panel.get());
        b->SetParent(Panel.get());
        b->SetAllowAllUp(AllowAllUp);
        b->SetGroupIndex(Group);
        // Taken before the button is appended, so it equals the button's place in Buttons and
        // identifies it in Clicks.
        const int index = static_cast<int>(Buttons.size());
        b->OnClick = [this, b, index](TObject*) { Clicks.emplace_back(index, b->Down()); };
        Buttons.push_back(b);
        return b;
    }
};

// Clicking the second button releases the first without logging a click for it, and clicking it
// again leaves the whole group up.
TEST(SpeedButton, GroupKeepsAtMostOneDownAndAllowAllUpLetsItGoUp)
{
    Toolbar t;
    TSpeedButton* start = t.Add(1, true);
    TSpeedButton* clear = t.Add(1, true);
    start->SetDown(true);
    EXPECT_TRUE(t.Clicks.empty()) << "Down from code fires no click";

    clear->Click();
    EXPECT_TRUE(clear->Down());
    EXPECT_FALSE(start->Down());
    clear->Click();
    EXPECT_FALSE(clear->Down());
    EXPECT_FALSE(start->Down());
    const std::vector<std::pair<int, bool>> expected = {{1, true}, {1, false}};
    EXPECT_EQ(t.Clicks, expected) << "the new state is in force when the handler runs";
}

// The last button down resists both a second click and SetDown(false).
TEST(SpeedButton, WithoutAllowAllUpADownButtonStaysDown)
{
    Toolbar t;
    TSpeedButton* a = t.Add(5, false);
    a->Click();
    a->Click();
    EXPECT_TRUE(a->Down());
    a->SetDown(false);
    EXPECT_TRUE(a->Down());
}

// Group 0 ignores even SetDown(true), and releasing the button in group 2 leaves the one in group
// 3 down.
TEST(SpeedButton, GroupZeroNeverStaysDownAndOtherGroupsAreIndependent)
{
    Toolbar t;
    TSpeedButton* plain = t.Add(0, false);
    TSpeedButton* pnts = t.Add(2, true);
    TSpeedButton* line = t.Add(3, true);
    pnts->SetDown(true);
    line->SetDown(true);
    plain->Click();
    plain->SetDown(true);
    EXPECT_FALSE(plain->Down());
    pnts->Click();
    EXPECT_FALSE(pnts->Down());
    EXPECT_TRUE(line->Down());
}

TEST(SpeedButton, AMouseClickOnTheButtonClicksIt)
{
    Toolbar t;
    TSpeedButton* b = t.Add(4, true);
    t.Panel->SetBounds(0, 0, 100, 40);
    b->SetBounds(5, 5, 50, 29);
    t.Panel->Widget()->show();
    // Press and release land at the widget's centre by default and must add up to one click, not
    // two.
    QTest::mouseClick(b->Widget(), Qt::LeftButton);
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(t.Clicks.size(), 1u);
}

} // namespace

// The toolbar's and the drawing area's labels at the screen's resolution: CTest runs
// this at 96, 120 and 144 dpi.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "../support/FormDescription.h"
#include "WindowTesting.h"
#include "app/Main.h"
#include "platform/Label.h"
#include "platform/ScrollBar.h"

#include "../support/NamedRows.h"

namespace {

using TestRows::PrintTo;

struct SpanCase
{
    const char* Name;
    // Left is the first pixel and Left + Width the first one past the neighbour, so 14 and 156
    // cover the pixels 14 to 169.
    int Left, Width;           // the fixed neighbour
    int ControlLeft, Expected; // the control's Left before and after
};

// An arbitrary distance for the two tests of bare controls. The window tests below use the width
// of a space instead.
constexpr int Gap = 4;

class FollowCaption : public ::testing::TestWithParam<SpanCase>
{};

TEST_P(FollowCaption, StartsAGapAfterTheCaptionOnlyWhereItWouldStartInsideIt)
{
    const SpanCase& c = GetParam();
    TControl before(nullptr), control(nullptr);
    before.SetBounds(c.Left, 9, c.Width, 16);
    control.SetBounds(c.ControlLeft, 9, 10, 16);
    // Moves the control only if its Left lies before the caption's end at 170. A control at 169
    // goes to 174, while one at 170 stays, although no gap separates it from the caption.
    PlaceAfter(before, control, Gap);
    EXPECT_EQ(control.Left(), c.Expected);
    EXPECT_EQ(control.Width(), 10);
    EXPECT_EQ(control.Top(), 9);
}

INSTANTIATE_TEST_SUITE_P(
    Places, FollowCaption,
    ::testing::Values(SpanCase{"InsideTheCaption", 14, 156, 155, 14 + 156 + Gap},
                      SpanCase{"OnTheCaptionsLastPixel", 14, 156, 169, 14 + 156 + Gap},
                      SpanCase{"RightAfterTheCaption", 14, 156, 170, 170},
                      SpanCase{"FurtherRight", 14, 125, 155, 155}),
    TestRows::CaseName);

class EndBeforeBar : public ::testing::TestWithParam<SpanCase>
{};

TEST_P(EndBeforeBar, EndsAGapBeforeTheBarOnlyWhereItWouldReachIntoIt)
{
    const SpanCase& c = GetParam();
    TControl after(nullptr), control(nullptr);
    after.SetBounds(c.Left, 8, c.Width, 19);
    control.SetBounds(c.ControlLeft, 9, 10, 16);
    // The control is 10 wide, so its right end counts. At 415 it would end at 425, one pixel into
    // the bar at 424, and goes to 410. At 414 it just touches the bar and stays.
    EndBefore(control, after, Gap);
    EXPECT_EQ(control.Left(), c.Expected);
    EXPECT_EQ(control.Width(), 10);
}

INSTANTIATE_TEST_SUITE_P(
    Places, EndBeforeBar,
    ::testing::Values(SpanCase{"ReachingIntoTheBar", 424, 135, 420, 424 - Gap - 10},
                      SpanCase{"OnTheBarsFirstPixel", 424, 135, 415, 424 - Gap - 10},
                      SpanCase{"EndingAtTheBar", 424, 135, 414, 414},
                      SpanCase{"FurtherLeft", 424, 135, 300, 300}),
    TestRows::CaseName);

class Layout : public WindowTest
{
protected:
    // The form must exist before its font can be measured, so the base class runs first. Space is
    // the gap expected between each label and its neighbour.
    void SetUp() override
    {
        WindowTest::SetUp();
        TCanvas measure;
        measure.SetFont(*Form->Font());
        Space = measure.TextWidth(" ");
    }
    // The description's positions are for 120 dpi. Adding 60, half the divisor, rounds to the
    // nearest pixel: 14 becomes 11 at 96 dpi, 14 at 120 and 17 at 144.
    int Scaled(int Design) const
    {
        const int ppi = TForm::ScreenPixelsPerInch();
        return (Design * ppi + 60) / 120;
    }
    // Measured in the label's own font, so the expected width follows the screen's resolution and
    // no pixel count is written down.
    static int TextWidth(TLabel* Label)
    {
        TCanvas measure;
        measure.SetFont(*Label->Font());
        return measure.TextWidth(Label->Caption());
    }

    int Space = 0;
    const FormDescription Described;
};

TEST_F(Layout, TheCountStartsASpaceAfterItsCaption)
{
    TLabel* caption = Form->Label1;
    TLabel* count = Form->lblNumOfPnts;
    ASSERT_GT(Space, 0);
    EXPECT_EQ(caption->Left(), Scaled(Described.Bounds("Label1").left()));
    EXPECT_EQ(caption->Width(), TextWidth(caption)) << "the caption's whole text";
    // The count is placed from the caption's real width, not from its designed position, which may
    // fall inside the text at some resolutions.
    EXPECT_EQ(count->Left(), caption->Left() + caption->Width() + Space);
    EXPECT_EQ(count->Top(), caption->Top());
}

TEST_F(Layout, SmoothnessEndsASpaceBeforeItsBar)
{
    TLabel* label = Form->Label2;
    TScrollBar* bar = Form->ScrollBar1;
    // The bar is the fixed side here and the label gives way to the left. The label's Left is
    // therefore checked only through its right end, one space before the bar.
    EXPECT_EQ(bar->Left(), Scaled(Described.Bounds("ScrollBar1").left()))
        << "the bar keeps its place";
    EXPECT_EQ(label->Width(), TextWidth(label)) << "the label's whole text";
    EXPECT_EQ(label->Left() + label->Width() + Space, bar->Left());
    EXPECT_EQ(label->Top(), Scaled(Described.Bounds("Label2").top()));
}

} // namespace

// The showcase around the drawing area, as the form description builds it at design
// scale: what each component is set to, the timers that run, and how they move.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include "WindowTesting.h"
#include "app/Main.h"
#include "components/BouncImg.h"
#include "components/Mvball.h"
#include "components/Rot3DLbl.h"
#include "platform/Panel.h"
#include "platform/Timer.h"

namespace {

using Showcase = WindowTest;

// Reads the form as the fixture leaves it. The test itself neither paints nor ticks, and it must
// stay so: a tick moves the ball and pictures, turns the angle and shifts the marquee's caption,
// and a paint resizes the rotating labels.
TEST_F(Showcase, ComponentsCarryTheRecordedValues)
{
    TMovingBall* ball = Form->MovingBall1;
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->Parent(), Form->Panel2);
    EXPECT_EQ(ball->BoundsRect(), QRect(87, 43, 11, 12));
    EXPECT_EQ(ball->Hint(), "TMovingBall component.");
    EXPECT_FALSE(ball->HintShown()) << "neither the strip nor the window shows hints";
    EXPECT_TRUE(ball->Continuous());

    TRotateable3DLabel* marquee = Form->Rotateable3DLabel3;
    ASSERT_NE(marquee, nullptr);
    EXPECT_EQ(marquee->Parent(), Form->Panel2);
    // The caption is already one left step along: "from ..." with its first letter moved to the
    // end. The scroll count checked below is nevertheless 0, so it does not account for that step.
    EXPECT_EQ(marquee->Caption(), "rom \"Zentoria\"  Curvatrix Demo f");
    EXPECT_EQ(marquee->TextStyle(), TTextStyle::tsRaised);
    EXPECT_EQ(marquee->Interval(), 150);
    EXPECT_EQ(marquee->Angle(), 0);
    EXPECT_EQ(marquee->ScrlDir(), TScrollDirection::sdLeft);
    EXPECT_EQ(marquee->ScrollStep(), 1);
    EXPECT_TRUE(marquee->Transparent());
    EXPECT_EQ(marquee->Font()->Name(), "Arial");
    EXPECT_EQ(marquee->Font()->Height(), -13);
    EXPECT_EQ(marquee->Font()->Style(), TFontStyles({TFontStyle::fsBold}));
    EXPECT_EQ(marquee->Font()->Color(), clBlack);
    EXPECT_EQ(marquee->GetScrollNow(), 0);
    EXPECT_TRUE(marquee->Continuous());
    EXPECT_EQ(marquee->Hint(), "TRotateable3DLabel component can scroll to left or right.");
    EXPECT_TRUE(marquee->HintShown());

    TRotateable3DLabel* turning = Form->Rotateable3DLabel1;
    ASSERT_NE(turning, nullptr);
    EXPECT_EQ(turning->Parent(), Form->Panel3);
    // Holds only until the label paints, since painting squares it to its caption; nothing may
    // update Panel3 before this check.
    EXPECT_EQ(turning->BoundsRect(), QRect(0, 14, 89, 89));
    EXPECT_EQ(turning->Caption(), "Bezier Demo");
    EXPECT_EQ(turning->Angle(), 222);
    EXPECT_FALSE(turning->Continuous());
    EXPECT_EQ(turning->Interval(), 100);
    EXPECT_EQ(turning->TextStyle(), TTextStyle::tsRaised);
    EXPECT_EQ(turning->ScrlDir(), TScrollDirection::sdLeft);
    EXPECT_EQ(turning->ScrollStep(), 1);
    EXPECT_EQ(turning->GetScrollNow(), 0);
    EXPECT_TRUE(turning->Transparent());
    EXPECT_EQ(turning->Font()->Name(), "Arial");
    EXPECT_EQ(turning->Font()->Height(), -13);
    EXPECT_EQ(turning->Font()->Style(), TFontStyles({TFontStyle::fsBold, TFontStyle::fsItalic}));
    EXPECT_TRUE(turning->HintShown());
    EXPECT_EQ(turning->Hint(), "TRotateable3DLabel component can rotate into any angle.");

    for (TBouncingImage* image : {Form->BouncingImage1, Form->BouncingImage2}) {
        ASSERT_NE(image, nullptr);
        SCOPED_TRACE(image->Name());
        EXPECT_EQ(image->Parent(), Form->Panel2);
        EXPECT_EQ(image->Width(), 50) << "sized to its picture as soon as it was loaded";
        EXPECT_EQ(image->Height(), 32);
        EXPECT_EQ(image->Picture()->Width(), 50);
        EXPECT_TRUE(image->AutoSize());
        EXPECT_TRUE(image->HintShown());
        EXPECT_EQ(image->Hint(), "TBouncingImage component.");
    }
    // The first picture starts partly above the strip: with top -14 and height 32, only its lower
    // 18 rows lie at or below the strip's top edge.
    EXPECT_EQ(Form->BouncingImage1->Left(), 481);
    EXPECT_EQ(Form->BouncingImage1->Top(), -14);
    EXPECT_EQ(Form->BouncingImage2->Left(), 533);
    EXPECT_EQ(Form->BouncingImage2->Top(), 0);
}

// The five are Timer1, the marquee's, the ball's and one for each picture. OwnedTimers lists what
// a component owns directly, AllOwnedTimers also what its components own, so the two calls on the
// window give 1 and 5.
TEST_F(Showcase, FiveTimersRunAndTheTurningLabelHasNone)
{
    EXPECT_EQ(TTimer::SystemTimersInUse(), 5);
    EXPECT_EQ(AllOwnedTimers(*Form).size(), 5u)
        << "the window owns them all, through its components";
    EXPECT_EQ(OwnedTimers(*Form), std::vector<TTimer*>{Form->Timer1}) << "and Timer1 itself";
    EXPECT_EQ(Form->Timer1->Interval(), 100);
    EXPECT_TRUE(Form->Timer1->Running());
    EXPECT_TRUE(OwnedTimers(*Form->Rotateable3DLabel1).empty());
    const auto marquee = OwnedTimers(*Form->Rotateable3DLabel3);
    // An ASSERT, because the next line indexes the vector and would read past the end of an empty
    // one.
    ASSERT_EQ(marquee.size(), 1u) << "the construction timer was replaced, not kept";
    EXPECT_EQ(marquee[0]->Interval(), 150);
    // The casts give the braced list a single element type; without them the loop cannot deduce
    // one from pointers to different classes.
    for (TComponent* c : {static_cast<TComponent*>(Form->MovingBall1),
                          static_cast<TComponent*>(Form->BouncingImage1),
                          static_cast<TComponent*>(Form->BouncingImage2)}) {
        const auto timers = OwnedTimers(*c);
        ASSERT_EQ(timers.size(), 1u) << c->Name();
        EXPECT_EQ(timers[0]->Interval(), 10);
        EXPECT_TRUE(timers[0]->Running());
    }
}

// Ticks are given by direct calls, so the angles depend on the number of calls and not on elapsed
// time.
TEST_F(Showcase, TheWindowTimerTurnsTheLabelFifteenDegreesATick)
{
    struct Row
    {
        // Counted from the start of the test, not from the previous row: done carries over, so
        // Row{9, 357} adds 8 ticks to the first one.
        int Ticks;
        int32_t Angle;
    };
    int done = 0;
    // From 222, one tick gives 237 and nine give 222 + 135 = 357; the tenth reaches 372, which
    // wraps to 12. A full turn takes 360 / 15 = 24 ticks, hence 222 again at 24 and at 48.
    for (const Row& row : {Row{1, 237}, Row{9, 357}, Row{10, 12}, Row{24, 222}, Row{48, 222}}) {
        for (; done < row.Ticks; ++done) {
            Form->Timer1->Tick();
            // 222 leaves 12 when divided by 15, and neither adding 15 nor taking off 360 changes
            // that remainder.
            ASSERT_NE(Form->Rotateable3DLabel1->Angle() % 15, 0) << "never a multiple of 15";
        }
        EXPECT_EQ(Form->Rotateable3DLabel1->Angle(), row.Angle) << row.Ticks << " ticks";
    }
    EXPECT_EQ(Form->Rotateable3DLabel1->Caption(), "Bezier Demo");

    // From angles the window never sets: 32-bit sums that wrap, remainders with the sign
    // of the dividend.
    struct From
    {
        int32_t Angle, Next;
    };
    // -375 + 15 = -360, whose remainder by 360 is 0. INT32_MAX + 15 wraps to -2147483634, and its
    // remainder is -114, not the positive 246.
    for (const From& f : {From{-30, -15}, From{-375, 0}, From{350, 5}, From{INT32_MAX, -114}}) {
        Form->Rotateable3DLabel1->SetAngle(f.Angle);
        Form->Timer1->Tick();
        EXPECT_EQ(Form->Rotateable3DLabel1->Angle(), f.Next) << "from " << f.Angle;
    }
}

TEST_F(Showcase, TheMarqueeScrollsLeftAndComesBackAroundItsCentre)
{
    TRotateable3DLabel* marquee = Form->Rotateable3DLabel3;
    Form->Panel2->Update(); // the label squares itself as it paints
    Form->Panel2->Update();
    const int side = marquee->Width();
    EXPECT_EQ(marquee->Height(), side);
    // Halves are rounded down, so the centre is comparable between ticks only while the side stays
    // the same; the loop checks the width before the centre for that reason.
    auto centre = [&] { return QPoint(marquee->Left() + side / 2, marquee->Top() + side / 2); };
    // The centre of the design square: 191 + 324 / 2 = 353 and -126 + 324 / 2 = 36.
    EXPECT_EQ(centre(), QPoint(353, 36));

    const std::string recorded = marquee->Caption();
    // Fetched once and used through the whole loop, which relies on the label keeping this timer
    // while it scrolls.
    TTimer* timer = AllOwnedTimers(*marquee).at(0);
    std::string expected = recorded;
    // One tick for each character, so the last one brings the caption back to the recorded text.
    for (size_t i = 1; i <= recorded.size(); ++i) {
        timer->Tick();
        // The right side is built in full before the assignment, so expected[0] is still the old
        // first character: "abc" becomes "bca".
        expected = expected.substr(1) + expected[0];
        ASSERT_EQ(marquee->Caption(), expected) << "after " << i << " ticks";
        Form->Panel2->Update();
        ASSERT_EQ(marquee->Width(), side);
        ASSERT_EQ(centre(), QPoint(353, 36));
    }
    EXPECT_EQ(marquee->Caption(), recorded);
}

TEST_F(Showcase, BallAndPicturesStayInsideTheStripAsTheyBounce)
{
    std::vector<TControl*> movers = {Form->MovingBall1, Form->BouncingImage1, Form->BouncingImage2};
    std::vector<QRect> start;
    start.reserve(movers.size());
    for (TControl* c : movers)
        start.push_back(c->BoundsRect());
    // The movers take turns, one tick each per round. Only the place after the last round is
    // checked, not the path there, which for the first picture begins above the strip.
    for (int tick = 0; tick < 2000; ++tick) {
        for (TControl* c : movers)
            AllOwnedTimers(*c).at(0)->Tick();
    }
    for (size_t i = 0; i < movers.size(); ++i) {
        SCOPED_TRACE(movers[i]->Name());
        const QRect r = movers[i]->BoundsRect();
        EXPECT_NE(r, start[i]) << "it moved";
        EXPECT_EQ(r.size(), start[i].size());
        EXPECT_GT(r.left(), 0);
        EXPECT_GT(r.top(), 0);
        // Left plus width is one past the last column, so equality means the control just touches
        // the strip's edge; QRect::right() would be one less.
        EXPECT_LE(r.left() + r.width(), Form->Panel2->ClientWidth());
        EXPECT_LE(r.top() + r.height(), Form->Panel2->ClientHeight());
    }
}

TEST_F(Showcase, PausingOverAPictureOrALabelShowsItsHintButNotOverTheBall)
{
    struct Row
    {
        TControl* Control;
        const char* Hint; // nullptr: none shows
    };
    const Row rows[] = {
        {Form->BouncingImage1, "TBouncingImage component."},
        {Form->BouncingImage2, "TBouncingImage component."},
        {Form->Rotateable3DLabel3, "TRotateable3DLabel component can scroll to left or right."},
        {Form->Rotateable3DLabel1, "TRotateable3DLabel component can rotate into any angle."},
        {Form->MovingBall1, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Control->Name());
        QToolTip::hideText();
        // The event goes to the parent's widget, and the position is in the parent's coordinates,
        // as BoundsRect is.
        QWidget* w = row.Control->Parent()->Widget();
        // For the first picture this is y = (-14 + 17) / 2 = 1, still inside the strip although
        // its top is above it.
        const QPoint at = row.Control->BoundsRect().center();
        QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &help);
        if (row.Hint)
            EXPECT_EQ(QToolTip::text().toStdString(), row.Hint);
        else
            EXPECT_NE(QToolTip::text().toStdString(), row.Control->Hint());
    }
}

} // namespace

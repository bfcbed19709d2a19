// The main window driven through real mouse events at design scale: the store, the
// labels and the pixels of the drawing area.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>

#include <QApplication>
#include <QIcon>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "../support/FormDescription.h"
#include "../support/NamedRows.h"
#include "WindowTesting.h"
#include "app/Main.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/ScrollBar.h"
#include "platform/SpeedButton.h"

namespace {

using TestRows::PrintTo;

// The face colour is taken through the same conversion the platform uses, so it matches a cleared
// pixel exactly. QImage::pixel returns colours with their alpha, which is why the literals on the
// next line carry a full 0xFF in the top byte; without it no comparison would match.
const QRgb Face = ColorToQColor(clBtnFace).rgb();
constexpr QRgb Red = 0xFFFF0000, Yellow = 0xFFFFFF00, Navy = 0xFF000080;

using MainWindow = WindowTest;

TEST_F(MainWindow, StartsAsTheFormDescribes)
{
    EXPECT_EQ(Form->Caption(), "Curvatrix");
    const FormDescription described;
    EXPECT_EQ(Form->ClientWidth(), described.Root("ClientWidth"));
    EXPECT_EQ(Form->ClientHeight(), described.Root("ClientHeight"));
    // A braced list in a range-for needs one element type, hence the casts to the common base.
    // Each control's bounds are looked up in the form description by its own name.
    for (const TControl* c :
         {static_cast<TControl*>(Form->Panel4), static_cast<TControl*>(Form->Panel2),
          static_cast<TControl*>(Form->Panel3), static_cast<TControl*>(Form->PaintBox1)})
        EXPECT_EQ(c->BoundsRect(), described.Bounds(c->Name())) << c->Name();
    EXPECT_TRUE(Form->spdBtnStart->Down());
    EXPECT_FALSE(Form->spdBtnClear->Down());
    EXPECT_TRUE(Form->spdBtnCtrlPnts->Down());
    EXPECT_TRUE(Form->spdBtnCtrlLine->Down());
    EXPECT_FALSE(Form->spdBtnDrag->Down());
    EXPECT_EQ(Form->BorderStyle(), TFormBorderStyle::bsDialog);
    // Other tests lean on this starting position: it is the smoothness, so a fresh window computes
    // 10 curve points, in slots 0 to 9.
    EXPECT_EQ(Form->ScrollBar1->Position(), 10);
    EXPECT_EQ(Form->ScrollBar1->Min(), 2);
    EXPECT_EQ(Form->ScrollBar1->Max(), 300);
    EXPECT_EQ(Form->ScrollBar1->SmallChange(), 1);
    EXPECT_EQ(Form->ScrollBar1->LargeChange(), 1);
    EXPECT_EQ(Form->ScrollBar1->Hint(), "Smoothness");
    EXPECT_TRUE(Form->ScrollBar1->HintShown());
    // The smoothness label stays empty until the bar first moves, although the position is already
    // 10.
    EXPECT_EQ(Form->Label3->Caption(), "");
    EXPECT_EQ(Form->lblNumOfPnts->Caption(), "0");
    EXPECT_EQ(Form->spdBtnDrag->Hint(), "Select control point to drag.");
    EXPECT_TRUE(Form->spdBtnDrag->HintShown());
    EXPECT_FALSE(Form->Label1->HintShown());
    EXPECT_EQ(Form->Label1->Height(), 16);
    // Only the top edge moves down, by 30 rows, to leave out the label text. The count must then
    // equal the full width times height, so a single stray pixel fails the test.
    const QRect belowTheLabels = Pixels().rect().adjusted(0, 30, 0, 0);
    EXPECT_EQ(Count(Pixels(), Face, belowTheLabels),
              belowTheLabels.width() * belowTheLabels.height())
        << "the area is blank below the labels";
}

TEST_F(MainWindow, TheFirstTwoPointsShowMarkersAndOneLineTheThirdTheWholePicture)
{
    Place(100, 200);
    QImage img = Pixels();
    // A marker reaches two pixels out from its point, so for (100, 200) the top of the outline is
    // at y = 200 - 2 = 198.
    EXPECT_EQ(img.pixel(100, 198), Red) << "marker outline";
    EXPECT_EQ(img.pixel(100, 200), Face) << "marker inside in the area's colour";
    EXPECT_EQ(NumOfPnts, 1);
    EXPECT_EQ(Form->lblNumOfPnts->Caption(), "1");

    Place(300, 200);
    img = Pixels();
    // Both points have y = 200, so the middle of their line is (200, 200), well away from either
    // marker.
    EXPECT_EQ(img.pixel(200, 200), Yellow) << "the line between the two points";
    EXPECT_EQ(Count(img, Navy), 0) << "no curve yet";

    Place(200, 100);
    img = Pixels();
    EXPECT_EQ(NumOfPnts, 3);
    EXPECT_GT(Count(img, Navy), 100) << "the curve, at smoothness 10";
    // This is the midpoint of the line from (300, 200) to (200, 100).
    EXPECT_EQ(img.pixel(250, 150), Yellow) << "polygon line from point 1 to 2";
    EXPECT_EQ(img.pixel(200, 98), Red) << "third marker";
    // The curve runs from the first to the last control point, inside their triangle.
    EXPECT_EQ(static_cast<long double>(CurvePnts[0].X), 100.0L);
    // With smoothness 10 the last curve point is in slot 9, and it coincides with the third
    // control point, (200, 100).
    EXPECT_EQ(static_cast<long double>(CurvePnts[9].X), 200.0L);
    EXPECT_EQ(static_cast<long double>(CurvePnts[9].Y), 100.0L);
    // The control points span y from 100 to 200, and a Bezier curve stays inside the hull of its
    // points. Rows 0 to 99 must therefore hold no navy, nor must the rows from 203 down.
    EXPECT_EQ(Count(img, Navy, QRect(0, 0, img.width(), 100)), 0);
    EXPECT_EQ(Count(img, Navy, QRect(0, 203, img.width(), img.height() - 203)), 0);
}

TEST_F(MainWindow, TheThirtyFirstPointWarnsAndChangesNothing)
{
    // The points run from x = 10 to x = 445 in five rows from y = 50 to y = 210, below the labels,
    // which would otherwise take the click.
    for (int i = 0; i < 30; ++i)
        Place(10 + i * 15, 50 + (i % 5) * 40);
    ASSERT_EQ(NumOfPnts, 30);
    ASSERT_TRUE(Dialogs.empty());
    // The thirty points fill slots 0 to 29, so slot 30 is where a thirty-first would land. Its
    // bytes are kept and compared raw, which would reveal a change in the stored form as well as
    // in the value.
    const TRealPoint slot30 = CtrlPnts[30];
    Place(500, 300);
    EXPECT_EQ(NumOfPnts, 30);
    EXPECT_EQ(Form->lblNumOfPnts->Caption(), "30");
    EXPECT_EQ(std::memcmp(&CtrlPnts[30], &slot30, sizeof slot30), 0) << "slot 30 never placed";
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Message, "This demo program allows max 30 control points.");
    EXPECT_EQ(Dialogs[0].Caption, "Warning");
    EXPECT_EQ(Dialogs[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(Dialogs[0].Buttons, mbOK);
    EXPECT_EQ(Dialogs[0].HelpContext, 0);
    EXPECT_GT(Count(Pixels(), Navy), 0) << "redrawn before the warning";
}

// One expected toolbar button. Name is the component name used to find the control on the form,
// and Down is its state in a fresh window.
struct ButtonCase
{
    const char* Name;
    const char* Caption;
    const char* Hint;
    int GroupIndex;
    bool AllowAllUp;
    bool Down;
};

class MainWindowButton : public MainWindow, public ::testing::WithParamInterface<ButtonCase>
{};

TEST_P(MainWindowButton, CarriesItsCaptionHintAndGroup)
{
    const ButtonCase& c = GetParam();
    // The cast gives null when the name leads to a control of another type, so the assertion below
    // must come before the first use of the pointer.
    auto* b = dynamic_cast<TSpeedButton*>(Control(c.Name));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Parent(), Form->Panel1);
    EXPECT_EQ(b->Caption(), c.Caption);
    EXPECT_EQ(b->Hint(), c.Hint);
    EXPECT_TRUE(b->HintShown());
    EXPECT_EQ(b->GroupIndex(), c.GroupIndex);
    EXPECT_EQ(b->AllowAllUp(), c.AllowAllUp);
    EXPECT_EQ(b->Down(), c.Down);
}

// Start and Clear share group 1, so pressing one lets the other up. The two display toggles and
// Drag each have a group of their own and switch independently. Where AllowAllUp is true, a second
// click releases a button that is down; Redraw and Exit, in group 0, hold no state.
INSTANTIATE_TEST_SUITE_P(
    Toolbar, MainWindowButton,
    ::testing::Values(
        ButtonCase{"spdBtnStart", "Start", "Start to draw control points.", 1, true, true},
        ButtonCase{"spdBtnClear", "Clear", "Clear drawing.", 1, true, false},
        ButtonCase{"spdBtnCtrlPnts", "Ctrl.Pnts", "Display control points.", 2, true, true},
        ButtonCase{"spdBtnCtrlLine", "Ctrl.Line", "Display lines between control points.", 3, true,
                   true},
        ButtonCase{"spdBtnRedraw", "Redraw", "Refresh drawing", 0, false, false},
        ButtonCase{"spdBtnDrag", "Drag", "Select control point to drag.", 4, true, false},
        ButtonCase{"spdBtnExit", "", "Bye bye.", 0, false, false}),
    TestRows::CaseName);

struct PickCase
{
    const char* Name;
    int PressX, PressY;
    // The slot number of the picked control point, or -1 when the press hits none.
    int Expected; // DragIndex after the press
};

class MainWindowPick : public MainWindow, public ::testing::WithParamInterface<PickCase>
{};

// A press matches a slot when it is at most 4 pixels away on x and also on y, so the reach is a
// square and not a circle. The lowest matching slot is taken, even if a later one is nearer.
TEST_P(MainWindowPick, PicksWithinFourPixelsOnEachAxisAndTheLowerSlotWins)
{
    Place(100, 100);
    Place(103, 100); // within tolerance of the first as well
    Place(300, 300);
    ClickButton(Form->spdBtnDrag);
    ASSERT_TRUE(Form->spdBtnDrag->Down());
    // Starting from -1, a slot number seen after the press can only have come from that press.
    ASSERT_EQ(DragIndex, -1);
    Press(GetParam().PressX, GetParam().PressY);
    EXPECT_EQ(DragIndex, GetParam().Expected);
    Release(GetParam().PressX, GetParam().PressY);
    EXPECT_EQ(DragIndex, -1) << "any release ends a drag";
    EXPECT_EQ(NumOfPnts, 3) << "no point placed while Drag is down";
}

// At (104, 100) slot 0 is 4 away and slot 1 only 1 away, yet slot 0 wins. At (106, 103) slot 0 is
// 6 away on x, while slot 1 is 3 away on both axes. The press at (1, 1) finds slot 3, which was
// never placed and still holds zeros: the search is not limited by NumOfPnts.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowPick,
    ::testing::Values(PickCase{"FourAwayOnBothAxes", 96, 96, 0},
                      PickCase{"FiveAwayOnX", 95, 100, -1}, PickCase{"FiveAwayOnY", 100, 105, -1},
                      PickCase{"NearerTheSecondStillTheFirst", 104, 100, 0},
                      PickCase{"OnlyTheSecond", 106, 103, 1}, PickCase{"TheThird", 302, 298, 2},
                      PickCase{"Nothing", 200, 200, -1}, PickCase{"UnplacedSlotAtOrigin", 1, 1, 3}),
    TestRows::CaseName);

TEST_F(MainWindow, DraggingMovesThePointAndRedrawsEvenOutsideTheArea)
{
    Place(100, 100);
    Place(200, 300);
    Place(300, 100);
    ClickButton(Form->spdBtnDrag);
    Press(200, 300);
    ASSERT_EQ(DragIndex, 1);
    // The store and the picture both follow each move, before any release. The marker's top is
    // then at y = 50 - 2 = 48.
    Move(200, 50);
    EXPECT_EQ(static_cast<long double>(CtrlPnts[1].Y), 50.0L);
    EXPECT_EQ(Pixels().pixel(200, 48), Red);
    Move(250, 700); // below the area: stored as it comes, drawn clipped
    Release(250, 700);
    EXPECT_EQ(static_cast<long double>(CtrlPnts[1].X), 250.0L);
    EXPECT_EQ(static_cast<long double>(CtrlPnts[1].Y), 700.0L);
    EXPECT_EQ(DragIndex, -1);
    const QImage img = Pixels();
    EXPECT_GT(Count(img, Navy), 0);
    EXPECT_EQ(Count(Form->Panel5->SurfaceImage(), Navy, QRect(0, 412, 599, 1)), 0)
        << "nothing drawn on the bevel below the area";
}

// Below three points a drag still writes the new coordinates, here x from 200 to 220, but triggers
// no redraw, so the old marker and line stay on the screen.
TEST_F(MainWindow, DraggingWithTwoPointsChangesTheStoreButNotTheScreen)
{
    Place(100, 100);
    Place(200, 100);
    ClickButton(Form->spdBtnDrag);
    Press(200, 100);
    const QImage before = Pixels();
    Move(220, 150);
    Release(220, 150);
    EXPECT_EQ(static_cast<long double>(CtrlPnts[1].X), 220.0L);
    EXPECT_EQ(Pixels(), before);
}

TEST_F(MainWindow, ClearBlanksTheAreaPullsDragAndStartUpAndStopsPlacing)
{
    Place(100, 100);
    Place(200, 300);
    Place(300, 100);
    ClickButton(Form->spdBtnDrag);
    // Start goes up because it shares Clear's group. Drag is in another group, so clearing has to
    // release it separately.
    ClickButton(Form->spdBtnClear);
    EXPECT_EQ(NumOfPnts, 0);
    EXPECT_EQ(Form->lblNumOfPnts->Caption(), "0");
    EXPECT_FALSE(Form->spdBtnDrag->Down());
    EXPECT_FALSE(Form->spdBtnStart->Down());
    EXPECT_TRUE(Form->spdBtnClear->Down());
    const QImage img = Pixels();
    EXPECT_EQ(Count(img, Navy) + Count(img, Red) + Count(img, Yellow), 0);
    // Clearing resets only the count. The old coordinates stay in their slots until new points
    // overwrite them.
    EXPECT_EQ(static_cast<long double>(CtrlPnts[2].X), 300.0L) << "slots keep their values";

    Place(50, 50);
    EXPECT_EQ(NumOfPnts, 0) << "Start is up";
    ClickButton(Form->spdBtnClear); // up again: Start stays up
    EXPECT_FALSE(Form->spdBtnClear->Down());
    EXPECT_FALSE(Form->spdBtnStart->Down());
    ClickButton(Form->spdBtnStart);
    EXPECT_TRUE(Form->spdBtnStart->Down());
    Place(50, 50);
    EXPECT_EQ(NumOfPnts, 1);
}

// Placing and picking need the left button, but a release ends the drag whichever button it comes
// from.
TEST_F(MainWindow, TheRightButtonPlacesNothingButEndsADrag)
{
    Place(100, 100);
    Press(100, 100, Qt::RightButton);
    Release(100, 100, Qt::RightButton);
    EXPECT_EQ(NumOfPnts, 1);
    ClickButton(Form->spdBtnDrag);
    Press(100, 100);
    ASSERT_EQ(DragIndex, 0);
    Press(100, 100, Qt::RightButton);
    EXPECT_EQ(DragIndex, 0) << "a right press changes nothing";
    Release(100, 100, Qt::RightButton);
    EXPECT_EQ(DragIndex, -1);
    // The left button has been held since the press that started the drag; this release balances
    // it so that the test ends with no button down.
    Release(100, 100);
}

TEST_F(MainWindow, AClickOnALabelOverTheAreaNeitherPlacesNorPicks)
{
    Place(20, 12); // on "Number of control points:"
    EXPECT_EQ(NumOfPnts, 0);
    // The label's bounds and the coordinates that Place takes differ by one pixel on each axis,
    // hence the shift.
    const QPoint count = Form->lblNumOfPnts->BoundsRect().center() - QPoint(1, 1);
    Place(count.x(), count.y()); // on the count
    EXPECT_EQ(NumOfPnts, 0);
    ClickButton(Form->spdBtnDrag);
    // Slot 0 is put exactly under the press. Since unplaced slots can be picked too, the area
    // would set DragIndex to 0 if the press reached it, so -1 shows that it did not.
    CtrlPnts[0].X = RNUMBER(20.0L); // an unplaced slot under the label
    CtrlPnts[0].Y = RNUMBER(12.0L);
    Press(20, 12);
    EXPECT_EQ(DragIndex, -1) << "the label took the press";
    Release(20, 12);
    // Drag goes up again, because no point is placed while it is down. The next press starts on
    // the area, which then also receives the release over the label and places the point there.
    ClickButton(Form->spdBtnDrag);
    Press(300, 300); // captured by the area from here on
    Release(20, 12);
    EXPECT_EQ(NumOfPnts, 1);
    EXPECT_EQ(static_cast<long double>(CtrlPnts[0].X), 20.0L);
}

TEST_F(MainWindow, ReleasedOutsideTheAreaPlacesThePointWhereItCame)
{
    // A point is placed on release, at the release position; the press position is not stored. The
    // coordinates are not clamped to the area, so -40 and 500 arrive unchanged.
    Press(10, 10 + 20);
    Release(-40, 500);
    ASSERT_EQ(NumOfPnts, 1);
    EXPECT_EQ(static_cast<long double>(CtrlPnts[0].X), -40.0L);
    EXPECT_EQ(static_cast<long double>(CtrlPnts[0].Y), 500.0L);
}

TEST_F(MainWindow, TogglesAndTheScrollBarRedrawOnlyFromThreePoints)
{
    Place(100, 300);
    Place(200, 300);
    const QImage two = Pixels();
    ClickButton(Form->spdBtnCtrlPnts);
    // The label follows the bar at once, whatever the number of points; only the drawing waits for
    // the third. Smoothness stays at 50 for the rest of this test.
    Form->ScrollBar1->SetPosition(50);
    EXPECT_EQ(Pixels(), two);
    EXPECT_EQ(Form->Label3->Caption(), "50");

    ClickButton(Form->spdBtnCtrlPnts); // markers back on
    Place(300, 100);
    ClickButton(Form->spdBtnCtrlPnts);
    QImage img = Pixels();
    EXPECT_EQ(Count(img, Red), 0) << "markers hidden";
    EXPECT_GT(Count(img, Yellow), 0);
    ClickButton(Form->spdBtnCtrlLine);
    img = Pixels();
    EXPECT_EQ(Count(img, Yellow), 0) << "polygon hidden";
    EXPECT_GT(Count(img, Navy), 0);
    // Drawing again from the same points and settings must give the same pixels, so the hidden
    // markers and lines must not come back.
    ClickButton(Form->spdBtnRedraw);
    EXPECT_EQ(Pixels(), img);
}

TEST_F(MainWindow, EachTroughOrArrowClickMovesTheScrollBarByOne)
{
    QWidget* bar = Form->ScrollBar1->Widget();
    const int y = bar->height() / 2;
    // At position 10 in a range of 2 to 300 the thumb sits near the left end, so three quarters
    // along is trough to its right. LargeChange is 1, so a page step moves the bar no further than
    // an arrow does: 10, 11, 12, then back to 11.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() * 3 / 4, y)); // trough
    EXPECT_EQ(Form->ScrollBar1->Position(), 11);
    EXPECT_EQ(Form->Label3->Caption(), "11");
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, y)); // right arrow
    EXPECT_EQ(Form->ScrollBar1->Position(), 12);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(2, y)); // left arrow
    EXPECT_EQ(Form->ScrollBar1->Position(), 11);
    EXPECT_EQ(Form->Label3->Caption(), "11");
}

TEST_F(MainWindow, TheThumbRedrawsWhileItIsDragged)
{
    Place(0, 0);
    Place(100, 200);
    Place(200, 0);
    auto* bar = static_cast<QScrollBar*>(Form->ScrollBar1->Widget());
    // QScrollBar keeps its own initStyleOption protected, so the option is filled by hand. The
    // range, the position and the page step decide where the style puts the thumb; a press that
    // missed it would count as a trough click.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = Qt::Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.subControls = QStyle::SC_All;
    const QPoint thumb =
        bar->style()
            ->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar)
            .center();
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    QTest::mouseMove(bar, thumb + QPoint(40, 0));
    const int dragged = Form->ScrollBar1->Position();
    EXPECT_GT(dragged, 10) << "the position follows the thumb";
    EXPECT_EQ(Form->Label3->Caption(), std::to_string(dragged)) << "before the button is up";
    // With a smoothness of dragged, the last curve point is in slot dragged - 1 and must equal the
    // last control point, whose x is 200.
    EXPECT_EQ(static_cast<long double>(CurvePnts[dragged - 1].X), 200.0L) << "redrawn";
    QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb + QPoint(40, 0));
}

TEST_F(MainWindow, StartHoldsAStateAndDoesNothingElse)
{
    Place(100, 300);
    Place(200, 100);
    Place(300, 300);
    const QImage before = Pixels();
    ClickButton(Form->spdBtnStart);
    EXPECT_FALSE(Form->spdBtnStart->Down());
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(NumOfPnts, 3);
    ClickButton(Form->spdBtnStart);
    EXPECT_TRUE(Form->spdBtnStart->Down());
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(NumOfPnts, 3);
}

TEST_F(MainWindow, AtStartAMoveDragsNothing)
{
    // The drag slot starts at 0, but only a press with Drag down starts a drag.
    Press(50, 60);
    Move(70, 80);
    EXPECT_EQ(static_cast<long double>(CtrlPnts[0].X), 0.0L);
    EXPECT_EQ(static_cast<long double>(CtrlPnts[0].Y), 0.0L);
    // The point goes to the release position, (70, 80), not to the press at (50, 60).
    Release(70, 80);
    EXPECT_EQ(NumOfPnts, 1);
    EXPECT_EQ(static_cast<long double>(CtrlPnts[0].X), 70.0L);
}

TEST_F(MainWindow, AReleaseEndsADragWhateverStartShows)
{
    Place(100, 100);
    Place(200, 300);
    Place(300, 100);
    ClickButton(Form->spdBtnStart); // up: releases place nothing
    ASSERT_FALSE(Form->spdBtnStart->Down());
    ClickButton(Form->spdBtnDrag);
    Press(200, 300);
    ASSERT_EQ(DragIndex, 1);
    Move(220, 280);
    Release(220, 280);
    EXPECT_EQ(DragIndex, -1);
    // If the drag were still active, this move would write 240 into slot 1; the slot must keep 220
    // from the release.
    Move(240, 260);
    EXPECT_EQ(static_cast<long double>(CtrlPnts[1].X), 220.0L) << "the drag ended";
    EXPECT_EQ(NumOfPnts, 3);
}

TEST_F(MainWindow, SmoothnessSetsTheNumberOfCurvePoints)
{
    Place(0, 0);
    Place(100, 200);
    Place(200, 0);
    // Three curve points lie at parameters 0, 0.5 and 1. At 0.5 the weights are 0.25, 0.5 and
    // 0.25, so x = 0.5 * 100 + 0.25 * 200 = 100 and y = 0.5 * 200 = 100.
    Form->ScrollBar1->SetPosition(3);
    EXPECT_EQ(static_cast<long double>(CurvePnts[1].X), 100.0L);
    EXPECT_EQ(static_cast<long double>(CurvePnts[1].Y), 100.0L);
    Form->ScrollBar1->SetPosition(300);
    EXPECT_EQ(Form->Label3->Caption(), "300");
    // Positions outside 2 to 300 are held to the nearest limit: 301 becomes 300, and 1 becomes 2.
    // The lower limit leaves a curve of just its two ends, so slot 1 holds the last control point.
    Form->ScrollBar1->SetPosition(301);
    EXPECT_EQ(Form->ScrollBar1->Position(), 300);
    Form->ScrollBar1->SetPosition(1);
    EXPECT_EQ(Form->ScrollBar1->Position(), 2);
    EXPECT_EQ(static_cast<long double>(CurvePnts[1].X), 200.0L) << "two curve points: the ends";
}

TEST(ProgramIcon, IsTheEmbeddedIconBitmap)
{
    TApplication application("app_tests");
    application.SetIcon(":/pictures/icon.bmp");
    const QImage expected(QStringLiteral(":/pictures/icon.bmp"));
    // An image that fails to load has size 0 by 0, so this stops the test before two empty
    // pictures could compare equal.
    ASSERT_EQ(expected.size(), QSize(32, 32));
    // QImage equality also requires equal formats, and the pixmap may come back in another one, so
    // both sides are converted before comparing.
    const QImage shown = QApplication::windowIcon().pixmap(32, 32).toImage();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));
}

TEST_F(MainWindow, TheScrollBarAndTheDrawingAreaAreTheTabStopsAndTheBarHasTheFocusFromTheStart)
{
    std::vector<QWidget*> stops;
    // The search covers all descendants, and the exact comparison below fails on an extra tab
    // stop, a missing one or a different order. The paint box takes its stop through Panel5's
    // widget, which names it as its focus child.
    for (QWidget* w : Form->Widget()->findChildren<QWidget*>()) {
        if (w->focusPolicy() & Qt::TabFocus)
            stops.push_back(w);
    }
    EXPECT_EQ(stops, (std::vector<QWidget*>{Form->ScrollBar1->Widget(), Form->Panel5->Widget()}));
    EXPECT_EQ(Form->Panel5->FocusChild(), Form->PaintBox1) << "the drawing area's own stop";
    EXPECT_EQ(Form->Widget()->focusWidget(), Form->ScrollBar1->Widget());

    Place(0, 0);
    Place(100, 200);
    Place(200, 0);
    const QImage before = Pixels();
    // The key goes to whichever widget has the focus, not to the bar by name, so the test also
    // proves that the keyboard works without a click first. End jumps to the maximum, 300.
    QTest::keyClick(Form->Widget()->focusWidget(), Qt::Key_End);
    EXPECT_EQ(Form->ScrollBar1->Position(), 300);
    EXPECT_EQ(Form->Label3->Caption(), "300");
    EXPECT_NE(Pixels(), before) << "the curve is drawn again with 300 points";
}

} // namespace

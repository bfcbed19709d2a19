// The main window driven through real mouse events at design scale: the store, the
// labels and the pixels of the drawing area.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>

#include <QTest>

#include "StoreTesting.h"
#include "app/Main.h"
#include "platform/Dialogs.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/ScrollBar.h"
#include "platform/SpeedButton.h"

namespace {

const QRgb Face = ColorToQColor(clBtnFace).rgb();
constexpr QRgb Red = 0xFFFF0000, Yellow = 0xFFFFFF00, Navy = 0xFF000080;

class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetStore();
        SetMessageDlgHook([this](const TMessageDlgRequest& r) {
            Dialogs.push_back(r);
            return int(mrOk);
        });
        Form = std::make_unique<TForm1>(nullptr);
        Form1 = Form.get();
        Form->Show();
        Form->Panel5->Update();
    }
    void TearDown() override
    {
        Form.reset();
        Form1 = nullptr;
        SetMessageDlgHook({});
    }

    // Mouse input at a position of the drawing area.
    QWidget* Area() { return Form->Panel5->Widget(); }
    static QPoint At(int X, int Y) { return QPoint(X + 1, Y + 1); } // the box lies at (1, 1)
    void Press(int X, int Y, Qt::MouseButton B = Qt::LeftButton)
    {
        QTest::mousePress(Area(), B, {}, At(X, Y));
    }
    void Release(int X, int Y, Qt::MouseButton B = Qt::LeftButton)
    {
        QTest::mouseRelease(Area(), B, {}, At(X, Y));
    }
    void Move(int X, int Y) { QTest::mouseMove(Area(), At(X, Y)); }
    void Place(int X, int Y)
    {
        Press(X, Y);
        Release(X, Y);
    }
    static void ClickButton(TSpeedButton* B) { QTest::mouseClick(B->Widget(), Qt::LeftButton); }

    // The drawing area's pixels, in its own coordinates.
    QImage Pixels() { return Form->Panel5->SurfaceImage().copy(1, 1, 597, 411); }
    static int Count(const QImage& Img, QRgb Colour, QRect Where = QRect(0, 0, 597, 411))
    {
        int n = 0;
        for (int y = Where.top(); y <= Where.bottom(); ++y)
            for (int x = Where.left(); x <= Where.right(); ++x)
                n += Img.pixel(x, y) == Colour;
        return n;
    }

    std::unique_ptr<TForm1> Form;
    std::vector<TMessageDlgRequest> Dialogs;
};

TEST_F(MainWindow, StartsAsTheFormDescribes)
{
    EXPECT_EQ(Form->Caption(), "Curvatrix");
    EXPECT_EQ(Form->ClientWidth(), 706);
    EXPECT_EQ(Form->ClientHeight(), 530);
    EXPECT_EQ(Form->Panel4->BoundsRect(), QRect(0, 35, 609, 423));
    EXPECT_EQ(Form->Panel2->BoundsRect(), QRect(0, 458, 706, 72));
    EXPECT_EQ(Form->Panel3->BoundsRect(), QRect(609, 35, 97, 423));
    EXPECT_EQ(Form->PaintBox1->BoundsRect(), QRect(1, 1, 597, 411));
    EXPECT_TRUE(Form->spdBtnStart->Down());
    EXPECT_FALSE(Form->spdBtnClear->Down());
    EXPECT_TRUE(Form->spdBtnCtrlPnts->Down());
    EXPECT_TRUE(Form->spdBtnCtrlLine->Down());
    EXPECT_FALSE(Form->spdBtnDrag->Down());
    EXPECT_EQ(Form->ScrollBar1->Position(), 10);
    EXPECT_EQ(Form->Label3->Caption(), "");
    EXPECT_EQ(Form->lblNumOfPnts->Caption(), "0");
    EXPECT_EQ(Form->spdBtnDrag->Hint(), "Select control point to drag.");
    EXPECT_TRUE(Form->spdBtnDrag->HintShown());
    EXPECT_FALSE(Form->Label1->HintShown());
    EXPECT_EQ(Form->Label1->Height(), 16);
    EXPECT_EQ(Count(Pixels(), Face, QRect(0, 30, 597, 381)), 597 * 381)
        << "the area is blank below the labels";
}

TEST_F(MainWindow, TheFirstTwoPointsShowMarkersAndOneLineTheThirdTheWholePicture)
{
    Place(100, 200);
    QImage img = Pixels();
    EXPECT_EQ(img.pixel(100, 198), Red) << "marker outline";
    EXPECT_EQ(img.pixel(100, 200), Face) << "marker inside in the area's colour";
    EXPECT_EQ(NumOfPnts, 1);
    EXPECT_EQ(Form->lblNumOfPnts->Caption(), "1");

    Place(300, 200);
    img = Pixels();
    EXPECT_EQ(img.pixel(200, 200), Yellow) << "the line between the two points";
    EXPECT_EQ(Count(img, Navy), 0) << "no curve yet";

    Place(200, 100);
    img = Pixels();
    EXPECT_EQ(NumOfPnts, 3);
    EXPECT_GT(Count(img, Navy), 100) << "the curve, at smoothness 10";
    EXPECT_EQ(img.pixel(250, 150), Yellow) << "polygon line from point 1 to 2";
    EXPECT_EQ(img.pixel(200, 98), Red) << "third marker";
    // The curve runs from the first to the last control point, inside their triangle.
    EXPECT_EQ(static_cast<long double>(CurvePnts[0].X), 100.0L);
    EXPECT_EQ(static_cast<long double>(CurvePnts[9].X), 200.0L);
    EXPECT_EQ(static_cast<long double>(CurvePnts[9].Y), 100.0L);
    EXPECT_EQ(Count(img, Navy, QRect(0, 0, 597, 100)), 0);
    EXPECT_EQ(Count(img, Navy, QRect(0, 203, 597, 208)), 0);
}

TEST_F(MainWindow, TheThirtyFirstPointWarnsAndChangesNothing)
{
    for (int i = 0; i < 30; ++i)
        Place(10 + i * 15, 50 + (i % 5) * 40);
    ASSERT_EQ(NumOfPnts, 30);
    ASSERT_TRUE(Dialogs.empty());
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

struct PickCase
{
    const char* Name;
    int PressX, PressY;
    int Expected; // DragIndex after the press
};

void PrintTo(const PickCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

class MainWindowPick : public MainWindow, public ::testing::WithParamInterface<PickCase>
{};

TEST_P(MainWindowPick, PicksWithinFourPixelsOnEachAxisAndTheLowerSlotWins)
{
    Place(100, 100);
    Place(103, 100); // within tolerance of the first as well
    Place(300, 300);
    ClickButton(Form->spdBtnDrag);
    ASSERT_TRUE(Form->spdBtnDrag->Down());
    ASSERT_EQ(DragIndex, -1);
    Press(GetParam().PressX, GetParam().PressY);
    EXPECT_EQ(DragIndex, GetParam().Expected);
    Release(GetParam().PressX, GetParam().PressY);
    EXPECT_EQ(DragIndex, -1) << "any release ends a drag";
    EXPECT_EQ(NumOfPnts, 3) << "no point placed while Drag is down";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowPick,
    ::testing::Values(PickCase{"FourAwayOnBothAxes", 96, 96, 0},
                      PickCase{"FiveAwayOnX", 95, 100, -1}, PickCase{"FiveAwayOnY", 100, 105, -1},
                      PickCase{"NearerTheSecondStillTheFirst", 104, 100, 0},
                      PickCase{"OnlyTheSecond", 106, 103, 1}, PickCase{"TheThird", 302, 298, 2},
                      PickCase{"Nothing", 200, 200, -1}, PickCase{"UnplacedSlotAtOrigin", 1, 1, 3}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(MainWindow, DraggingMovesThePointAndRedrawsEvenOutsideTheArea)
{
    Place(100, 100);
    Place(200, 300);
    Place(300, 100);
    ClickButton(Form->spdBtnDrag);
    Press(200, 300);
    ASSERT_EQ(DragIndex, 1);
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
    ClickButton(Form->spdBtnClear);
    EXPECT_EQ(NumOfPnts, 0);
    EXPECT_EQ(Form->lblNumOfPnts->Caption(), "0");
    EXPECT_FALSE(Form->spdBtnDrag->Down());
    EXPECT_FALSE(Form->spdBtnStart->Down());
    EXPECT_TRUE(Form->spdBtnClear->Down());
    const QImage img = Pixels();
    EXPECT_EQ(Count(img, Navy) + Count(img, Red) + Count(img, Yellow), 0);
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
    Release(100, 100);
}

TEST_F(MainWindow, AClickOnALabelOverTheAreaNeitherPlacesNorPicks)
{
    Place(20, 12); // on "Number of control points:"
    EXPECT_EQ(NumOfPnts, 0);
    Press(300, 300); // captured by the area from here on
    Release(20, 12);
    EXPECT_EQ(NumOfPnts, 1);
    EXPECT_EQ(static_cast<long double>(CtrlPnts[0].X), 20.0L);
}

TEST_F(MainWindow, ReleasedOutsideTheAreaPlacesThePointWhereItCame)
{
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
    ClickButton(Form->spdBtnRedraw);
    EXPECT_EQ(Pixels(), img);
}

TEST_F(MainWindow, SmoothnessSetsTheNumberOfCurvePoints)
{
    Place(0, 0);
    Place(100, 200);
    Place(200, 0);
    Form->ScrollBar1->SetPosition(3);
    EXPECT_EQ(static_cast<long double>(CurvePnts[1].X), 100.0L);
    EXPECT_EQ(static_cast<long double>(CurvePnts[1].Y), 100.0L);
    Form->ScrollBar1->SetPosition(300);
    EXPECT_EQ(Form->Label3->Caption(), "300");
    Form->ScrollBar1->SetPosition(301);
    EXPECT_EQ(Form->ScrollBar1->Position(), 300);
}

TEST_F(MainWindow, TheScrollBarIsTheOnlyTabStopAndHasTheFocusFromTheStart)
{
    std::vector<QWidget*> stops;
    for (QWidget* w : Form->Widget()->findChildren<QWidget*>()) {
        if (w->focusPolicy() & Qt::TabFocus)
            stops.push_back(w);
    }
    EXPECT_EQ(stops, std::vector<QWidget*>{Form->ScrollBar1->Widget()});
    EXPECT_EQ(Form->Widget()->focusWidget(), Form->ScrollBar1->Widget());

    Place(0, 0);
    Place(100, 200);
    Place(200, 0);
    const QImage before = Pixels();
    QTest::keyClick(Form->Widget()->focusWidget(), Qt::Key_End);
    EXPECT_EQ(Form->ScrollBar1->Position(), 300);
    EXPECT_EQ(Form->Label3->Caption(), "300");
    EXPECT_NE(Pixels(), before) << "the curve is drawn again with 300 points";
}

} // namespace

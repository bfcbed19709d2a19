// Windowed and graphic controls: retained surfaces, direct drawing, mouse routing and
// capture, speed-button groups, label sizing.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/ScrollBar.h"
#include "platform/SpeedButton.h"

#include "../support/NamedRows.h"

namespace {

using TestRows::PrintTo;

// Drives the panel, graphic controls, speed buttons, scroll bars, labels, dialogs and forms with
// synthetic input and property writes, then checks surface pixels, recorded handler calls or
// resulting values. Graphic controls draw on their parent panel's surface and get their mouse
// events through the panel's widget, while speed buttons and scroll bars have widgets of their
// own. Most property writes only mark an area as stale, so tests call Update before they read
// pixels back with SurfaceImage. Tests build their own controls, and the children are owned by the
// panel. Face is the bare panel background, so a pixel equal to it means that nothing was drawn
// there or that it was repainted away.
const QRgb Face = ColorToQColor(clBtnFace).rgb();

struct Recorded
{
    // Names the control and the event, such as "box down", so one list can hold the calls of both
    // controls in the order they arrived.
    std::string What;
    // Relative to the control that got the event, not to the panel; negative or oversized values
    // are possible while the mouse is captured.
    int X, Y;
    // Member-wise equality lets a test compare its whole event list with the expected one, which
    // checks order and count as well as content.
    friend bool operator==(const Recorded&, const Recorded&) = default;
};

// A panel with a paint box over most of it and a label on top of the box.
struct Fixture
{
    // Owns the box and the label, which is why the two raw pointers below are not deleted here. A
    // test may delete one early, but must not use that pointer afterwards.
    std::unique_ptr<TPanel> Panel = std::make_unique<TPanel>(nullptr);
    TPaintBox* Box;
    TLabel* Label;
    std::vector<Recorded> Events;

    // In panel coordinates the box covers x 10 to 159 and y 10 to 89, and the label covers x 20 to
    // 49 and y 20 to 34, wholly inside the box. The pixel and mouse positions in the tests depend
    // on these numbers. The handlers capture this, so a fixture has to stay where it was built.
    Fixture()
    {
        Panel->SetBevelOuter(TBevelCut::bvNone);
        Panel->SetBounds(0, 0, 200, 100);
        Box = new TPaintBox(Panel.get());
        Box->SetParent(Panel.get());
        Box->SetBounds(10, 10, 150, 80);
        Label = new TLabel(Panel.get());
        Label->SetParent(Panel.get());
        // Turned off before the bounds and caption are set, because an auto-sizing label would
        // take its size from the caption and lose the 30 by 15 area.
        Label->SetAutoSize(false);
        Label->SetBounds(20, 20, 30, 15);
        Label->SetCaption("x");
        Box->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int16_t X, int16_t Y) {
            Events.push_back({"box down", X, Y});
        };
        Box->OnMouseMove = [this](TObject*, TShiftState, int16_t X, int16_t Y) {
            Events.push_back({"box move", X, Y});
        };
        Box->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int16_t X, int16_t Y) {
            Events.push_back({"box up", X, Y});
        };
        // Only presses are recorded for the label, so a release or move that reaches it adds
        // nothing to Events.
        Label->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int16_t X, int16_t Y) {
            Events.push_back({"label down", X, Y});
        };
        Panel->Widget()->show();
        // Flushes the paints still pending from the set-up, so that each test starts from a fully
        // painted surface.
        Panel->Update();
    }
    QWidget* W() { return Panel->Widget(); }
};

TEST(Surface, DirectDrawingStaysUntilThatPartIsRepainted)
{
    Fixture f;
    // The canvas works in the box's coordinates: (100, 50) lands at (110, 60) on the panel, since
    // the box sits at (10, 10).
    TCanvas* c = f.Box->Canvas();
    c->Pen()->SetColor(clRed);
    c->MoveTo(100, 50);
    c->LineTo(110, 50);
    QImage img = f.Panel->SurfaceImage();
    EXPECT_EQ(img.pixel(110, 60), 0xFFFF0000u) << "drawn at the box's origin";

    // The box has no OnPaint handler, so its repaint restores only the background and the red line
    // is lost.
    f.Box->Refresh(); // repaints at once: background, the box (nothing), the label
    img = f.Panel->SurfaceImage();
    EXPECT_EQ(img.pixel(110, 60), Face);
}

// The box's row 5 is the panel's row 15. Its first column is 10 and its last 10 + 150 - 1 = 159,
// so the pixels checked are the ones on both sides of each edge.
TEST(Surface, DirectDrawingIsClippedToTheBox)
{
    Fixture f;
    TCanvas* c = f.Box->Canvas();
    c->Pen()->SetColor(clRed);
    c->MoveTo(-30, 5);
    c->LineTo(500, 5); // far beyond both sides of the box
    const QImage img = f.Panel->SurfaceImage();
    EXPECT_EQ(img.pixel(9, 15), Face) << "left of the box";
    EXPECT_EQ(img.pixel(10, 15), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(159, 15), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(160, 15), Face) << "right of the box";
}

TEST(Surface, ADestroyedGraphicControlLeavesNothingBehind)
{
    Fixture f;
    // White differs from the panel's colour, so a label left behind on the surface would show. The
    // first check proves that it was there before the delete.
    f.Label->SetColor(clWhite);
    f.Panel->Update();
    ASSERT_EQ(f.Panel->SurfaceImage().pixel(21, 21), 0xFFFFFFFFu);
    delete f.Label;
    // Paints the area that the destroyed label gave up; without this the old white pixels could
    // still be waiting for the event loop.
    f.Panel->Update();
    EXPECT_EQ(f.Panel->SurfaceImage().pixel(21, 21), Face);
}

// SetColor only requests a repaint, so the surface keeps the old pixels until Update carries the
// request out. Other tests rely on this when they call Update after a write.
TEST(Surface, InvalidateWaitsForTheEventLoopAndUpdatePaintsAtOnce)
{
    Fixture f;
    f.Label->SetColor(clWhite);
    EXPECT_EQ(f.Panel->SurfaceImage().pixel(21, 21), Face) << "not yet repainted";
    f.Panel->Update();
    EXPECT_EQ(f.Panel->SurfaceImage().pixel(21, 21), 0xFFFFFFFFu);
}

TEST(Surface, LaterControlsPaintOverEarlierOnes)
{
    Fixture f;
    f.Label->SetColor(clWhite);
    // The fill covers the whole box, including the part under the label, so the label stays
    // visible only if it is painted after the box. The box was parented first, which puts it
    // lower.
    f.Box->OnPaint = [&](TObject*) {
        f.Box->Canvas()->Brush()->SetColor(clBlue);
        f.Box->Canvas()->FillRect(f.Box->ClientRect());
    };
    f.Panel->Invalidate();
    f.Panel->Update();
    const QImage img = f.Panel->SurfaceImage();
    EXPECT_EQ(img.pixel(15, 15), 0xFF0000FFu) << "the box";
    // Column 45 is near the label's right edge, well away from its one-letter caption at the left.
    EXPECT_EQ(img.pixel(45, 25), 0xFFFFFFFFu) << "the opaque label over it";
}

// A graphic control that fills itself with blue and counts its paints.
class TBlock : public TGraphicControl
{
public:
    using TGraphicControl::TGraphicControl;
    void Paint() override
    {
        // Counted before drawing, so a test can tell one merged repaint from several even where
        // the pixels come out the same.
        ++Paints;
        Canvas()->Brush()->SetColor(clBlue);
        Canvas()->FillRect(ClientRect());
    }
    int Paints = 0;
};

struct MoveCase
{
    const char* Name;
    QRect To; // from (20, 20, 20, 10)
};

class SetBoundsRepaint : public ::testing::TestWithParam<MoveCase>
{};

// What the surface showed before the move stays wherever it is neither the area the
// block left nor the area it covers now.
TEST_P(SetBoundsRepaint, RepaintsTheAreaLeftAndTheAreaCoveredFromTheEventLoop)
{
    // The block's starting place. The comment on the case rows repeats these numbers, so they have
    // to change together.
    const QRect from(20, 20, 20, 10);
    const QRect to = GetParam().To;
    TPanel panel(nullptr);
    panel.SetBevelOuter(TBevelCut::bvNone);
    panel.SetBounds(0, 0, 100, 70);
    // Covers the whole panel beneath the block. It has no OnPaint handler, so whatever is
    // repainted outside the block turns to Face.
    auto* under = new TPaintBox(&panel);
    under->SetParent(&panel);
    under->SetBounds(0, 0, 100, 70);
    auto* block = new TBlock(&panel);
    block->SetParent(&panel);
    block->SetBounds(from.x(), from.y(), from.width(), from.height());
    panel.Update();
    // Left over on the surface, where a repaint shows.
    under->Canvas()->Brush()->SetColor(clRed);
    // This fill goes over the block's blue as well, so the entire surface is red. Afterwards red
    // means untouched, blue means the block painted there and Face means only the background was
    // repainted.
    under->Canvas()->FillRect(under->ClientRect());
    const QImage before = panel.SurfaceImage();
    // Taken after the set-up paint, so the later check counts only paints caused by the move.
    const int paints = block->Paints;

    block->SetBounds(to.x(), to.y(), to.width(), to.height());
    EXPECT_EQ(panel.SurfaceImage(), before) << "repainted before the event loop ran";
    panel.Update();

    const QImage after = panel.SurfaceImage();
    // The smallest rectangle around both places. For the diagonal move it is (20, 20, 30, 18), and
    // pixel (45, 22) lies in it but in neither place. Such pixels may be repainted or not, because
    // an implementation may merge the two areas into one.
    const QRect reach = from | to;
    int wrong = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            QRgb want;
            // The order of these tests matters: where the old and new places overlap, the block is
            // there now, so blue has to win over the background colour.
            if (to == from)
                want = 0xFFFF0000u; // nothing to repaint
            else if (to.contains(x, y))
                want = 0xFF0000FFu;
            else if (from.contains(x, y))
                want = Face;
            else if (!reach.contains(x, y))
                want = 0xFFFF0000u;
            else
                continue; // between the two: either
            // The counter rises only on a mismatch, and just the first three are reported one by
            // one; the total is checked after the loop.
            if (after.pixel(x, y) != want && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << ", " << y;
        }
    }
    EXPECT_EQ(wrong, 0);
    // A move leaves two stale areas but must cost a single paint, and setting the same bounds
    // again must cost none.
    EXPECT_EQ(block->Paints, paints + (to == from ? 0 : 1));
}

// The rows cover overlapping and separate places in different directions, as well as size changes.
// With LeftBeyondItsWidth the block starts at -5, so just its columns 0 to 14 are on the panel and
// get checked.
INSTANTIATE_TEST_SUITE_P(Moves, SetBoundsRepaint,
                         ::testing::Values(MoveCase{"Unchanged", {20, 20, 20, 10}},
                                           MoveCase{"RightWithinItsWidth", {25, 20, 20, 10}},
                                           MoveCase{"UpWithinItsHeight", {20, 17, 20, 10}},
                                           MoveCase{"DownBeyondItsHeight", {20, 45, 20, 10}},
                                           MoveCase{"LeftBeyondItsWidth", {-5, 20, 20, 10}},
                                           MoveCase{"Diagonally", {30, 28, 20, 10}},
                                           MoveCase{"Shrinking", {20, 20, 8, 5}},
                                           MoveCase{"Growing", {15, 15, 30, 20}},
                                           MoveCase{"FarAway", {60, 40, 15, 15}}),
                         TestRows::CaseName);

// (25, 25) is inside both controls and goes to the label as (5, 5), after subtracting its origin
// (20, 20). (100, 50) is only in the box and becomes (90, 40). The label's release leaves no entry
// because the fixture does not record it.
TEST(MouseRouting, TopmostGraphicControlTakesThePress)
{
    Fixture f;
    QTest::mousePress(f.W(), Qt::LeftButton, {}, QPoint(25, 25));
    QTest::mouseRelease(f.W(), Qt::LeftButton, {}, QPoint(25, 25));
    QTest::mousePress(f.W(), Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseRelease(f.W(), Qt::LeftButton, {}, QPoint(100, 50));
    const std::vector<Recorded> expected = {
        {"label down", 5, 5}, {"box down", 90, 40}, {"box up", 90, 40}};
    EXPECT_EQ(f.Events, expected);
}

// After the press, events go to the box wherever the pointer is, still in box coordinates. Over
// the label, (25, 25) becomes (15, 15), and (195, 95) becomes (185, 85), which lies beyond the
// box's 150 by 80 area.
TEST(MouseRouting, APressCapturesTheMouseUntilRelease)
{
    Fixture f;
    QTest::mousePress(f.W(), Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseMove(f.W(), QPoint(25, 25));                         // over the label
    QTest::mouseRelease(f.W(), Qt::LeftButton, {}, QPoint(195, 95)); // outside the box
    const std::vector<Recorded> expected = {
        {"box down", 90, 40}, {"box move", 15, 15}, {"box up", 185, 85}};
    EXPECT_EQ(f.Events, expected);
}

// Sends a mouse event with the buttons held after it, as the window system reports them.
void SendMouse(QWidget* W, QEvent::Type Type, QPoint Pos, Qt::MouseButton Button,
               Qt::MouseButtons Held)
{
    // Button is the one that changed, or NoButton for a move, while Held is the state after the
    // change. A release of the last button therefore carries an empty Held, and the capture tests
    // depend on that.
    QMouseEvent e(Type, QPointF(Pos), W->mapToGlobal(QPointF(Pos)), Button, Held, Qt::NoModifier);
    // Delivered synchronously, so the handlers have run by the time this returns and the event can
    // live on the stack.
    QApplication::sendEvent(W, &e);
}

TEST(MouseRouting, CaptureLastsUntilTheLastButtonIsUp)
{
    // Both release orders are tried, so that the capture can depend neither on the button that
    // started it nor on one fixed button.
    for (const bool rightFirst : {true, false}) {
        SCOPED_TRACE(rightFirst ? "right button released first" : "left button released first");
        Fixture f;
        const Qt::MouseButton first = rightFirst ? Qt::RightButton : Qt::LeftButton;
        const Qt::MouseButton last = rightFirst ? Qt::LeftButton : Qt::RightButton;
        SendMouse(f.W(), QEvent::MouseButtonPress, {100, 50}, Qt::LeftButton, Qt::LeftButton);
        SendMouse(f.W(), QEvent::MouseButtonPress, {100, 50}, Qt::RightButton,
                  Qt::LeftButton | Qt::RightButton);
        // One button is still held, so the box must keep the mouse: the move over the label that
        // follows has to arrive at the box as (15, 15).
        SendMouse(f.W(), QEvent::MouseButtonRelease, {100, 50}, first, last);
        SendMouse(f.W(), QEvent::MouseMove, {25, 25}, Qt::NoButton, last); // over the label
        SendMouse(f.W(), QEvent::MouseButtonRelease, {195, 95}, last, Qt::NoButton);
        // Every button is up: the label under the pointer gets the next press.
        SendMouse(f.W(), QEvent::MouseButtonPress, {25, 25}, Qt::LeftButton, Qt::LeftButton);
        SendMouse(f.W(), QEvent::MouseButtonRelease, {25, 25}, Qt::LeftButton, Qt::NoButton);
        const std::vector<Recorded> expected = {{"box down", 90, 40}, {"box down", 90, 40},
                                                {"box up", 90, 40},   {"box move", 15, 15},
                                                {"box up", 185, 85},  {"label down", 5, 5}};
        EXPECT_EQ(f.Events, expected);
    }
}

TEST(MouseRouting, ACapturingControlDestroyedMidPressLetsTheMouseGo)
{
    Fixture f;
    SendMouse(f.W(), QEvent::MouseButtonPress, {100, 50}, Qt::LeftButton, Qt::LeftButton);
    // The box goes while it holds the capture. The panel must forget it, or the next move would be
    // sent to a destroyed control.
    delete f.Box;
    // (120, 60) is outside the label, so with the box gone neither this move nor the release has a
    // recorded receiver. The later press on the label shows that routing works again.
    SendMouse(f.W(), QEvent::MouseMove, {120, 60}, Qt::NoButton, Qt::LeftButton);
    SendMouse(f.W(), QEvent::MouseButtonRelease, {120, 60}, Qt::LeftButton, Qt::NoButton);
    SendMouse(f.W(), QEvent::MouseButtonPress, {25, 25}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(f.W(), QEvent::MouseButtonRelease, {25, 25}, Qt::LeftButton, Qt::NoButton);
    const std::vector<Recorded> expected = {{"box down", 90, 40}, {"label down", 5, 5}};
    EXPECT_EQ(f.Events, expected);
}

// Handlers take 16-bit coordinates. A plain conversion would wrap 40000 to -25536 and put the
// pointer on the opposite side; clamping keeps it at the near limit.
TEST(MouseRouting, PositionsBeyondTheSixteenBitRangeAreClamped)
{
    EXPECT_EQ(ClampToInt16(40000), 32767);
    EXPECT_EQ(ClampToInt16(-40000), -32768);
    EXPECT_EQ(ClampToInt16(-5), -5);
}

// ---- speed buttons --------------------------------------------------------------------------

struct Toolbar
{
    // Owns the buttons; the vector below holds plain pointers for numbering them.
    std::unique_ptr<TPanel> Panel = std::make_unique<TPanel>(nullptr);
    std::vector<TSpeedButton*> Buttons;
    std::vector<std::pair<int, bool>> Clicks; // button, its Down when the handler ran

    // Adds a button whose clicks are logged under its position in Buttons. The index is taken
    // before the push, so the first button is 0 and the second is 1.
    TSpeedButton* Add(int Group, bool AllowAllUp)
    {
        auto* b = new TSpeedButton(Panel.get());
        b->SetParent(Panel.get());
        b->SetAllowAllUp(AllowAllUp);
        b->SetGroupIndex(Group);
        const int index = static_cast<int>(Buttons.size());
        // Down is read inside the handler, which records whether the state had already changed
        // when the click was reported.
        b->OnClick = [this, b, index](TObject*) { Clicks.emplace_back(index, b->Down()); };
        Buttons.push_back(b);
        return b;
    }
};

TEST(SpeedButton, GroupKeepsAtMostOneDownAndAllowAllUpLetsItGoUp)
{
    Toolbar t;
    TSpeedButton* start = t.Add(1, true);
    TSpeedButton* clear = t.Add(1, true);
    // Puts one button down without a click, so the first click on the other button must also
    // release this one.
    start->SetDown(true);
    EXPECT_TRUE(t.Clicks.empty()) << "Down from code fires no click";

    clear->Click();
    EXPECT_TRUE(clear->Down());
    EXPECT_FALSE(start->Down());
    clear->Click();
    EXPECT_FALSE(clear->Down());
    EXPECT_FALSE(start->Down());
    // Both entries are for button 1: its first click puts it down, and the second lets it up
    // because the group allows all up. Releasing button 0 fires no click of its own.
    const std::vector<std::pair<int, bool>> expected = {{1, true}, {1, false}};
    EXPECT_EQ(t.Clicks, expected) << "the new state is in force when the handler runs";
}

TEST(SpeedButton, WithoutAllowAllUpADownButtonStaysDown)
{
    Toolbar t;
    TSpeedButton* a = t.Add(5, false);
    a->Click();
    // The second click would release the button if all up were allowed. Here neither a click nor
    // SetDown(false) may leave the group without a button down.
    a->Click();
    EXPECT_TRUE(a->Down());
    a->SetDown(false);
    EXPECT_TRUE(a->Down());
}

TEST(SpeedButton, GroupZeroNeverStaysDownAndOtherGroupsAreIndependent)
{
    Toolbar t;
    TSpeedButton* plain = t.Add(0, false);
    TSpeedButton* pnts = t.Add(2, true);
    TSpeedButton* line = t.Add(3, true);
    pnts->SetDown(true);
    line->SetDown(true);
    plain->Click();
    // Group 0 means that the button belongs to no group and only fires clicks, so even a direct
    // write of Down is ignored.
    plain->SetDown(true);
    EXPECT_FALSE(plain->Down());
    pnts->Click();
    EXPECT_FALSE(pnts->Down());
    // The click on the button in group 2 released only that one; group 3 keeps its own state.
    EXPECT_TRUE(line->Down());
}

TEST(SpeedButton, AMouseClickOnTheButtonClicksIt)
{
    Toolbar t;
    TSpeedButton* b = t.Add(4, true);
    t.Panel->SetBounds(0, 0, 100, 40);
    b->SetBounds(5, 5, 50, 29);
    t.Panel->Widget()->show();
    // Sent to the button's own widget, at its centre by default, unlike the graphic controls,
    // whose events go to the panel. The press and release together must make exactly one click.
    QTest::mouseClick(b->Widget(), Qt::LeftButton);
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(t.Clicks.size(), 1u);
}

// ---- scroll bar and label -------------------------------------------------------------------

TEST(ScrollBar, ChangeFiresForEveryNewPositionWithinRange)
{
    TPanel panel(nullptr);
    auto* bar = new TScrollBar(&panel);
    bar->SetParent(&panel);
    bar->SetMax(300);
    bar->SetMin(2);
    std::vector<int> seen;
    // Attached after the range is set, so that a position change caused by the new limits would
    // not be recorded.
    bar->OnChange = [&](TObject*) { seen.push_back(bar->Position()); };
    bar->SetPosition(10);
    bar->SetPosition(10);
    bar->SetPosition(1000);
    bar->SetPosition(-5);
    // The repeated 10 fires nothing. 1000 is clamped to the maximum 300 and -5 to the minimum 2,
    // and each counts as a change because the position really moved.
    EXPECT_EQ(seen, (std::vector<int>{10, 300, 2}));
}

struct TroughCase
{
    const char* Name;
    int LargeChange;
    // With the thumb in the middle, x 115 is in the trough to its right and x 25 in the trough to
    // its left.
    QPoint Click; // in the bar, which is 135 by 19 with its thumb in the middle
    int Expected;
};

class ScrollBarTrough : public ::testing::TestWithParam<TroughCase>
{};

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
    // About halfway between 2 and 300, which centres the thumb. The range is set first because
    // positions are clamped to it.
    bar->SetPosition(150);
    std::vector<int> seen;
    bar->OnChange = [&](TObject*) { seen.push_back(bar->Position()); };
    panel.Widget()->show();

    QTest::mouseClick(bar->Widget(), Qt::LeftButton, {}, c.Click);

    EXPECT_EQ(bar->Position(), c.Expected);
    // Exactly one change: a press in the trough must step once, neither repeating nor jumping to
    // the pointer.
    EXPECT_EQ(seen, std::vector<int>{c.Expected});
}

INSTANTIATE_TEST_SUITE_P(Clicks, ScrollBarTrough,
                         ::testing::Values(TroughCase{"RightOfTheThumbByOne", 1, {115, 9}, 151},
                                           TroughCase{"LeftOfTheThumbByOne", 1, {25, 9}, 149},
                                           TroughCase{"RightOfTheThumbBySeven", 7, {115, 9}, 157}),
                         TestRows::CaseName);

// Counts its paints, to tell whether a write asked for a repaint.
class TCountingLabel : public TLabel
{
public:
    using TLabel::TLabel;
    void Paint() override
    {
        ++Paints;
        // The base class still draws, so the same label can be checked for its pixels as well as
        // for its paint count.
        TLabel::Paint();
    }
    int Paints = 0;
};

struct LabelWriteCase
{
    const char* Name;
    // A plain function pointer, so the lambdas in the rows cannot capture anything and act only on
    // the label passed in.
    void (*Write)(TLabel&); // on an opaque, enabled white label captioned "x"
    bool Repaints;
    bool ShowsItsColour; // at its bottom-right corner afterwards
};

class LabelWrite : public ::testing::TestWithParam<LabelWriteCase>
{};

TEST_P(LabelWrite, RepaintsOnlyWhenTheValueChanges)
{
    const LabelWriteCase& c = GetParam();
    TPanel panel(nullptr);
    panel.SetBevelOuter(TBevelCut::bvNone);
    panel.SetBounds(0, 0, 60, 40);
    auto* label = new TCountingLabel(&panel);
    label->SetParent(&panel);
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 30, 20);
    label->SetColor(clWhite);
    label->SetCaption("x");
    panel.Update();
    // The set-up writes have been painted by now, so any further paint comes from the write under
    // test.
    const int paints = label->Paints;

    c.Write(*label);
    panel.Update();

    EXPECT_EQ(label->Paints, paints + (c.Repaints ? 1 : 0));
    // The label covers x 10 to 39 and y 10 to 29, so (38, 28) is just inside its bottom-right
    // corner, away from the caption. Face there means that the panel shows through.
    EXPECT_EQ(panel.SurfaceImage().pixel(38, 28), c.ShowsItsColour ? 0xFFFFFFFFu : Face);
}

// Writing a value that is already set must not ask for a repaint. The font rows write through the
// label's font object, so the label has to notice changes made there too. Transparent is the one
// row that loses the white background; a disabled label keeps it.
INSTANTIATE_TEST_SUITE_P(
    Writes, LabelWrite,
    ::testing::Values(
        LabelWriteCase{"SameCaption", [](TLabel& L) { L.SetCaption("x"); }, false, true},
        LabelWriteCase{"NewCaption", [](TLabel& L) { L.SetCaption("y"); }, true, true},
        LabelWriteCase{"StillOpaque", [](TLabel& L) { L.SetTransparent(false); }, false, true},
        LabelWriteCase{"Transparent", [](TLabel& L) { L.SetTransparent(true); }, true, false},
        LabelWriteCase{"SameColour", [](TLabel& L) { L.SetColor(clWhite); }, false, true},
        LabelWriteCase{"SameFontHeight", [](TLabel& L) { L.Font()->SetHeight(L.Font()->Height()); },
                       false, true},
        LabelWriteCase{"NewFontHeight",
                       [](TLabel& L) { L.Font()->SetHeight(L.Font()->Height() - 2); }, true, true},
        LabelWriteCase{"StillEnabled", [](TLabel& L) { L.SetEnabled(true); }, false, true},
        LabelWriteCase{"Disabled", [](TLabel& L) { L.SetEnabled(false); }, true, true}),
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
    // The cast relies on the scroll bar's widget being a QScrollBar, whose range and slider values
    // are needed to locate the thumb.
    auto* widget = static_cast<QScrollBar*>(bar->Widget());
    // Filled in by hand because QScrollBar's own initStyleOption is protected. The style works out
    // the thumb's place from these values, so they must match the widget's current state.
    QStyleOptionSlider option;
    option.initFrom(widget);
    option.subControls = QStyle::SC_All;
    option.orientation = widget->orientation();
    option.minimum = widget->minimum();
    option.maximum = widget->maximum();
    option.sliderPosition = widget->sliderPosition();
    option.sliderValue = widget->value();
    option.singleStep = widget->singleStep();
    option.pageStep = widget->pageStep();
    // The thumb's place and size depend on the style in use, so the style is asked for them
    // instead of using fixed pixels.
    const QPoint thumb =
        widget->style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, widget)
            .center();

    SendMouse(widget, QEvent::MouseButtonPress, thumb, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, thumb + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
    // Stops the test here if nothing was recorded, since calling back on an empty vector is
    // undefined.
    ASSERT_FALSE(seen.empty()) << "no change while the thumb moved";
    // How far 20 pixels move the position depends on the style's thumb and trough sizes, so only
    // the direction is checked.
    EXPECT_GT(seen.back(), 100);
    EXPECT_EQ(bar->Position(), seen.back());
    SendMouse(widget, QEvent::MouseButtonRelease, thumb + QPoint(20, 0), Qt::LeftButton,
              Qt::NoButton);
    // The release must leave the position at the last one reported during the drag.
    EXPECT_EQ(bar->Position(), seen.back());
}

struct KeyCase
{
    const char* Name;
    Qt::Key Key;
    int From;
    // Empty when the key must not move the bar; otherwise it holds the single position reached.
    std::vector<int> Seen; // the positions OnChange saw
};

class ScrollBarKeys : public ::testing::TestWithParam<KeyCase>
{};

TEST_P(ScrollBarKeys, MoveItAsAClickWouldFiringOnChangeOnce)
{
    const KeyCase& c = GetParam();
    TPanel panel(nullptr);
    auto* bar = new TScrollBar(&panel);
    bar->SetParent(&panel);
    bar->SetMax(300);
    bar->SetMin(2);
    // The small and large steps differ, so the result shows which of them a key used: from 10, an
    // arrow gives 13 and Page Down gives 30.
    bar->SetSmallChange(3);
    bar->SetLargeChange(20);
    bar->SetPosition(c.From);
    std::vector<int> seen;
    bar->OnChange = [&](TObject*) { seen.push_back(bar->Position()); };
    QTest::keyClick(bar->Widget(), c.Key);
    EXPECT_EQ(seen, c.Seen);
    // With no change expected, the bar must still be at its starting position; back may not be
    // called on the empty list.
    EXPECT_EQ(bar->Position(), c.Seen.empty() ? c.From : c.Seen.back());
}

// Steps that would leave the range stop at its end: 3 - 3 gives 2, and 290 + 20 gives 300. At the
// limit itself a key changes nothing and fires nothing, as does a key the bar does not use.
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

// StrongFocus accepts focus by Tab and by click, which the bar needs for its keys. NoFocus means
// that clicking a speed button leaves the focus where it was.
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

TEST(Label, AutoSizeFollowsTheCaptionInItsFont)
{
    TPanel panel(nullptr);
    auto* label = new TLabel(&panel);
    label->SetParent(&panel);
    label->Font()->SetName("Arial");
    label->Font()->SetHeight(-14);
    label->SetCaption("Smoothness:");
    // A separate canvas given the same font, so the label's size is compared with an independent
    // measurement of the text.
    TCanvas measure;
    measure.SetFont(*label->Font());
    EXPECT_EQ(label->Width(), measure.TextWidth("Smoothness:"));
    EXPECT_EQ(label->Height(), measure.TextHeight("Smoothness:"));
    // Pins the real height, which the two comparisons above would miss if label and canvas were
    // wrong in the same way. It depends on the font that Arial resolves to on the machine.
    EXPECT_EQ(label->Height(), 16) << "Arial's cell at 14 pixels";
}

TEST(Label, ParentFontAndColourFollowTheParent)
{
    TPanel panel(nullptr);
    panel.Font()->SetName("Arial");
    panel.Font()->SetHeight(-14);
    auto* label = new TLabel(&panel);
    label->SetParent(&panel);
    // Compared by value: the label has a font object of its own that takes over the parent's
    // settings.
    EXPECT_TRUE(label->Font()->SameAs(*panel.Font()));
    EXPECT_EQ(label->Color(), clBtnFace);
    panel.Font()->SetHeight(-20);
    EXPECT_EQ(label->Font()->Height(), -20);
    // Writing to the label's own font ends the following, so the panel's later change to -30 must
    // not reach it.
    label->Font()->SetHeight(-9);
    EXPECT_FALSE(label->ParentFont());
    panel.Font()->SetHeight(-30);
    EXPECT_EQ(label->Font()->Height(), -9);
}

struct ColourCase
{
    const char* Name;
    // Takes no captures, being a plain function pointer.
    void (*Configure)(TLabel&); // before the parent's colour changes to red
    // The expected state of the flag after the write, not a value that is set on the label.
    bool ParentColor;
    TColor Expected;
};

class ParentColour : public ::testing::TestWithParam<ColourCase>
{};

TEST_P(ParentColour, AnOwnColourStopsFollowingTheParent)
{
    const ColourCase& c = GetParam();
    TPanel panel(nullptr);
    panel.SetBevelOuter(TBevelCut::bvNone);
    panel.SetBounds(0, 0, 100, 60);
    auto* label = new TLabel(&panel);
    label->SetParent(&panel);
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 40, 20);
    // Confirms that the label starts out with the panel's default colour; otherwise the rows would
    // not be testing a departure from it.
    ASSERT_EQ(label->Color(), clBtnFace);
    c.Configure(*label);

    panel.SetColor(clRed);
    panel.Update();

    EXPECT_EQ(label->ParentColor(), c.ParentColor);
    EXPECT_EQ(label->Color(), c.Expected);
    const QImage img = panel.SurfaceImage();
    EXPECT_EQ(img.pixel(12, 12), ColorToQColor(c.Expected).rgb()) << "the label's background";
    // Outside the label's area, so it shows that the panel itself turned red whatever the label
    // did.
    EXPECT_EQ(img.pixel(70, 40), 0xFFFF0000u) << "the panel";
}

// It is the write that ends the following, not a difference in value: setting clBtnFace while the
// parent has the same colour still detaches the label. Setting ParentColor again drops the label's
// white and takes the parent's current colour.
INSTANTIATE_TEST_SUITE_P(
    Writes, ParentColour,
    ::testing::Values(ColourCase{"NeverSet", [](TLabel&) {}, true, clRed},
                      ColourCase{"SetToAnotherColour", [](TLabel& L) { L.SetColor(clWhite); },
                                 false, clWhite},
                      ColourCase{"SetToTheParentsColour", [](TLabel& L) { L.SetColor(clBtnFace); },
                                 false, clBtnFace},
                      ColourCase{"SetThenParentColorAgain",
                                 [](TLabel& L) {
                                     L.SetColor(clWhite);
                                     L.SetParentColor(true);
                                 },
                                 true, clRed}),
    TestRows::CaseName);

TEST(Ownership, AnOwnerDestroysWhatItOwnsAndAParentItsChildren)
{
    // Reports its own lifetime through a flag outside it, since the object cannot be asked once it
    // is destroyed. The flag therefore has to outlive the probe.
    struct Probe : TComponent
    {
        bool* Alive;
        Probe(TComponent* O, bool* A) : TComponent(O), Alive(A) { *Alive = true; }
        ~Probe() override { *Alive = false; }
    };
    bool owned = false;
    auto* panel = new TPanel(nullptr);
    // The pointer is not kept, because the panel given as owner is responsible for deleting the
    // probe.
    new Probe(panel, &owned);
    auto* label = new TLabel(nullptr); // owned by nobody, but parented
    label->SetParent(panel);
    // Counts the label, which is parented, but not the probe, which is merely owned and is no
    // control.
    EXPECT_EQ(panel->ControlCount(), 1);
    delete panel;
    EXPECT_FALSE(owned);
}

} // namespace

// ---- dialogs ----------------------------------------------------------------------------------

namespace {

TEST(Dialogs, TheFatalErrorBoxIsAnErrorWithOneAbortButton)
{
    std::vector<TMessageDlgRequest> shown;
    // The hook receives the request and answers mrAbort in the user's place, so the test does not
    // wait for a button press.
    SetMessageDlgHook([&](const TMessageDlgRequest& r) {
        shown.push_back(r);
        return int(mrAbort);
    });
    ShowFatalErrorBox("Memory Error: in function pow(y,n: RNUMBER) : RNUMBER;");
    // Removed before the assertions, because the hook refers to the local vector and a failed
    // assertion would return from the test with it still installed.
    SetMessageDlgHook({});
    // Must hold before the first element is read.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Message, "Memory Error: in function pow(y,n: RNUMBER) : RNUMBER;");
    EXPECT_EQ(shown[0].Caption, "Error");
    EXPECT_EQ(shown[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(shown[0].Buttons, mbAbort);
    EXPECT_EQ(shown[0].HelpContext, 0);
}

// ---- window placement ---------------------------------------------------------------------

struct FitCase
{
    const char* Name;
    QRect Window, Available;
    // The top-left corner the window should get; its size is not part of the result.
    QPoint Expected;
};

class WindowPlacement : public ::testing::TestWithParam<FitCase>
{};

TEST_P(WindowPlacement, KeepsItsPlaceWhereItFitsElseMovesTheLeastOntoTheArea)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(TForm::FitWithin(c.Window, c.Available), c.Expected);
}

// The window ends at 253 + 706 = 959 and 145 + 530 = 675, so an area of exactly that size leaves
// it in place. With a width of 800 it moves left to 800 - 706 = 94, and with a height of 600 up to
// 600 - 530 = 70. A window larger than the area goes to the area's top-left corner, which need not
// be (0, 0), so its title stays reachable.
INSTANTIATE_TEST_SUITE_P(
    Places, WindowPlacement,
    ::testing::Values(
        FitCase{"Fits", QRect(253, 145, 706, 530), QRect(0, 0, 1024, 768), QPoint(253, 145)},
        FitCase{"JustFits", QRect(253, 145, 706, 530), QRect(0, 0, 959, 675), QPoint(253, 145)},
        FitCase{"TooFarRight", QRect(253, 145, 706, 530), QRect(0, 0, 800, 768), QPoint(94, 145)},
        FitCase{"TooLow", QRect(253, 145, 706, 530), QRect(0, 0, 1024, 600), QPoint(253, 70)},
        FitCase{"LargerThanTheArea", QRect(253, 145, 706, 530), QRect(0, 0, 640, 480),
                QPoint(0, 0)},
        FitCase{"LargerThanAnAreaBelowAPanel", QRect(253, 145, 1412, 1060), QRect(0, 32, 1280, 992),
                QPoint(0, 32)},
        FitCase{"AboveTheArea", QRect(253, 10, 565, 424), QRect(0, 32, 1280, 992), QPoint(253, 32)},
        FitCase{"OnASecondScreen", QRect(253, 145, 706, 530), QRect(1024, 0, 1024, 768),
                QPoint(1024, 145)}),
    TestRows::CaseName);

TEST(WindowPlacement, AWindowThatDoesNotFitIsShownOnTheScreensAvailableArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TForm form(nullptr);
    form.SetBorderStyle(TFormBorderStyle::bsDialog);
    // Starts inside the available area, but its right and bottom edges reach past it, so Show has
    // to move it both ways.
    form.SetBounds(area.right() - 100, area.bottom() - 50, 300, 200);
    form.Show();
    // The native window exists only once the form has been shown, and the frame margins are read
    // from it.
    ASSERT_NE(form.Widget()->windowHandle(), nullptr);
    const QMargins frame = form.Widget()->windowHandle()->frameMargins();
    // The 1 is added because QRect's right and bottom are the last pixels inside the area. With an
    // area from 0 to 1023 and no frame, the left edge would be 1024 - 300 = 724; the frame's
    // margins on both sides are taken off as well.
    EXPECT_EQ(QPoint(form.Left(), form.Top()),
              QPoint(area.right() + 1 - 300 - frame.left() - frame.right(),
                     area.bottom() + 1 - 200 - frame.top() - frame.bottom()))
        << "the window's frame inside the area too";
    // The widget's pos includes the frame, so Left and Top must describe the frame's corner and
    // not that of the client area.
    EXPECT_EQ(form.Widget()->pos(), QPoint(form.Left(), form.Top()));
    // This place fits, so showing the form again must leave it exactly where it was put.
    form.SetBounds(area.left() + 10, area.top() + 20, 300, 200);
    form.Show();
    EXPECT_EQ(QPoint(form.Left(), form.Top()), QPoint(area.left() + 10, area.top() + 20));
}

} // namespace

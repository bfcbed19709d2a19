// Windowed controls and the graphic controls in them: retained surfaces and direct
// drawing, repaints after a move, mouse routing and capture, owners and parents.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"

#include "../support/Mouse.h"
#include "../support/NamedRows.h"

namespace {

using TestRows::PrintTo;

// What a pixel reads where the panel's plain ground shows. The surface tests take it as the sign
// that drawing was erased or never reached that spot.
const QRgb Face = ColorToQColor(clBtnFace).rgb();

// One mouse handler call, with the position relative to the control that got it. The defaulted
// comparison lets a test compare whole vectors, so the order and number of calls count as well as
// the positions.
struct Recorded
{
    std::string What;
    int X, Y;
    friend bool operator==(const Recorded&, const Recorded&) = default;
};

// A panel with a paint box over most of it and a label on top of the box.
struct Fixture
{
    // The panel is also the owner of the box and the label, so their plain pointers are not
    // deleted by the fixture. A test may delete one early, but must not use its pointer
    // afterwards.
    std::unique_ptr<TPanel> Panel = std::make_unique<TPanel>(nullptr);
    TPaintBox* Box;
    TLabel* Label;
    std::vector<Recorded> Events;

    Fixture()
    {
        Panel->SetBevelOuter(TBevelCut::bvNone);
        Panel->SetBounds(0, 0, 200, 100);
        Box = new TPaintBox(Panel.get());
        Box->SetParent(Panel.get());
        Box->SetBounds(10, 10, 150, 80);
        // Created and parented after the box, so it paints over the box and gets the press where
        // both lie.
        Label = new TLabel(Panel.get());
        Label->SetParent(Panel.get());
        // Keeps the size set below when the caption changes. The label covers x 20 to 49 and y 20
        // to 34 of the panel, which the pixels and mouse positions in the tests rely on.
        Label->SetAutoSize(false);
        Label->SetBounds(20, 20, 30, 15);
        Label->SetCaption("x");
        // The handlers hold this, so a Fixture must stay where it was built; a moved one would go
        // on recording into the old object.
        Box->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int16_t X, int16_t Y) {
            Events.push_back({"box down", X, Y});
        };
        Box->OnMouseMove = [this](TObject*, TShiftState, int16_t X, int16_t Y) {
            Events.push_back({"box move", X, Y});
        };
        Box->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int16_t X, int16_t Y) {
            Events.push_back({"box up", X, Y});
        };
        // Only presses are recorded for the label, so its release adds nothing to Events.
        Label->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int16_t X, int16_t Y) {
            Events.push_back({"label down", X, Y});
        };
        // Paints everything once, so each test starts from a finished surface and no first paint
        // is left to hide a missing repaint.
        Panel->Widget()->show();
        Panel->Update();
    }
    QWidget* W() { return Panel->Widget(); }
};

TEST(Surface, DirectDrawingStaysUntilThatPartIsRepainted)
{
    Fixture f;
    TCanvas* c = f.Box->Canvas();
    c->Pen()->SetColor(clRed);
    c->MoveTo(100, 50);
    // With the box at (10, 10), this line starts at (110, 60) on the panel, the pixel read below.
    c->LineTo(110, 50);
    QImage img = f.Panel->SurfaceImage();
    EXPECT_EQ(img.pixel(110, 60), 0xFFFF0000u) << "drawn at the box's origin";

    f.Box->Refresh(); // repaints at once: background, the box (nothing), the label
    img = f.Panel->SurfaceImage();
    EXPECT_EQ(img.pixel(110, 60), Face);
}

// The box covers x 10 to 159 of the panel, so the pixels read are the last one outside and the
// first one inside at either edge. Row 5 of the box is row 15 of the panel, above the label.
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
    f.Label->SetColor(clWhite);
    f.Panel->Update();
    // Must hold before the delete: only if white was really painted here does Face afterwards
    // prove that the label's area was repainted.
    ASSERT_EQ(f.Panel->SurfaceImage().pixel(21, 21), 0xFFFFFFFFu);
    delete f.Label;
    f.Panel->Update();
    EXPECT_EQ(f.Panel->SurfaceImage().pixel(21, 21), Face);
}

TEST(Surface, InvalidateWaitsForTheEventLoopAndUpdatePaintsAtOnce)
{
    Fixture f;
    f.Label->SetColor(clWhite);
    // No event loop has run since the colour changed, and taking the image must not itself bring
    // on the repaint.
    EXPECT_EQ(f.Panel->SurfaceImage().pixel(21, 21), Face) << "not yet repainted";
    f.Panel->Update();
    EXPECT_EQ(f.Panel->SurfaceImage().pixel(21, 21), 0xFFFFFFFFu);
}

TEST(Surface, LaterControlsPaintOverEarlierOnes)
{
    Fixture f;
    f.Label->SetColor(clWhite);
    f.Box->OnPaint = [&](TObject*) {
        f.Box->Canvas()->Brush()->SetColor(clBlue);
        f.Box->Canvas()->FillRect(f.Box->ClientRect());
    };
    // The handler was set after the first paint, so the whole panel is marked to make the box
    // paint again. Of the pixels read, (15, 15) is in the box alone and (45, 25) in both controls.
    f.Panel->Invalidate();
    f.Panel->Update();
    const QImage img = f.Panel->SurfaceImage();
    EXPECT_EQ(img.pixel(15, 15), 0xFF0000FFu) << "the box";
    EXPECT_EQ(img.pixel(45, 25), 0xFFFFFFFFu) << "the opaque label over it";
}

// A graphic control that fills itself with blue and counts its paints.
class TBlock : public TGraphicControl
{
public:
    using TGraphicControl::TGraphicControl;
    void Paint() override
    {
        ++Paints;
        Canvas()->Brush()->SetColor(clBlue);
        Canvas()->FillRect(ClientRect());
    }
    // Compared before and after a move, so that a second paint for the same move shows even when
    // the pixels come out right.
    int Paints = 0;
};

struct MoveCase
{
    // PrintTo and CaseName read this member by name. GoogleTest needs the names to be unique
    // within the table and made of letters and digits.
    const char* Name;
    QRect To; // from (20, 20, 20, 10)
};

class SetBoundsRepaint : public ::testing::TestWithParam<MoveCase>
{};

// What the surface showed before the move stays wherever it is neither the area the
// block left nor the area it covers now.
TEST_P(SetBoundsRepaint, RepaintsTheAreaLeftAndTheAreaCoveredFromTheEventLoop)
{
    const QRect from(20, 20, 20, 10);
    const QRect to = GetParam().To;
    TPanel panel(nullptr);
    panel.SetBevelOuter(TBevelCut::bvNone);
    panel.SetBounds(0, 0, 100, 70);
    // Has no OnPaint handler, so a repaint brings back Face and not the red drawn on it directly.
    // Red therefore means that a pixel was not repainted.
    auto* under = new TPaintBox(&panel);
    under->SetParent(&panel);
    under->SetBounds(0, 0, 100, 70);
    auto* block = new TBlock(&panel);
    block->SetParent(&panel);
    block->SetBounds(from.x(), from.y(), from.width(), from.height());
    panel.Update();
    // Left over on the surface, where a repaint shows.
    under->Canvas()->Brush()->SetColor(clRed);
    // Covers the block's own place too, so blue in the later image can only come from a new paint
    // of the block.
    under->Canvas()->FillRect(under->ClientRect());
    const QImage before = panel.SurfaceImage();
    const int paints = block->Paints;

    block->SetBounds(to.x(), to.y(), to.width(), to.height());
    EXPECT_EQ(panel.SurfaceImage(), before) << "repainted before the event loop ran";
    panel.Update();

    const QImage after = panel.SurfaceImage();
    // The smallest rectangle around both places. For the move to (30, 28, 20, 10) it is (20, 20,
    // 30, 18); pixel (45, 22) lies in it but in neither place, and may have either colour.
    const QRect reach = from | to;
    int wrong = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            QRgb want;
            // The new place is tested before the old one because they can overlap: moved from x 20
            // to x 25, the block must be blue from 25 to 39, and only 20 to 24 goes back to Face.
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
            // Counts each mismatch but reports only the first three, so a wholly wrong image does
            // not flood the output.
            if (after.pixel(x, y) != want && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << ", " << y;
        }
    }
    EXPECT_EQ(wrong, 0);
    // Two areas change in a move, yet the block may paint only once; setting the same bounds again
    // must not paint it at all.
    EXPECT_EQ(block->Paints, paints + (to == from ? 0 : 1));
}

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

// While captured, positions stay relative to the box and may lie outside it: (195, 95) on the
// panel arrives as (185, 85), though the box is only 150 x 80.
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

TEST(MouseRouting, CaptureLastsUntilTheLastButtonIsUp)
{
    // Both orders matter. If the capture ended with the button that began it, releasing the left
    // one first would send the move to the label, and "box move" would be missing.
    for (const bool rightFirst : {true, false}) {
        SCOPED_TRACE(rightFirst ? "right button released first" : "left button released first");
        Fixture f;
        const Qt::MouseButton first = rightFirst ? Qt::RightButton : Qt::LeftButton;
        const Qt::MouseButton last = rightFirst ? Qt::LeftButton : Qt::RightButton;
        SendMouse(f.W(), QEvent::MouseButtonPress, {100, 50}, Qt::LeftButton, Qt::LeftButton);
        SendMouse(f.W(), QEvent::MouseButtonPress, {100, 50}, Qt::RightButton,
                  Qt::LeftButton | Qt::RightButton);
        // The released button is no longer among those held, but the other one is, so the capture
        // must go on.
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

// The move and the release at (120, 60) fall on the bare panel and must record nothing. The press
// at (25, 25) then shows that the capture ended with the box.
TEST(MouseRouting, ACapturingControlDestroyedMidPressLetsTheMouseGo)
{
    Fixture f;
    SendMouse(f.W(), QEvent::MouseButtonPress, {100, 50}, Qt::LeftButton, Qt::LeftButton);
    delete f.Box;
    SendMouse(f.W(), QEvent::MouseMove, {120, 60}, Qt::NoButton, Qt::LeftButton);
    SendMouse(f.W(), QEvent::MouseButtonRelease, {120, 60}, Qt::LeftButton, Qt::NoButton);
    SendMouse(f.W(), QEvent::MouseButtonPress, {25, 25}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(f.W(), QEvent::MouseButtonRelease, {25, 25}, Qt::LeftButton, Qt::NoButton);
    const std::vector<Recorded> expected = {{"box down", 90, 40}, {"label down", 5, 5}};
    EXPECT_EQ(f.Events, expected);
}

// Mouse handlers take 16-bit positions; a plain cast would turn 40000 into -25536, on the opposite
// side of the control.
TEST(MouseRouting, PositionsBeyondTheSixteenBitRangeAreClamped)
{
    EXPECT_EQ(ClampToInt16(40000), 32767);
    EXPECT_EQ(ClampToInt16(-40000), -32768);
    EXPECT_EQ(ClampToInt16(-5), -5);
}

TEST(Ownership, AnOwnerDestroysWhatItOwnsAndAParentItsChildren)
{
    struct Probe : TComponent
    {
        bool* Alive;
        // Sets the flag itself, so finding it false at the end means that the destructor ran. The
        // flag must outlive the probe.
        Probe(TComponent* O, bool* A) : TComponent(O), Alive(A) { *Alive = true; }
        ~Probe() override { *Alive = false; }
    };
    bool owned = false;
    auto* panel = new TPanel(nullptr);
    new Probe(panel, &owned);
    auto* label = new TLabel(nullptr); // owned by nobody, but parented
    label->SetParent(panel);
    // Counts the label, which has the panel as parent, but not the probe, which is only owned by
    // it.
    EXPECT_EQ(panel->ControlCount(), 1);
    delete panel;
    EXPECT_FALSE(owned);
}

} // namespace

/*
 * Tests a label that draws its caption turned by an angle and scrolls it by rotating the text on
 * timer ticks. Property writes are judged by their effects: a repaint, and a timer kept, replaced
 * or removed. Scrolling is driven by calling Tick on the label's own timer, and painting mostly by
 * calling Paint with a recorder and a fixed measurer hooked to the canvas, so positions can be
 * worked out by hand. Timer counts, the timer limit and the font failure switch are process-wide,
 * so tests compare counts with a value taken beforehand and undo what they switch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QImage>

#include "components/Rot3DLbl.h"
#include "platform/FormReader.h"
#include "platform/Panel.h"

#include "../support/NamedRows.h"
#include "../support/TimerTesting.h"

namespace {

// What GetAbout returns whatever has been written to it.
const char* const About = "TRotateable3DLabel by Talvimer";

using TestRows::PrintTo;

struct TFontCreationFails
{
    // The switch is process-wide; tying it to a scope turns it off again even when an assertion
    // leaves the test early.
    TFontCreationFails() { Gdi::SetFontCreationFails(true); }
    ~TFontCreationFails() { Gdi::SetFontCreationFails(false); }
};

// Counts its paints, to tell whether a write asked for a repaint.
class TCountingLabel : public TRotateable3DLabel
{
public:
    using TRotateable3DLabel::TRotateable3DLabel;
    // Paint is virtual, so repaints run by the panel pass through here too; forwarding keeps the
    // label's resizing and drawing.
    void Paint() override
    {
        ++Paints;
        TRotateable3DLabel::Paint();
    }
    int Paints = 0;
};

// A label painted on a panel, settled: its first paint has made it square and the
// repaint that follows has run.
struct TOnPanel
{
    // The members below are initialised before this body runs, Panel ahead of Label, which needs
    // it as owner. Without a parent the label would not be painted by the panel.
    TOnPanel()
    {
        Label->SetParent(Panel.get());
        Label->SetCaption("Scroll");
        Settle();
    }
    // The first update may resize the label and so ask for another paint; the second carries it
    // out. One call would leave a repaint pending that a test could mistake for its own.
    void Settle()
    {
        Panel->Update();
        Panel->Update();
    }
    std::unique_ptr<TPanel> Panel = std::make_unique<TPanel>(nullptr);
    TCountingLabel* Label = new TCountingLabel(Panel.get());
};

// ---- construction and properties ----------------------------------------------------------

TEST(Rot3DLblProperties, NewLabelHasItsDefaults)
{
    // Taken before the label exists, so the rise by one below is the label's own timer.
    const int timers = TTimer::LiveTimers();
    TRotateable3DLabel label(nullptr);
    EXPECT_EQ(label.TextStyle(), TTextStyle::tsRecessed);
    EXPECT_EQ(label.Angle(), 45);
    EXPECT_TRUE(label.Transparent());
    EXPECT_FALSE(label.AutoSize());
    EXPECT_EQ(label.Interval(), 100);
    EXPECT_EQ(label.ScrollStep(), 1);
    EXPECT_EQ(label.ScrlDir(), TScrollDirection::sdLeft);
    EXPECT_EQ(label.GetScrollNow(), 0);
    EXPECT_EQ(label.GetAbout(), About);
    EXPECT_TRUE(label.Continuous());
    EXPECT_DOUBLE_EQ(label.CosAngle(), std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(label.SinAngle(), std::sqrt(0.5));

    EXPECT_EQ(TTimer::LiveTimers(), timers + 1);
    TTimer* timer = OwnedTimer(label);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Interval(), 100);
    EXPECT_TRUE(timer->Running());
}

TEST(Rot3DLblProperties, AboutIgnoresWrites)
{
    TRotateable3DLabel label(nullptr);
    for (const char* text : {"", "Someone else", About}) {
        SCOPED_TRACE(text);
        label.SetAbout(text);
        EXPECT_EQ(label.GetAbout(), About);
    }
}

TEST(Rot3DLblProperties, RightAngleCachesNearZeroCosineAndUnitSine)
{
    TRotateable3DLabel label(nullptr);
    // Half of pi has no exact floating-point value, so the cosine comes out tiny but not zero; the
    // test pins that it is not rounded away.
    label.SetAngle(90);
    EXPECT_NE(label.CosAngle(), 0.0);
    EXPECT_LT(std::fabs(label.CosAngle()), 1e-15);
    EXPECT_EQ(label.SinAngle(), 1.0);
}

TEST(Rot3DLblProperties, AngleIsNotNormalised)
{
    TRotateable3DLabel label(nullptr);
    // 405 = 360 + 45, so the cosine and sine repeat those of 45 while Angle keeps the number
    // written.
    label.SetAngle(405);
    EXPECT_EQ(label.Angle(), 405);
    EXPECT_NEAR(label.CosAngle(), std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(label.SinAngle(), std::sqrt(0.5), 1e-15);
    label.SetAngle(-90);
    EXPECT_EQ(label.Angle(), -90);
    EXPECT_EQ(label.SinAngle(), -1.0);
}

// ---- repaints and timer changes of writes -------------------------------------------------

struct WriteCase
{
    const char* Name;
    // Takes the label by reference, so a row can hold whatever write it needs; the generic lambdas
    // below fit this signature.
    std::function<void(TRotateable3DLabel&)> Write;
    bool Repaints;
};

class Rot3DLblWrite : public ::testing::TestWithParam<WriteCase>
{};

TEST_P(Rot3DLblWrite, RepaintsOnlyWhenTheLookChangesAndKeepsTheTimer)
{
    TOnPanel on;
    TTimer* timer = OwnedTimer(*on.Label);
    ASSERT_NE(timer, nullptr);
    timer->SetTag(42); // an address may be reused; the tag marks this very timer
    const int timers = TTimer::LiveTimers();
    // Taken after the constructor of TOnPanel has settled the label, so later paints come from the
    // write.
    const int paints = on.Label->Paints;

    GetParam().Write(*on.Label);
    on.Settle();

    // Checks whether it repainted, not how often: the second update may paint again.
    EXPECT_EQ(on.Label->Paints > paints, GetParam().Repaints);
    ASSERT_NE(OwnedTimer(*on.Label), nullptr);
    // A replacement timer would carry tag 0, so 42 proves that the original is still there.
    EXPECT_EQ(OwnedTimer(*on.Label)->Tag(), 42);
    EXPECT_EQ(TTimer::LiveTimers(), timers);
}

// The unchanged rows write the constructor's defaults. A new direction or scroll step affects
// later ticks and not the current look, so it must not repaint.
INSTANTIATE_TEST_SUITE_P(
    Writes, Rot3DLblWrite,
    ::testing::Values(
        WriteCase{"ContinuousUnchanged", [](auto& l) { l.SetContinuous(true); }, false},
        WriteCase{"TextStyleUnchanged", [](auto& l) { l.SetTextStyle(TTextStyle::tsRecessed); },
                  false},
        WriteCase{"TextStyleChanged", [](auto& l) { l.SetTextStyle(TTextStyle::tsRaised); }, true},
        WriteCase{"ScrlDirUnchanged", [](auto& l) { l.SetScrlDir(TScrollDirection::sdLeft); },
                  false},
        WriteCase{"ScrlDirChanged", [](auto& l) { l.SetScrlDir(TScrollDirection::sdRight); },
                  false},
        WriteCase{"AngleUnchanged", [](auto& l) { l.SetAngle(45); }, false},
        WriteCase{"AngleChanged", [](auto& l) { l.SetAngle(46); }, true},
        WriteCase{"About", [](auto& l) { l.SetAbout("x"); }, false},
        WriteCase{"ScrollStep", [](auto& l) { l.SetScrollStep(-3); }, false}),
    TestRows::CaseName);

// ---- scrolling ------------------------------------------------------------------------------

struct ScrollCase
{
    const char* Name;
    std::string Caption;
    TScrollDirection Dir;
    int16_t StepWritten;
    // Separate from the written value because a negative step is stored as its size: -3 reads back
    // as 3. INT16_MIN has no positive counterpart in 16 bits and reads back unchanged.
    int16_t StepRead;
    std::string After;
};

class Rot3DLblScroll : public ::testing::TestWithParam<ScrollCase>
{};

TEST_P(Rot3DLblScroll, TimerTickMovesTheCaption)
{
    const ScrollCase& c = GetParam();
    TRotateable3DLabel label(nullptr);
    label.SetCaption(c.Caption);
    label.SetScrlDir(c.Dir);
    label.SetScrollStep(c.StepWritten);
    EXPECT_EQ(label.ScrollStep(), c.StepRead);

    TTimer* timer = OwnedTimer(label);
    ASSERT_NE(timer, nullptr);
    timer->Tick();
    EXPECT_EQ(label.Caption(), c.After);
    EXPECT_TRUE(timer->Running());
}

// A step wraps at the caption's length: 6 on four characters moves by 2, and right by 5 on six
// equals left by 1. In the byte row, z ends the \xe9 escape because it is not a hex digit; the
// byte moves as a single unit.
INSTANTIATE_TEST_SUITE_P(
    Steps, Rot3DLblScroll,
    ::testing::Values(
        ScrollCase{"Left", "ABCD", TScrollDirection::sdLeft, 1, 1, "BCDA"},
        ScrollCase{"Right", "ABCD", TScrollDirection::sdRight, 1, 1, "DABC"},
        ScrollCase{"LeftByTwo", "ABCD", TScrollDirection::sdLeft, 2, 2, "CDAB"},
        ScrollCase{"LeftBySixWrapsRound", "ABCD", TScrollDirection::sdLeft, 6, 6, "CDAB"},
        ScrollCase{"RightByFiveWrapsRound", "ABCDEF", TScrollDirection::sdRight, 5, 5, "BCDEFA"},
        ScrollCase{"StepZero", "ABCD", TScrollDirection::sdLeft, 0, 0, "ABCD"},
        ScrollCase{"NoDirection", "ABCD", TScrollDirection::sdNone, 1, 1, "ABCD"},
        ScrollCase{"NegativeStepIsItsSize", "ABCD", TScrollDirection::sdLeft, -3, 3, "DABC"},
        ScrollCase{"MinimumStepDoesNotMove", "ABCD", TScrollDirection::sdLeft, INT16_MIN, INT16_MIN,
                   "ABCD"},
        ScrollCase{"EmptyLeft", "", TScrollDirection::sdLeft, 1, 1, ""},
        ScrollCase{"EmptyRight", "", TScrollDirection::sdRight, 3, 3, ""},
        ScrollCase{"OneCharacter", "A", TScrollDirection::sdRight, 2, 2, "A"},
        ScrollCase{"BytesNotCharacters", "a\xe9z", TScrollDirection::sdLeft, 1, 1, "\xe9za"}),
    TestRows::CaseName);

struct ScrollNowCase
{
    const char* Name;
    // Stored and read back, with no say in the move; its size comes from Step.
    int16_t Written;
    int16_t Step;
    std::string After;
};

class Rot3DLblScrollNow : public ::testing::TestWithParam<ScrollNowCase>
{};

TEST_P(Rot3DLblScrollNow, PerformsOneStepWhateverTheValue)
{
    const ScrollNowCase& c = GetParam();
    TRotateable3DLabel label(nullptr);
    label.SetCaption("ABCDEFG");
    label.SetScrollStep(c.Step);
    // The write itself scrolls, without a timer tick. With step 2, ABCDEFG becomes CDEFGAB even
    // though -7 was written.
    label.SetScrollNow(c.Written);
    EXPECT_EQ(label.Caption(), c.After);
    EXPECT_EQ(label.GetScrollNow(), c.Written);
}

INSTANTIATE_TEST_SUITE_P(Values, Rot3DLblScrollNow,
                         ::testing::Values(ScrollNowCase{"Five", 5, 1, "BCDEFGA"},
                                           ScrollNowCase{"Zero", 0, 1, "BCDEFGA"},
                                           ScrollNowCase{"Negative", -7, 2, "CDEFGAB"},
                                           ScrollNowCase{"StepZeroOnlyStores", 5, 0, "ABCDEFG"}),
                         TestRows::CaseName);

// ---- the scroll timer -----------------------------------------------------------------------

TEST(Rot3DLblTimer, ExistsExactlyWhileContinuous)
{
    const int timers = TTimer::LiveTimers();
    TRotateable3DLabel label(nullptr);
    // Turning Continuous off frees the timer rather than pausing it, so the live count falls back.
    label.SetContinuous(false);
    EXPECT_EQ(OwnedTimer(label), nullptr);
    EXPECT_EQ(TTimer::LiveTimers(), timers);

    label.SetContinuous(true);
    ASSERT_NE(OwnedTimer(label), nullptr);
    EXPECT_TRUE(OwnedTimer(label)->Running());
    EXPECT_EQ(TTimer::LiveTimers(), timers + 1);
}

struct IntervalCase
{
    const char* Name;
    bool Continuous;
    // Signed in the property but unsigned in the timer, so -1 arrives as 65535.
    int16_t Interval;
    uint16_t TimerInterval;
    bool Ticks;
};

class Rot3DLblInterval : public ::testing::TestWithParam<IntervalCase>
{};

TEST_P(Rot3DLblInterval, WriteWhileContinuousStartsANewTimer)
{
    const IntervalCase& c = GetParam();
    TRotateable3DLabel label(nullptr);
    label.SetCaption("ABC");
    label.SetContinuous(c.Continuous);
    // Marks the current timer; the replacement made by SetInterval shows as tag 0.
    if (c.Continuous)
        OwnedTimer(label)->SetTag(42);
    const int timers = TTimer::LiveTimers();

    // Replaces the timer even when the value is unchanged, as the first row shows; while stopped
    // it stores the period and creates nothing.
    label.SetInterval(c.Interval);
    EXPECT_EQ(label.Interval(), c.Interval);
    EXPECT_EQ(TTimer::LiveTimers(), timers);
    if (!c.Continuous) {
        EXPECT_EQ(OwnedTimer(label), nullptr);
        label.SetContinuous(true); // the stored period is the next timer's
    }

    TTimer* timer = OwnedTimer(label);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Tag(), 0);
    EXPECT_EQ(timer->Interval(), c.TimerInterval);
    EXPECT_EQ(timer->Running(), c.Ticks);
    // With period 0 the timer is not running, and a tick by hand must then leave the caption
    // alone.
    timer->Tick();
    EXPECT_EQ(label.Caption(), c.Ticks ? "BCA" : "ABC");
}

INSTANTIATE_TEST_SUITE_P(Intervals, Rot3DLblInterval,
                         ::testing::Values(IntervalCase{"Unchanged", true, 100, 100, true},
                                           IntervalCase{"Changed", true, 150, 150, true},
                                           IntervalCase{"ZeroNeverTicks", true, 0, 0, false},
                                           IntervalCase{"MinusOneIsUnsigned", true, -1, 65535,
                                                        true},
                                           IntervalCase{"WhileStopped", false, 150, 150, true}),
                         TestRows::CaseName);

TEST(Rot3DLblTimer, DestroyingTheLabelDestroysItsTimer)
{
    const int timers = TTimer::LiveTimers();
    const int systemTimers = TTimer::SystemTimersInUse();
    auto* owner = new TComponent(nullptr);
    auto* label = new TRotateable3DLabel(owner);
    EXPECT_EQ(TTimer::LiveTimers(), timers + 1);
    // The label must free its timer and leave the owner's list; otherwise deleting owner further
    // down would free it twice.
    delete label;
    EXPECT_EQ(TTimer::LiveTimers(), timers);
    EXPECT_EQ(TTimer::SystemTimersInUse(), systemTimers);
    EXPECT_EQ(owner->ComponentCount(), 0);

    // And with its owner.
    new TRotateable3DLabel(owner);
    delete owner;
    EXPECT_EQ(TTimer::LiveTimers(), timers);
}

TEST(Rot3DLblTimer, ConstructionFailsWhenNoTimerIsLeft)
{
    // Read after the exception, a path the analyser does not follow.
    const int timers = TTimer::LiveTimers(); // NOLINT(clang-analyzer-deadcode.DeadStores)
    TComponent owner(nullptr);
    TNoTimersLeft noTimers;
    try {
        // The constructor is expected to throw, in which case the language frees the memory, and
        // owner must not keep a pointer to it.
        new TRotateable3DLabel(&owner);
        FAIL() << "constructed without a timer";
    } catch (const EOutOfResources& e) {
        EXPECT_STREQ(e.what(), "Not enough timers available");
    }
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(TTimer::LiveTimers(), timers);
}

struct StartFailureCase
{
    const char* Name;
    // Sets the timer limit itself, because the label already holds a timer whose release would
    // make room for a new one.
    std::function<void(TRotateable3DLabel&)> Start;
    uint16_t Interval; // of the timer started afterwards
};

class Rot3DLblStartFailure : public ::testing::TestWithParam<StartFailureCase>
{};

// As the bouncing components do: a timer that cannot start leaves the label stopped,
// holding no timer, and once timers are available again it starts as usual.
TEST_P(Rot3DLblStartFailure, LeavesTheLabelStoppedWithoutATimer)
{
    TRotateable3DLabel label(nullptr);
    label.SetCaption("ABC");
    const int timers = TTimer::LiveTimers() - 1; // without the label's own
    {
        // The inner block ends the shortage before the restart below.
        TNoTimersLeft noTimers;
        try {
            GetParam().Start(label);
            FAIL() << "started a timer with none left";
        } catch (const EOutOfResources& e) {
            EXPECT_STREQ(e.what(), "Not enough timers available");
        }
        EXPECT_FALSE(label.Continuous());
        EXPECT_EQ(OwnedTimer(label), nullptr);
        EXPECT_EQ(TTimer::LiveTimers(), timers);
    }
    label.SetContinuous(true);
    TTimer* timer = OwnedTimer(label);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->Running());
    // A period written by the failed start is kept and used here, which is why the Interval row
    // expects 150.
    EXPECT_EQ(timer->Interval(), GetParam().Interval);
    timer->Tick();
    EXPECT_EQ(label.Caption(), "BCA");
}

INSTANTIATE_TEST_SUITE_P(Writes, Rot3DLblStartFailure,
                         ::testing::Values(StartFailureCase{"Continuous",
                                                            [](auto& l) {
                                                                // Stops first, so that the limit is taken without
                                                                // the label's timer and the restart finds none free.
                                                                l.SetContinuous(false);
                                                                TTimer::SetSystemTimerLimit(
                                                                    TTimer::SystemTimersInUse());
                                                                l.SetContinuous(true);
                                                            },
                                                            100},
                                           StartFailureCase{"Interval",
                                                            [](auto& l) {
                                                                // One below the number in use, so that even the
                                                                // place freed by the label's old timer does not let
                                                                // the new one start.
                                                                TTimer::SetSystemTimerLimit(
                                                                    TTimer::SystemTimersInUse() -
                                                                    1);
                                                                l.SetInterval(150);
                                                            },
                                                            150}),
                         TestRows::CaseName);

// ---- form descriptions ---------------------------------------------------------------------

TEST(Rot3DLblPublished, InTheDeclaredOrder)
{
    TRotateable3DLabel label(nullptr);
    TPropList list;
    label.GetPublished(list);
    std::vector<std::string> names;
    for (const TPropInfo& p : list)
        names.push_back(p.Name);
    // The order matters when a form is read: ScrollNow stands before Caption, so its scroll step
    // acts on the caption the label had before.
    const std::vector<std::string> expected = {
        "Name",           "Tag",          "Left",       "Top",         "Width",
        "Height",         "Cursor",       "Hint",       "About",       "TextStyle",
        "ScrlDir",        "ScrollNow",    "ScrollStep", "Interval",    "Continuous",
        "Angle",          "Caption",      "Color",      "DragCursor",  "DragMode",
        "Enabled",        "FocusControl", "Font",       "ParentColor", "ParentFont",
        "ParentShowHint", "PopupMenu",    "ShowHint",   "Transparent", "Visible",
        "OnClick",        "OnDblClick",   "OnDragDrop", "OnDragOver",  "OnEndDrag",
        "OnMouseDown",    "OnMouseMove",  "OnMouseUp"};
    EXPECT_EQ(names, expected);
}

struct FormCase
{
    const char* Name;
    const char* Properties; // recorded values of the label, in the description's order
    int TimerInterval;      // -1: no timer
};

void RegisterLabelClass()
{
    RegisterComponentClass<TRotateable3DLabel>("TRotateable3DLabel");
}

class Rot3DLblForm : public ::testing::TestWithParam<FormCase>
{
protected:
    // Runs once before the suite's first test; the form test outside this suite registers the
    // class for itself.
    static void SetUpTestSuite() { RegisterLabelClass(); }
};

TEST_P(Rot3DLblForm, RecordedValuesApplyInPublishedOrder)
{
    const int timers = TTimer::LiveTimers();
    {
        // Scoped so that the label and its timer are gone before the last count.
        TPanel root(nullptr);
        const std::string text = std::string("object Root: TPanel\n"
                                             "  object Marquee: TRotateable3DLabel\n") +
                                 GetParam().Properties +
                                 "  end\n"
                                 "end\n";
        // The text puts Caption before ScrollNow. Applied in that order, the scroll would turn
        // Marquee into arqueeM; applying in published order leaves the caption intact.
        ReadComponentDescription(&root, "TPanel", text, "marquee.dfm");
        ASSERT_EQ(root.ComponentCount(), 1);
        auto* label = dynamic_cast<TRotateable3DLabel*>(root.Components()[0]);
        ASSERT_NE(label, nullptr);

        // ScrollNow's step acted on the caption before the recorded one replaced it.
        EXPECT_EQ(label->Caption(), "Marquee");
        EXPECT_EQ(label->GetScrollNow(), 0);
        EXPECT_EQ(label->GetAbout(), About);
        TTimer* timer = OwnedTimer(*label);
        if (GetParam().TimerInterval < 0) {
            EXPECT_FALSE(label->Continuous());
            EXPECT_EQ(timer, nullptr);
            EXPECT_EQ(TTimer::LiveTimers(), timers);
        } else {
            ASSERT_NE(timer, nullptr);
            EXPECT_EQ(timer->Interval(), GetParam().TimerInterval);
            EXPECT_TRUE(timer->Running());
            EXPECT_EQ(TTimer::LiveTimers(), timers + 1);
        }
    }
    EXPECT_EQ(TTimer::LiveTimers(), timers);
}

// Both rows record Interval = 150, but the first also turns Continuous off, so no timer is left to
// carry it. The second records a different About, which the label ignores.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, Rot3DLblForm,
    ::testing::Values(FormCase{"Stopped",
                               "    Caption = 'Marquee'\n"
                               "    Continuous = False\n"
                               "    Interval = 150\n"
                               "    ScrollNow = 0\n"
                               "    About = 'TRotateable3DLabel by Talvimer'\n",
                               -1},
                      FormCase{"Scrolling",
                               "    Caption = 'Marquee'\n"
                               "    Interval = 150\n"
                               "    ScrollNow = 0\n"
                               "    About = 'Someone else'\n",
                               150}),
    TestRows::CaseName);

TEST(Rot3DLblFormNames, EnumerationsAreReadByName)
{
    RegisterLabelClass();
    TPanel root(nullptr);
    ReadComponentDescription(&root, "TPanel",
                             "object Root: TPanel\n"
                             "  object Turning: TRotateable3DLabel\n"
                             "    ScrlDir = sdRight\n"
                             "    TextStyle = tsRaised\n"
                             "    Angle = 222\n"
                             "    Transparent = False\n"
                             "  end\n"
                             "end\n",
                             "turning.dfm");
    auto* label = dynamic_cast<TRotateable3DLabel*>(root.Components().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->ScrlDir(), TScrollDirection::sdRight);
    EXPECT_EQ(label->TextStyle(), TTextStyle::tsRaised);
    EXPECT_EQ(label->Angle(), 222);
    EXPECT_FALSE(label->Transparent());
}

// ---- painting -------------------------------------------------------------------------------

// Caption extents of the worked examples: TW 100, TH 16, 112 with the three spaces; odd
// ones for "Odd": TW 101, TH 17, 113 with the spaces; any other text is 4 pixels a
// character.
class TExampleMeasurer : public TTextMeasurer
{
public:
    // Ignores the font, so the expected numbers do not depend on installed fonts. Three spaces are
    // 12 wide, hence 100 + 12 = 112 and 101 + 12 = 113; an empty text is 0 x 16.
    QSize Measure(const LOGFONT& /*Font*/, const std::string& Text) override
    {
        if (Text == "Turned")
            return {100, 16};
        if (Text == "Turned   ")
            return {112, 16};
        if (Text == "Odd")
            return {101, 17};
        if (Text == "Odd   ")
            return {113, 17};
        return {4 * static_cast<int>(Text.size()), 16};
    }
};

struct TDrawn
{
    // True for a polygon, which fills Points, and false for text, which fills At to OutPrecision;
    // the colours serve both.
    bool Plate = false;
    std::vector<QPoint> Points; // the plate's corners
    QPoint At;                  // the text's reference point
    std::string Text;
    int16_t Escapement = 0;
    uint8_t OutPrecision = 0;
    COLORREF Ink = 0; // text colour, or the plate's outline
    bool Opaque = false;
    COLORREF Back = 0; // background of opaque text, or the plate's fill
};

class TRecorder : public TGdiTrace
{
public:
    void OnTextOut(int X, int Y, const std::string& Text, const LOGFONT& Font, COLORREF TextColor,
                   bool Opaque, COLORREF BkColor) override
    {
        // The values follow the member order of TDrawn, which this aggregate initialisation
        // depends on.
        Drawn.push_back({false,
                         {},
                         QPoint(X, Y),
                         Text,
                         Font.lfEscapement,
                         Font.lfOutPrecision,
                         TextColor,
                         Opaque,
                         BkColor});
    }
    void OnPolygon(const std::vector<QPoint>& Points, COLORREF Pen, bool Filled,
                   COLORREF Brush) override
    {
        // Filled takes the place of Opaque, and the brush colour that of the background.
        Drawn.push_back({true, Points, {}, {}, 0, 0, Pen, Filled, Brush});
    }
    std::vector<TDrawn> Drawn;
};

// Resolves system colours such as clBtnHighlight to the RGB values that reach the recorder.
COLORREF Rgb(TColor Color)
{
    return static_cast<COLORREF>(ColorToRGB(Color));
}

// A label painted straight through Paint, its drawing recorded. The first paint
// (in SetUp) creates the canvas's own font, which stays; later paints must leave the
// live font count as they found it.
class Rot3DLblPaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Label.SetCaption("Turned");
        Label.Font()->SetColor(clNavy);
        Label.SetColor(clYellow);
        // Without copies a transparent label draws just its caption, so tests can count one
        // record, or two with the plate.
        Label.SetTextStyle(TTextStyle::tsNone);
        // Hooks the recorder and the measurer in before the first paint. The canvas refers to
        // these members, so it must not paint once the fixture starts to be destroyed.
        Label.Canvas()->Handle()->Trace = &Recorder;
        Label.Canvas()->Handle()->Measurer = &Measurer;
        Label.Paint();
    }

    void Paint()
    {
        // Clears the records of earlier paints, so indices in Drawn start at this one.
        Recorder.Drawn.clear();
        const int fonts = Gdi::LiveFontCount();
        Label.Paint();
        EXPECT_EQ(Gdi::LiveFontCount(), fonts) << "a font outlived the paint";
    }

    TRotateable3DLabel Label{nullptr};
    TRecorder Recorder;
    TExampleMeasurer Measurer;
};

struct GeometryCase
{
    const char* Name;
    int32_t Angle;
    QPoint At;
    // Corners in drawing order, starting from the one that is top left before turning.
    std::vector<QPoint> Plate;
    std::string Caption = "Turned";
    // Width of the caption plus three spaces; the angle does not change it.
    int Side = 112;
};

class Rot3DLblGeometry : public Rot3DLblPaint, public ::testing::WithParamInterface<GeometryCase>
{};

TEST_P(Rot3DLblGeometry, CentresTheTurnedCellAndPlate)
{
    const GeometryCase& c = GetParam();
    Label.SetCaption(c.Caption);
    Label.SetAngle(c.Angle);
    // An opaque label draws the plate first, which makes two records.
    Label.SetTransparent(false);
    Paint();

    EXPECT_EQ(Label.Width(), c.Side);
    EXPECT_EQ(Label.Height(), c.Side);
    ASSERT_EQ(Recorder.Drawn.size(), 2u);
    EXPECT_TRUE(Recorder.Drawn[0].Plate);
    EXPECT_EQ(Recorder.Drawn[0].Points, c.Plate);
    const TDrawn& text = Recorder.Drawn[1];
    // For 222 degrees x = 56 + 37 + 5 = 98, from -37.16 and -5.35 truncated toward zero; rounding
    // down would give 56 + 38 + 6 = 100. For the odd extents at 45 degrees, 50.5 and 8.5 give 35
    // and 6, so x = 15, where whole halves of 50 and 8 would give 16.
    EXPECT_EQ(text.At, c.At);
    EXPECT_EQ(text.Text, c.Caption);
    // GDI measures escapement in tenths of a degree.
    EXPECT_EQ(text.Escapement, c.Angle * 10);
    // Raster fonts cannot be turned freely, so the turned font asks GDI for TrueType only.
    EXPECT_EQ(text.OutPrecision, OUT_TT_ONLY_PRECIS);
}

// The reference point is the centre minus the turned half extents, with each product truncated by
// itself. At 45 degrees 50 * 0.7071 gives 35 and 8 * 0.7071 gives 5, so x = 56 - 35 - 5 = 16 and y
// = 56 + 35 - 5 = 86. Truncating the sum 41.01 instead would give x = 15. The plate works alike
// with halves of 54 and 11, which adds four pixels at each end and three above and below.
INSTANTIATE_TEST_SUITE_P(
    Angles, Rot3DLblGeometry,
    ::testing::Values(
        GeometryCase{"Level", 0, {6, 48}, {{2, 45}, {110, 45}, {110, 67}, {2, 67}}},
        GeometryCase{"Diagonal", 45, {16, 86}, {{11, 87}, {87, 11}, {101, 25}, {25, 101}}},
        GeometryCase{"Upward", 90, {48, 106}, {{45, 110}, {45, 2}, {67, 2}, {67, 110}}},
        GeometryCase{"OnItsHead", 180, {106, 64}, {{110, 67}, {2, 67}, {2, 45}, {110, 45}}},
        // Negative products truncate toward zero, not down.
        GeometryCase{
            "TruncatesTowardZero", 222, {98, 28}, {{103, 28}, {23, 100}, {9, 84}, {89, 12}}},
        // Odd extents: the halves are 50.5 and 8.5 (54.5 and 11.5 for the plate), not whole
        // numbers, and the centre of the odd side 113 is 56.
        GeometryCase{
            "OddDiagonal", 45, {15, 85}, {{10, 86}, {86, 10}, {102, 26}, {26, 102}}, "Odd", 113},
        GeometryCase{"OddSecondQuadrant",
                     135,
                     {85, 97},
                     {{86, 102}, {10, 26}, {26, 10}, {102, 86}},
                     "Odd",
                     113},
        GeometryCase{"OddThirdQuadrant",
                     222,
                     {98, 29},
                     {{103, 28}, {23, 100}, {9, 84}, {89, 12}},
                     "Odd",
                     113},
        GeometryCase{"OddFourthQuadrant",
                     300,
                     {38, 9},
                     {{38, 4}, {92, 98}, {74, 108}, {20, 14}},
                     "Odd",
                     113}),
    TestRows::CaseName);

TEST_F(Rot3DLblPaint, EscapementHoldsTheLowSixteenBitsOfTenfoldAngle)
{
    struct Row
    {
        int32_t Angle;
        int16_t Escapement;
    };
    // The tenfold angle is cut to 16 bits: 3277 * 10 = 32770 wraps to -32766, and 6554 * 10 =
    // 65540 leaves 4.
    for (const Row& r : {Row{359, 3590}, Row{-90, -900}, Row{3277, -32766}, Row{6554, 4}}) {
        SCOPED_TRACE(r.Angle);
        Label.SetAngle(r.Angle);
        Paint();
        ASSERT_EQ(Recorder.Drawn.size(), 1u);
        EXPECT_EQ(Recorder.Drawn[0].Escapement, r.Escapement);
    }
}

struct LookCase
{
    const char* Name;
    TTextStyle Style;
    bool Enabled;
    bool Transparent;
    struct Step
    {
        bool Plate;
        // Offset from the caption's own place; for a plate neither it nor the ink is compared.
        int Dx, Dy;
        TColor Ink;
    };
    std::vector<Step> Steps;
};

class Rot3DLblLook : public Rot3DLblPaint, public ::testing::WithParamInterface<LookCase>
{};

TEST_P(Rot3DLblLook, DrawsPlateCopiesAndCaptionInOrder)
{
    const LookCase& c = GetParam();
    // At angle 0 the reference point is (6, 48), the base for the offsets below.
    Label.SetAngle(0);
    Label.SetTextStyle(c.Style);
    Label.SetEnabled(c.Enabled);
    Label.SetTransparent(c.Transparent);
    Paint();

    ASSERT_EQ(Recorder.Drawn.size(), c.Steps.size());
    for (size_t i = 0; i < c.Steps.size(); ++i) {
        SCOPED_TRACE(i);
        const TDrawn& d = Recorder.Drawn[i];
        const LookCase::Step& s = c.Steps[i];
        ASSERT_EQ(d.Plate, s.Plate);
        if (d.Plate) {
            EXPECT_EQ(d.Ink, Rgb(clBlack)); // the canvas's own pen
            EXPECT_TRUE(d.Opaque);
            EXPECT_EQ(d.Back, Rgb(clYellow));
            continue;
        }
        EXPECT_EQ(d.At, QPoint(6 + s.Dx, 48 + s.Dy));
        EXPECT_EQ(d.Ink, Rgb(s.Ink));
        // Holds for copies and caption alike: a label that is not transparent draws its text
        // opaque over the plate.
        EXPECT_EQ(d.Opaque, !c.Transparent);
        if (d.Opaque) {
            EXPECT_EQ(d.Back, Rgb(clYellow));
        }
    }
}

// Order counts, because later drawing covers earlier: plate, lower-right copy, upper-left copy,
// caption. Raised and recessed swap the two copy colours, and disabling changes the caption's
// colour but not the copies'.
INSTANTIATE_TEST_SUITE_P(
    Looks, Rot3DLblLook,
    ::testing::Values(
        LookCase{"Flat", TTextStyle::tsNone, true, true, {{false, 0, 0, clNavy}}},
        LookCase{"Raised",
                 TTextStyle::tsRaised,
                 true,
                 true,
                 {{false, 1, 1, clGray}, {false, -1, -1, clBtnHighlight}, {false, 0, 0, clNavy}}},
        LookCase{"Recessed",
                 TTextStyle::tsRecessed,
                 true,
                 true,
                 {{false, 1, 1, clBtnHighlight}, {false, -1, -1, clGray}, {false, 0, 0, clNavy}}},
        LookCase{
            "DisabledKeepsCopyColours",
            TTextStyle::tsRaised,
            false,
            true,
            {{false, 1, 1, clGray}, {false, -1, -1, clBtnHighlight}, {false, 0, 0, clGrayText}}},
        LookCase{"OpaqueRecessed",
                 TTextStyle::tsRecessed,
                 true,
                 false,
                 {{true, 0, 0, clBlack},
                  {false, 1, 1, clBtnHighlight},
                  {false, -1, -1, clGray},
                  {false, 0, 0, clNavy}}},
        LookCase{"OpaqueDisabledFlat",
                 TTextStyle::tsNone,
                 false,
                 false,
                 {{true, 0, 0, clBlack}, {false, 0, 0, clGrayText}}}),
    TestRows::CaseName);

TEST_F(Rot3DLblPaint, DrawsUnturnedWhenTheTurnedFontCannotBeCreated)
{
    Label.SetAngle(90);
    {
        // Limited to one paint, so the second can show that the failure has no lasting effect.
        TFontCreationFails fails;
        Paint();
    }
    ASSERT_EQ(Recorder.Drawn.size(), 1u);
    EXPECT_EQ(Recorder.Drawn[0].Escapement, 0);
    // The default precision identifies the canvas's own font, drawn in place of the turned one.
    EXPECT_EQ(Recorder.Drawn[0].OutPrecision, OUT_DEFAULT_PRECIS);
    EXPECT_EQ(Recorder.Drawn[0].At, QPoint(48, 106)); // placed as if turned

    // The canvas's font stayed selected and the next paint turns again.
    Paint();
    ASSERT_EQ(Recorder.Drawn.size(), 1u);
    EXPECT_EQ(Recorder.Drawn[0].Escapement, 900);
}

TEST_F(Rot3DLblPaint, BecomesSquareKeepingItsPosition)
{
    Label.SetBounds(10, 20, 324, 325);
    Paint();
    EXPECT_EQ(Label.BoundsRect(), QRect(10, 20, 112, 112));
}

struct SideCase
{
    const char* Name;
    const char* Caption;
    int Side;
};

class Rot3DLblSide : public Rot3DLblPaint, public ::testing::WithParamInterface<SideCase>
{};

TEST_P(Rot3DLblSide, IsTheSquareThePaintMakes)
{
    Label.SetCaption(GetParam().Caption);
    Label.SetBounds(10, 20, 324, 325);
    // Worked out from the caption and not from the 324 x 325 bounds, so a caller can know the size
    // before painting.
    EXPECT_EQ(Label.SquareSide(), GetParam().Side) << "asked before the label paints";
    Paint();
    EXPECT_EQ(Label.BoundsRect(), QRect(10, 20, GetParam().Side, GetParam().Side));
    EXPECT_EQ(Label.SquareSide(), GetParam().Side);
}

// Four pixels a character with three spaces added: (0 + 3) * 4 = 12 and (4 + 3) * 4 = 28.
INSTANTIATE_TEST_SUITE_P(Captions, Rot3DLblSide,
                         ::testing::Values(SideCase{"Example", "Turned", 112},
                                           SideCase{"Empty", "", 12},
                                           SideCase{"FourCharacters", "abcd", 28}),
                         TestRows::CaseName);

TEST_F(Rot3DLblPaint, EmptyCaptionLeavesAPlateEightPixelsWide)
{
    Label.SetCaption("");
    Label.SetAngle(0);
    Label.SetTransparent(false);
    Paint();
    EXPECT_EQ(Label.Width(), 12); // three spaces
    EXPECT_EQ(Label.Height(), 12);
    ASSERT_EQ(Recorder.Drawn.size(), 2u);
    ASSERT_TRUE(Recorder.Drawn[0].Plate);
    // The centre is 6. The plate's halves are (0 + 8) / 2 = 4 and (16 + 6) / 2 = 11, giving x from
    // 2 to 10 and y from -5 to 17, beyond the 12-pixel label. The text's half height of 8 gives y
    // = 6 - 8 = -2.
    EXPECT_EQ(Recorder.Drawn[0].Points,
              (std::vector<QPoint>{{2, -5}, {10, -5}, {10, 17}, {2, 17}}));
    EXPECT_EQ(Recorder.Drawn[1].At, QPoint(6, -2));
    EXPECT_EQ(Recorder.Drawn[1].Text, "");
}

TEST_F(Rot3DLblPaint, DrawsAmpersandAsItself)
{
    Label.SetCaption("R&D");
    Label.SetTextStyle(TTextStyle::tsRaised);
    Paint();
    ASSERT_EQ(Recorder.Drawn.size(), 3u);
    for (const TDrawn& d : Recorder.Drawn)
        EXPECT_EQ(d.Text, "R&D");
}

TEST(Rot3DLblPixels, UprightCaptionRunsUpwardInsideItsTurnedCell)
{
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 300, 300);
    panel.SetColor(clWhite);
    auto* label = new TRotateable3DLabel(&panel);
    label->SetParent(&panel);
    label->SetLeft(30);
    label->SetTop(40);
    // Real font metrics apply here, since no measurer is set; the checks are therefore relative to
    // what the canvas itself measures.
    label->Font()->SetName("Arial");
    label->Font()->SetHeight(-24);
    label->Font()->SetColor(clBlack);
    label->SetTextStyle(TTextStyle::tsNone);
    label->SetAngle(90);
    label->SetCaption("Curvatrix");
    panel.Update(); // sizes the label
    panel.Update(); // and paints it at its size

    const QImage image = panel.SurfaceImage();
    const QRect bounds = label->BoundsRect();
    // Grows to the bounding box of what is not pure white, softened glyph edges included. The
    // label is transparent by default, so the white panel shows between the strokes.
    QRect ink;
    for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
        for (int x = bounds.left(); x <= bounds.right(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(ink.isEmpty());
    // Nine characters in a row are far longer than high, so running upward makes the ink tall and
    // narrow.
    EXPECT_GT(ink.height(), 2 * ink.width());

    // The cell: its top-left at the reference point, its baseline running up.
    TCanvas* canvas = label->Canvas();
    const int tw = canvas->TextWidth("Curvatrix");
    const int th = canvas->TextHeight("Curvatrix");
    const int cx = label->Width() / 2;
    const int cy = label->Height() / 2;
    // The same formula as behind the geometry rows; the cosine terms are left out because at 90
    // degrees they truncate to 0.
    const int x = cx - static_cast<int>(th / 2.0L * label->SinAngle());
    const int y = cy + static_cast<int>(tw / 2.0L * label->SinAngle());
    // Turned upright, the cell is th wide and tw high and extends upward from the reference point,
    // hence y - tw. It is moved from label to panel coordinates and widened by a pixel on each
    // side for glyph edges that spill over.
    const QRect cell = QRect(x, y - tw, th, tw).translated(bounds.topLeft()).adjusted(-1, -1, 1, 1);
    EXPECT_TRUE(cell.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width()
                                    << "x" << ink.height() << " outside cell " << cell.x() << ","
                                    << cell.y() << " " << cell.width() << "x" << cell.height();
}

} // namespace

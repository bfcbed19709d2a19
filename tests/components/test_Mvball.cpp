// The bouncing motion shared by the moving ball and the bouncing image, run for both
// classes, and what is the ball's own: its defaults, its published properties and its
// pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include <QImage>
#include <QRect>

#include "components/BouncImg.h"
#include "components/Mvball.h"
#include "platform/FormReader.h"
#include "platform/Panel.h"
#include "platform/Random.h"
#include "platform/Timer.h"

#include "../support/TimerTesting.h"

#include "../support/NamedRows.h"

// QRect lives in the global namespace, where GoogleTest finds this overload by argument-dependent
// lookup; it makes failed comparisons of bounds and call lists readable.
void PrintTo(const QRect& R, std::ostream* Os)
{
    *Os << "(" << R.x() << ", " << R.y() << ", " << R.width() << " x " << R.height() << ")";
}

namespace {

using TestRows::PrintTo;

constexpr int16_t kClient = 100; // the parent's client width and height

// Controls Random while alive: hands out Values in turn (0 once they run out) and
// records the range of every draw.
class ScriptedRandom
{
public:
    // The lambda captures this, so the object must stay where it is while installed. It records
    // the range before it looks up the value, which makes Ranges.size() - 1 the index of the
    // current draw. Draws past the script return 0 but are still recorded, so a test comparing
    // Ranges notices surplus ones.
    explicit ScriptedRandom(std::vector<int> Values) : FValues(std::move(Values))
    {
        SetRandomSource([this](int Range) {
            Ranges.push_back(Range);
            return Ranges.size() <= FValues.size() ? FValues[Ranges.size() - 1] : 0;
        });
    }
    ~ScriptedRandom() { SetRandomSource({}); }
    // A copy would leave the source bound to the first object, and whichever died first would
    // uninstall it.
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    std::vector<int> Ranges;

private:
    std::vector<int> FValues;
};

// A bouncing control whose steps a test can set and whose SetBounds calls it sees.
template <class T> class Probe : public T
{
public:
    using T::T;

    // this-> is needed because the fields belong to a base that depends on T. The steps are
    // written directly, past the random draws that normally set them.
    void SetSteps(int16_t X, int16_t Y)
    {
        this->FStepX = X;
        this->FStepY = Y;
    }
    // Calls T::SetBounds by its qualified name to bypass the recording override, then clears what
    // earlier steps recorded, so Calls starts empty for the action under test.
    void Place(int L, int T_, int W, int H)
    {
        T::SetBounds(L, T_, W, H);
        Calls.clear();
    }
    // Records the rectangle asked for, before T can adjust it. Calls made while T's constructor
    // runs reach T's own version, as the Probe part does not exist yet.
    void SetBounds(int L, int T_, int W, int H) override
    {
        Calls.push_back(QRect(L, T_, W, H));
        T::SetBounds(L, T_, W, H);
    }

    std::vector<QRect> Calls;
};

std::unique_ptr<TPanel> MakePanel(int Width, int Height)
{
    auto panel = std::make_unique<TPanel>(nullptr);
    panel->SetBounds(0, 0, Width, Height);
    return panel;
}

// ---- the motion, for both classes -----------------------------------------------------

class ClassNames
{
public:
    // GoogleTest passes the type's index, which is not needed here; the returned name goes into
    // the test names in place of a bare number.
    template <class T> static std::string GetName(int)
    {
        return std::is_same_v<T, TMovingBall> ? "TMovingBall" : "TBouncingImage";
    }
};
using BouncingClasses = ::testing::Types<TMovingBall, TBouncingImage>;

template <class T> class BouncingMotion : public ::testing::Test
{
protected:
    // Panel is declared before Control and so is initialised first, which the probe needs for its
    // owner.
    BouncingMotion() : Panel(MakePanel(kClient, kClient)), Control(new Probe<T>(Panel.get()))
    {
        Control->SetParent(Panel.get());
    }
    // Undoes the process-wide settings a test may have left, even after a failed ASSERT; -1 lifts
    // the timer limit. The body runs before Panel is destroyed and takes Control with it.
    ~BouncingMotion() override
    {
        SetRandomSource({});
        TTimer::SetSystemTimerLimit(-1);
    }

    std::unique_ptr<TPanel> Panel;
    Probe<T>* Control; // owned by Panel
};
TYPED_TEST_SUITE(BouncingMotion, BouncingClasses, ClassNames);

// One axis of one tick; the other axis lies at 10 with extent 20 and step 1, so it
// simply moves to 11.
struct AxisCase
{
    const char* Name;
    int16_t Pos;
    int16_t Extent;
    int16_t Step;
    std::vector<int> Drawn; // what Random hands out
    // Equal to Pos when the axis reverses, since a reversing axis does not move in that tick.
    int16_t NewPos;
    int16_t NewStep;
};

// The far test is Pos + Extent + Step > 100: 70 + 20 + 10 = 100 still moves, while 71 makes 101
// and reverses with -(3 + 1). The near test is Pos + Step <= 0: 5 - 5 reverses with 6 + 1, but 6 -
// 5 = 1 moves. Sums wrap at 16 bits: 32760 + 20 + 5 = 32785 becomes -32751, which is not beyond
// 100, and -32765 - 5 = -32770 becomes 32766, which is above 0.
const AxisCase kAxisCases[] = {
    {"far edge touched exactly", 70, 20, 10, {}, 80, 10},
    {"far edge one pixel beyond", 71, 20, 10, {3}, 71, -4},
    {"far edge already passed", 95, 20, 1, {9}, 95, -10},
    {"near edge: step reaching 0", 5, 20, -5, {6}, 5, 7},
    {"near edge: step reaching 1", 6, 20, -5, {}, 1, -5},
    {"resting at 0", 0, 20, -1, {0}, 0, 1},
    {"already beyond the near edge", -3, 20, -2, {4}, -3, 5},
    {"far test wraps at 16 bits", 32760, 20, 5, {}, 32765, 5},
    {"near test wraps at 16 bits", -32765, 20, -5, {}, 32766, -5},
};

TYPED_TEST(BouncingMotion, EachAxisMovesOrReverses)
{
    auto* c = this->Control;
    for (const bool horizontal : {true, false}) {
        for (const AxisCase& row : kAxisCases) {
            SCOPED_TRACE(std::string(horizontal ? "horizontal, " : "vertical, ") + row.Name);
            // A reversing axis makes no SetBounds call, so it must be missing from the expected
            // list.
            const bool moves = row.NewPos != row.Pos;
            std::vector<QRect> expected;
            // The horizontal axis moves first, in a SetBounds call of its own; the second call
            // already carries the new Left.
            if (horizontal) {
                c->Place(row.Pos, 10, row.Extent, 20);
                c->SetSteps(row.Step, 1);
                if (moves)
                    expected.push_back(QRect(row.NewPos, 10, row.Extent, 20));
                expected.push_back(QRect(row.NewPos, 11, row.Extent, 20));
            } else {
                c->Place(10, row.Pos, 20, row.Extent);
                c->SetSteps(1, row.Step);
                expected.push_back(QRect(11, row.Pos, 20, row.Extent));
                if (moves)
                    expected.push_back(QRect(11, row.NewPos, 20, row.Extent));
            }
            // Installed inside the loop, so that each row starts its script afresh and the source
            // is cleared at the end of the row.
            ScriptedRandom random(row.Drawn);

            c->BounceStep(nullptr);

            EXPECT_EQ(c->Calls, expected);
            EXPECT_EQ(horizontal ? c->StepX() : c->StepY(), row.NewStep);
            EXPECT_EQ(horizontal ? c->StepY() : c->StepX(), 1);
            // Rows that move have no draws, so this also proves that moving leaves the random
            // sequence untouched.
            EXPECT_EQ(random.Ranges, std::vector<int>(row.Drawn.size(), 10));
        }
    }
}

struct CornerCase
{
    const char* Name;
    QRect Bounds;
    int16_t StepX, StepY;
    int16_t NewStepX, NewStepY; // from the draws 2 and 7 or 5 and 0, horizontal first
    std::vector<int> Drawn;
};

// Both axes reverse in every row. At the left and bottom edges 0 - 4 is not above 0 and 85 + 20 +
// 6 = 111 passes 100, so the draws 5 and 0 give 5 + 1 = 6 and -(0 + 1) = -1.
const CornerCase kCornerCases[] = {
    {"bottom-right corner", QRect(80, 80, 20, 20), 1, 1, -3, -8, {2, 7}},
    {"top-left corner", QRect(1, 1, 20, 20), -1, -1, 3, 8, {2, 7}},
    {"left and bottom edges", QRect(0, 85, 20, 20), -4, 6, 6, -1, {5, 0}},
    {"right and top edges", QRect(85, 3, 20, 20), 6, -3, -1, 6, {0, 5}},
};

TYPED_TEST(BouncingMotion, BothAxesReversingDoNotMoveAndDrawHorizontalFirst)
{
    auto* c = this->Control;
    for (const CornerCase& row : kCornerCases) {
        SCOPED_TRACE(row.Name);
        c->Place(row.Bounds.x(), row.Bounds.y(), row.Bounds.width(), row.Bounds.height());
        c->SetSteps(row.StepX, row.StepY);
        ScriptedRandom random(row.Drawn);

        c->BounceStep(nullptr);

        EXPECT_TRUE(c->Calls.empty());
        EXPECT_EQ(c->BoundsRect(), row.Bounds);
        EXPECT_EQ(c->StepX(), row.NewStepX);
        EXPECT_EQ(c->StepY(), row.NewStepY);
        EXPECT_EQ(random.Ranges, (std::vector<int>{10, 10}));
    }
}

TYPED_TEST(BouncingMotion, ConstructionDrawsHorizontalThenVerticalStep)
{
    // The fixture's own control was built before the script was installed, so both values go to
    // the fresh one: 4 + 1 and 8 + 1. Different values show which axis draws first.
    ScriptedRandom random({4, 8});
    auto* fresh = new Probe<TypeParam>(this->Panel.get());

    EXPECT_EQ(fresh->StepX(), 5);
    EXPECT_EQ(fresh->StepY(), 9);
    EXPECT_EQ(random.Ranges, (std::vector<int>{10, 10}));
}

TYPED_TEST(BouncingMotion, TickWithoutParentDoesNothing)
{
    auto* c = this->Control;
    // Two rows that would reverse and one that would move, so both paths are shown to be skipped.
    const struct
    {
        const char* Name;
        QRect Bounds;
        int16_t StepX, StepY;
    } rows[] = {
        {"at the near edges moving toward them", QRect(0, 0, 20, 20), -10, -10},
        {"beyond the far edges moving toward them", QRect(95, 95, 20, 20), 10, 10},
        {"in the middle", QRect(40, 40, 20, 20), 3, -3},
    };
    c->SetParent(nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        c->Place(row.Bounds.x(), row.Bounds.y(), row.Bounds.width(), row.Bounds.height());
        c->SetSteps(row.StepX, row.StepY);
        ScriptedRandom random({});

        OwnedTimers(*c).at(0)->Tick();

        EXPECT_TRUE(c->Calls.empty());
        EXPECT_EQ(c->StepX(), row.StepX);
        EXPECT_EQ(c->StepY(), row.StepY);
        EXPECT_TRUE(random.Ranges.empty());
    }
}

// ---- the timer's life, for both classes -----------------------------------------------

TYPED_TEST(BouncingMotion, StartsWithRunningTenMillisecondTimerBoundToTheStep)
{
    auto* c = this->Control;
    const auto timers = OwnedTimers(*c);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_TRUE(c->Continuous());
    EXPECT_EQ(timers[0]->Interval(), 10);
    EXPECT_TRUE(timers[0]->Enabled());
    EXPECT_TRUE(timers[0]->Running());

    // One tick moves by the steps set here, 10 + 3 = 13 and 20 - 4 = 16, which shows that the
    // timer drives the motion.
    c->Place(10, 20, 20, 20);
    c->SetSteps(3, -4);
    timers[0]->Tick();
    EXPECT_EQ(c->BoundsRect(), QRect(13, 16, 20, 20));
}

TYPED_TEST(BouncingMotion, StoppingAndRestartingMakesANewTimerAndKeepsTheSteps)
{
    auto* c = this->Control;
    c->SetSteps(-3, 7);
    // The counters are static and cover other live controls too, so the checks compare changes
    // rather than absolute numbers.
    const int live = TTimer::LiveTimers();
    const int system = TTimer::SystemTimersInUse();

    c->SetContinuous(false);
    EXPECT_FALSE(c->Continuous());
    EXPECT_TRUE(OwnedTimers(*c).empty());
    EXPECT_EQ(TTimer::LiveTimers(), live - 1);
    EXPECT_EQ(TTimer::SystemTimersInUse(), system - 1);

    c->SetContinuous(true);
    const auto timers = OwnedTimers(*c);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_TRUE(timers[0]->Running());
    EXPECT_EQ(timers[0]->Interval(), 10);
    EXPECT_EQ(TTimer::LiveTimers(), live);
    EXPECT_EQ(TTimer::SystemTimersInUse(), system);
    EXPECT_EQ(c->StepX(), -3);
    EXPECT_EQ(c->StepY(), 7);
}

TYPED_TEST(BouncingMotion, SettingTheCurrentValueCreatesAndFreesNothing)
{
    auto* c = this->Control;
    for (const bool value : {true, false}) {
        SCOPED_TRACE(value ? "running" : "stopped");
        // Brings the control into the state first; the second write below is the one under test.
        c->SetContinuous(value);
        const auto timers = OwnedTimers(*c);
        const int live = TTimer::LiveTimers();

        c->SetContinuous(value);

        EXPECT_EQ(c->Continuous(), value);
        EXPECT_EQ(OwnedTimers(*c), timers);
        EXPECT_EQ(TTimer::LiveTimers(), live);
    }
}

TYPED_TEST(BouncingMotion, DestructionFreesOnlyATimerItHolds)
{
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "stopped");
        auto* c = new Probe<TypeParam>(this->Panel.get());
        c->SetContinuous(running);
        const int live = TTimer::LiveTimers();

        // Deleting the control ahead of its owner relies on the panel forgetting it; otherwise the
        // fixture's teardown would free it twice.
        delete c;

        EXPECT_EQ(TTimer::LiveTimers(), live - (running ? 1 : 0));
    }
}

TYPED_TEST(BouncingMotion, OutOfTimersPropagatesFromConstruction)
{
    const int live = TTimer::LiveTimers();
    const int owned = this->Panel->ComponentCount();
    // With the limit at the number in use, the next timer cannot start.
    TTimer::SetSystemTimerLimit(TTimer::SystemTimersInUse());

    // A try block instead of EXPECT_THROW, because the message is checked too.
    try {
        new Probe<TypeParam>(this->Panel.get());
        FAIL() << "no error";
    } catch (const EOutOfResources& e) {
        EXPECT_STREQ(e.what(), "Not enough timers available");
    }

    EXPECT_EQ(TTimer::LiveTimers(), live);
    // A control whose constructor throws must not stay on the panel's list, or the panel would
    // later delete freed memory.
    EXPECT_EQ(this->Panel->ComponentCount(), owned);
    EXPECT_TRUE(OwnedTimers(*this->Control).at(0)->Running());
}

TYPED_TEST(BouncingMotion, OutOfTimersPropagatesFromTheSetterAndLeavesItStopped)
{
    auto* c = this->Control;
    // Stopping first releases the control's timer, so the limit below leaves no spare one, and
    // live counts the state without it.
    c->SetContinuous(false);
    const int live = TTimer::LiveTimers();
    TTimer::SetSystemTimerLimit(TTimer::SystemTimersInUse());

    EXPECT_THROW(c->SetContinuous(true), EOutOfResources);

    EXPECT_FALSE(c->Continuous());
    EXPECT_TRUE(OwnedTimers(*c).empty());
    EXPECT_EQ(TTimer::LiveTimers(), live);

    // Once timers are available again it starts as usual, and its destruction frees
    // the one timer it then holds.
    TTimer::SetSystemTimerLimit(-1);
    c->SetContinuous(true);
    EXPECT_EQ(OwnedTimers(*c).size(), 1u);
    delete c;
    EXPECT_EQ(TTimer::LiveTimers(), live);
}

TYPED_TEST(BouncingMotion, StoppedAfterAFailedStartIsDestroyedCleanly)
{
    auto* c = new Probe<TypeParam>(this->Panel.get());
    c->SetContinuous(false);
    const int live = TTimer::LiveTimers();
    TTimer::SetSystemTimerLimit(TTimer::SystemTimersInUse());
    EXPECT_THROW(c->SetContinuous(true), EOutOfResources);

    // The failed start must leave nothing for the destructor to free, so the count stays as it was
    // after stopping.
    delete c;

    EXPECT_EQ(TTimer::LiveTimers(), live);
}

// ---- the ball itself -----------------------------------------------------------------

TEST(MovingBall, NewBallLiesAt100And100MovingRightAndDown)
{
    auto panel = MakePanel(300, 200);
    auto* ball = new TMovingBall(panel.get());

    EXPECT_EQ(ball->BoundsRect(), QRect(100, 100, 20, 20));
    EXPECT_GE(ball->StepX(), 1);
    EXPECT_LE(ball->StepX(), 10);
    EXPECT_GE(ball->StepY(), 1);
    EXPECT_LE(ball->StepY(), 10);
    EXPECT_TRUE(ball->Continuous());
    const auto timers = OwnedTimers(*ball);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0]->Interval(), 10);
    EXPECT_TRUE(timers[0]->Running());
}

TEST(MovingBall, PublishesBoundsHintAndContinuousOnly)
{
    TMovingBall ball(nullptr);
    TPropList list;
    ball.GetPublished(list);
    std::vector<std::string> names;
    for (const TPropInfo& p : list)
        names.push_back(p.Name);

    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "Left", "Top", "Width", "Height",
                                               "Cursor", "Hint", "Continuous"}));
}

TEST(MovingBall, DescriptionReplacesBoundsAndCanStopIt)
{
    RegisterComponentClass<TMovingBall>("TMovingBall");
    auto host = MakePanel(300, 200);
    const char* text = "object Host: TPanel\n"
                       "  object MovingBall1: TMovingBall\n"
                       "    Left = 7\n"
                       "    Top = 9\n"
                       "    Width = 11\n"
                       "    Height = 12\n"
                       "    Hint = 'bounce'\n"
                       "    Continuous = False\n"
                       "  end\n"
                       "end\n";
    // The ball is built with a running timer that Continuous = False then frees, so the count ends
    // where it began.
    const int live = TTimer::LiveTimers();

    ReadComponentDescription(host.get(), "TPanel", text, "ball.dfm");

    ASSERT_EQ(host->ControlCount(), 1);
    auto* ball = dynamic_cast<TMovingBall*>(host->Controls()[0]);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->Name(), "MovingBall1");
    EXPECT_EQ(ball->BoundsRect(), QRect(7, 9, 11, 12));
    EXPECT_EQ(ball->Hint(), "bounce");
    EXPECT_FALSE(ball->Continuous());
    EXPECT_TRUE(OwnedTimers(*ball).empty());
    EXPECT_EQ(TTimer::LiveTimers(), live);
}

// ---- pixels ---------------------------------------------------------------------------

class MovingBallPixels : public ::testing::Test
{
protected:
    MovingBallPixels() : Panel(MakePanel(200, 150))
    {
        Panel->SetBevelOuter(TBevelCut::bvNone);
        // Painted before a ball exists, to have the bare panel for comparison.
        Panel->Update();
        Background = Panel->SurfaceImage();
    }

    // Checks that the surface shows Background everywhere but in Ball, and there a
    // closed red outline touching all four sides of Ball and nothing else.
    void ExpectOutlineOnly(const QRect& Ball)
    {
        Panel->Update();
        const QImage surface = Panel->SurfaceImage();
        const QRgb red = qRgb(255, 0, 0);
        QRect redBox;
        std::vector<bool> rowHit(Ball.height()), columnHit(Ball.width());
        int strays = 0;
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                const QRgb p = surface.pixel(x, y);
                if (p == Background.pixel(x, y))
                    continue;
                // Skipping strays here keeps the subtractions below within the row and column
                // vectors.
                if (p != red || !Ball.contains(x, y)) {
                    ++strays;
                    continue;
                }
                redBox |= QRect(x, y, 1, 1);
                rowHit[y - Ball.y()] = true;
                columnHit[x - Ball.x()] = true;
            }
        }
        EXPECT_EQ(strays, 0);
        // A box equal to Ball means that red reaches its four sides. The counts below then demand
        // red in every row and column in between.
        EXPECT_EQ(redBox, Ball);
        EXPECT_EQ(std::count(rowHit.begin(), rowHit.end(), false), 0);
        EXPECT_EQ(std::count(columnHit.begin(), columnHit.end(), false), 0);
        const QPoint centre = Ball.center();
        EXPECT_EQ(surface.pixel(centre), Background.pixel(centre)) << "the inside is not painted";
    }

    std::unique_ptr<TPanel> Panel;
    QImage Background;
};

struct OutlineCase
{
    const char* Name;
    QRect Bounds;
};

class MovingBallOutline : public MovingBallPixels, public ::testing::WithParamInterface<OutlineCase>
{};

TEST_P(MovingBallOutline, PaintsARedOutlineInscribedInItsBounds)
{
    const QRect bounds = GetParam().Bounds;
    auto* ball = new TMovingBall(Panel.get());
    ball->SetParent(Panel.get());
    ball->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());

    ExpectOutlineOnly(bounds);
}

// GoogleTest takes just letters, digits and underscores in such names, hence no spaces in these
// rows. The sizes cover odd and even extents.
INSTANTIATE_TEST_SUITE_P(Shapes, MovingBallOutline,
                         ::testing::Values(OutlineCase{"Ellipse11x12", QRect(30, 40, 11, 12)},
                                           OutlineCase{"Circle20x20", QRect(60, 20, 20, 20)}),
                         TestRows::CaseName);

TEST_F(MovingBallPixels, MovingLeavesNoTrail)
{
    auto* ball = new Probe<TMovingBall>(Panel.get());
    ball->SetParent(Panel.get());
    ball->Place(30, 40, 20, 20);
    // Paints the ball at its old place first; without that there would be nothing to erase.
    Panel->Update();
    ball->SetSteps(10, -7);

    // Moves to 30 + 10 = 40 and 40 - 7 = 33; red left behind outside the new bounds would count as
    // strays.
    OwnedTimers(*ball).at(0)->Tick();

    ExpectOutlineOnly(QRect(40, 33, 20, 20));
}

} // namespace

// Timers: a system timer is held exactly while the timer can tick, ticks reach OnTimer
// with the timer as Sender, and running out of system timers is an error.
#include <gtest/gtest.h>

#include <vector>

#include <QTest>

#include "platform/Timer.h"

#include "../support/NamedRows.h"
#include "../support/TimerTesting.h"

namespace {

using TestRows::PrintTo;

// Running is the expected result; the three values before it are the conditions, and each failing
// row breaks just one of them.
struct RunningCase
{
    const char* Name;
    uint16_t Interval;
    bool Enabled;
    bool Handler;
    bool Running;
};

class TimerRunning : public ::testing::TestWithParam<RunningCase>
{};

TEST_P(TimerRunning, HoldsASystemTimerExactlyWhileItCanTick)
{
    const RunningCase& c = GetParam();
    // Read before the timer exists and compared as a difference, so system timers held elsewhere
    // in the process don't disturb the count.
    const int system = TTimer::SystemTimersInUse();
    TTimer timer(nullptr);
    std::vector<TObject*> senders;
    timer.SetInterval(c.Interval);
    timer.SetEnabled(c.Enabled);
    if (c.Handler)
        timer.SetOnTimer([&](TObject* Sender) { senders.push_back(Sender); });

    EXPECT_EQ(timer.Running(), c.Running);
    EXPECT_EQ(TTimer::SystemTimersInUse(), system + (c.Running ? 1 : 0));
    // Called by hand, and the event loop never runs in this test, so a running timer yields
    // exactly one sender. A stopped timer must ignore the call and leave the list empty.
    timer.Tick();
    EXPECT_EQ(senders, c.Running ? std::vector<TObject*>{&timer} : std::vector<TObject*>{});
}

INSTANTIATE_TEST_SUITE_P(States, TimerRunning,
                         ::testing::Values(RunningCase{"Ready", 100, true, true, true},
                                           RunningCase{"NoInterval", 0, true, true, false},
                                           RunningCase{"Disabled", 100, false, true, false},
                                           RunningCase{"NoHandler", 100, true, false, false}),
                         TestRows::CaseName);

TEST(Timer, TicksArriveFromTheEventLoopWithTheTimerAsSender)
{
    TTimer timer(nullptr);
    timer.SetInterval(1);
    std::vector<TObject*> senders;
    timer.SetOnTimer([&](TObject* Sender) { senders.push_back(Sender); });

    // Two ticks show that the timer repeats by itself. The ten seconds are an upper limit for a
    // slow machine; the wait ends as soon as the condition holds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return senders.size() >= 2; }, 10000));

    EXPECT_EQ(senders, std::vector<TObject*>(senders.size(), &timer));
    EXPECT_EQ(timer.TicksDelivered(), senders.size());
}

TEST(Timer, ChangesHoldOneSystemTimerAndDestructionGivesItBack)
{
    const int system = TTimer::SystemTimersInUse();
    const int live = TTimer::LiveTimers();
    auto* timer = new TTimer(nullptr);
    const TNotifyEvent tick = [](TObject*) {};
    // Setting the handler is enough to start it: a new timer is already enabled with an interval
    // other than zero.
    timer->SetOnTimer(tick);
    EXPECT_EQ(TTimer::LiveTimers(), live + 1);
    EXPECT_EQ(TTimer::SystemTimersInUse(), system + 1);

    // The steps cover the same interval twice, a stop through zero, a restart and a plain change.
    // The count never reaches system + 2, so a change must not keep the old system timer beside
    // the new one.
    for (const uint16_t interval : {10, 10, 0, 250, 1}) {
        SCOPED_TRACE(interval);
        timer->SetInterval(interval);
        EXPECT_EQ(TTimer::SystemTimersInUse(), system + (interval != 0 ? 1 : 0));
    }
    timer->SetEnabled(false);
    EXPECT_EQ(TTimer::SystemTimersInUse(), system);
    timer->SetEnabled(true);
    timer->SetOnTimer({});
    EXPECT_EQ(TTimer::SystemTimersInUse(), system);
    timer->SetOnTimer(tick);
    EXPECT_EQ(TTimer::SystemTimersInUse(), system + 1);

    delete timer;
    EXPECT_EQ(TTimer::SystemTimersInUse(), system);
    EXPECT_EQ(TTimer::LiveTimers(), live);
}

TEST(Timer, TakingASystemTimerWhenNoneIsLeftIsAnError)
{
    const TNotifyEvent tick = [](TObject*) {};
    TTimer running(nullptr);
    running.SetOnTimer(tick);
    TTimer stopped(nullptr);
    // Disabled before it gets its handler, so it holds no system timer, while running already
    // holds one that the baseline below includes. TNoTimersLeft comes after both, since running
    // has to take its timer first.
    stopped.SetEnabled(false);
    stopped.SetOnTimer(tick);
    const int system = TTimer::SystemTimersInUse();
    TNoTimersLeft none;

    try {
        stopped.SetEnabled(true);
        FAIL() << "no error";
    } catch (const EOutOfResources& e) {
        EXPECT_STREQ(e.what(), "Not enough timers available");
    }
    // The failed start must leave nothing behind: the timer is not running and the count is as
    // before.
    EXPECT_FALSE(stopped.Running());
    EXPECT_EQ(TTimer::SystemTimersInUse(), system);

    // A running timer gives its own system timer back before it takes the new one.
    EXPECT_NO_THROW(running.SetInterval(50));
    EXPECT_TRUE(running.Running());
    EXPECT_EQ(TTimer::SystemTimersInUse(), system);
}

} // namespace

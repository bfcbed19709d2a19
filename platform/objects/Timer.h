#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "platform/Component.h"

class QTimer;

// The system has run out of a resource, such as timers.
class EOutOfResources : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A non-visual timer: OnTimer runs on the GUI thread every Interval milliseconds while
// Enabled holds. A system timer is held only while Interval is not 0, Enabled holds and
// OnTimer is set; taking one when the system has none left raises EOutOfResources
// "Not enough timers available".
class TTimer : public TComponent
{
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    uint16_t Interval() const { return FInterval; }
    void SetInterval(uint16_t Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Value);

    // Whether a system timer is delivering ticks now.
    bool Running() const { return FSystemTimer != nullptr; }
    // Delivers one tick at once, as the system timer would; for tests.
    void Tick();
    // Ticks delivered to OnTimer so far; for measuring.
    uint64_t TicksDelivered() const { return FTicksDelivered; }

    void GetPublished(TPropList& List) override;

    // A component's private timer: created with Owner as its owner, running OnTimer every
    // Interval milliseconds from now on. Owner holds the pointer and so frees the timer
    // before its own destruction would. When the timer cannot be started the new timer is
    // freed again and EOutOfResources goes on to the caller: no component is left holding
    // a timer that does not run.
    static std::unique_ptr<TTimer> StartOwned(TComponent* Owner, uint16_t Interval,
                                              TNotifyEvent OnTimer);

    // System timers held by all timers together.
    static int SystemTimersInUse();
    // Timer objects alive.
    static int LiveTimers();
    // How many system timers may be held at once; negative for no limit (the default).
    static void SetSystemTimerLimit(int Limit);

private:
    void UpdateTimer();

    uint16_t FInterval = 1000;
    bool FEnabled = true;
    TNotifyEvent FOnTimer;
    std::unique_ptr<QTimer> FSystemTimer;
    uint64_t FTicksDelivered = 0;
};

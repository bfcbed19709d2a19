/*
 * Runs a component timer on a QTimer held only while it can tick. The setters store a value and go
 * through UpdateTimer, which drops the held QTimer and takes a new one if the conditions hold; its
 * timeout reaches the handler through Tick. Counters shared by all timers track how many are held
 * against the limit.
 */
#include "platform/Timer.h"

#include <QTimer>

namespace {

int gSystemTimers = 0;
int gLiveTimers = 0;
int gLimit = -1;

} // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    ++gLiveTimers;
}

TTimer::~TTimer()
{
    if (FSystemTimer) {
        FSystemTimer.reset();
        --gSystemTimers;
    }
    --gLiveTimers;
}

void TTimer::SetInterval(uint16_t Value)
{
    if (Value != FInterval) {
        FInterval = Value;
        UpdateTimer();
    }
}

void TTimer::SetEnabled(bool Value)
{
    if (Value != FEnabled) {
        FEnabled = Value;
        UpdateTimer();
    }
}

void TTimer::SetOnTimer(TNotifyEvent Value)
{
    // With no equality check here, setting the same handler again restarts a running interval.
    FOnTimer = std::move(Value);
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    // The timer's own slot is given back before the limit is checked: with limit 1 and this timer
    // running, the count falls to 0 and a new interval is accepted.
    if (FSystemTimer) {
        FSystemTimer.reset();
        --gSystemTimers;
    }
    if (FInterval == 0 || !FEnabled || !FOnTimer)
        return;
    if (gLimit >= 0 && gSystemTimers >= gLimit)
        throw EOutOfResources("Not enough timers available");
    auto timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(FInterval);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this] { Tick(); });
    timer->start();
    FSystemTimer = std::move(timer);
    ++gSystemTimers;
}

std::unique_ptr<TTimer> TTimer::StartOwned(TComponent* Owner, uint16_t Interval,
                                           TNotifyEvent OnTimer)
{
    // The unique_ptr frees the timer if a setter throws; as FEnabled starts true, SetOnTimer
    // already takes the system timer when Interval is not 0.
    auto timer = std::make_unique<TTimer>(Owner);
    timer->SetInterval(Interval);
    timer->SetOnTimer(std::move(OnTimer));
    timer->SetEnabled(true);
    return timer;
}

void TTimer::Tick()
{
    if (FSystemTimer && FOnTimer) {
        ++FTicksDelivered;
        FOnTimer(this);
    }
}

void TTimer::GetPublished(TPropList& List)
{
    TComponent::GetPublished(List);
    List.push_back(MakeProp<TTimer>(
        "Enabled", [](TTimer& t, const TPropValue& v) { t.SetEnabled(v.AsBool()); }));
    List.push_back(MakeProp<TTimer>("Interval", [](TTimer& t, const TPropValue& v) {
        t.SetInterval(static_cast<uint16_t>(v.AsInteger(0, 65535)));
    }));
    List.push_back(
        MakeProp<TTimer>("OnTimer", [](TTimer& t, const TPropValue& v, TReadContext& ctx) {
            const std::any* h = ctx.Root ? ctx.Root->MethodAddress(v.AsIdent()) : nullptr;
            // An unknown name and a method of another type both leave e null.
            const auto* e = h ? std::any_cast<TNotifyEvent>(h) : nullptr;
            if (!e)
                throw EReadError("no published method '" + v.AsIdent() + "' fits OnTimer");
            t.SetOnTimer(*e);
        }));
}

int TTimer::SystemTimersInUse()
{
    return gSystemTimers;
}

int TTimer::LiveTimers()
{
    return gLiveTimers;
}

void TTimer::SetSystemTimerLimit(int Limit)
{
    gLimit = Limit;
}

// The timers a component owns, as tests look for them: a component's private timer
// exists exactly while it is switched on, and it is found among the components it owns.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "platform/Component.h"
#include "platform/Timer.h"

// The timers Component owns itself, in the order they were created.
inline std::vector<TTimer*> OwnedTimers(const TComponent& Component)
{
    std::vector<TTimer*> timers;
    for (TComponent* c : Component.Components()) {
        if (auto* t = dynamic_cast<TTimer*>(c))
            timers.push_back(t);
    }
    return timers;
}

// Every timer Component owns, directly or through the components it owns.
inline std::vector<TTimer*> AllOwnedTimers(const TComponent& Component)
{
    std::vector<TTimer*> timers;
    for (TComponent* c : Component.Components()) {
        if (auto* t = dynamic_cast<TTimer*>(c)) {
            timers.push_back(t);
        } else if (c) { // an owner's list may hold the empty slot of a freed component
            const std::vector<TTimer*> below = AllOwnedTimers(*c);
            timers.insert(timers.end(), below.begin(), below.end());
        }
    }
    return timers;
}

// The one timer Component owns, or nullptr when it owns none; owning more is a failure.
inline TTimer* OwnedTimer(const TComponent& Component)
{
    const std::vector<TTimer*> timers = OwnedTimers(Component);
    EXPECT_LE(timers.size(), 1u) << "more than one timer";
    return timers.empty() ? nullptr : timers.front();
}

// Makes the system hold no more system timers than are in use now, until destroyed.
struct TNoTimersLeft
{
    TNoTimersLeft() { TTimer::SetSystemTimerLimit(TTimer::SystemTimersInUse()); }
    ~TNoTimersLeft() { TTimer::SetSystemTimerLimit(-1); }
    TNoTimersLeft(const TNoTimersLeft&) = delete;
    TNoTimersLeft& operator=(const TNoTimersLeft&) = delete;
};

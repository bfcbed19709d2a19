#pragma once

#include <cstdint>
#include <memory>

#include "platform/Control.h"
#include "platform/Timer.h"

namespace Motion {

// A fresh step magnitude, 1..10.
int16_t DrawStep();

// One movement step of Control inside its parent's client area: the horizontal axis,
// then the vertical one, each either moving by its step or, where the step would carry
// it past an edge, staying put and drawing a new step the other way. A control without
// a parent has no area to bounce in and does nothing.
void BounceStep(TControl& Control, int16_t& StepX, int16_t& StepY);

} // namespace Motion

// The moving ball and the bouncing image move alike but grow from different bases (a
// plain graphic control and an image control), so the motion is a layer put on top of
// either base rather than a common ancestor: each class gets the same timer, steps and
// switch as fields and methods of its own.
template <class TBase> class TBouncer : public TBase
{
public:
    explicit TBouncer(TComponent* AOwner) : TBase(AOwner) {}

    bool Continuous() const { return FContinuous; }
    // Switching on creates and starts a new timer, switching off frees it; the steps
    // are kept either way. When the timer cannot be started the control is left
    // stopped, holding no timer, and the error goes on to the caller.
    void SetContinuous(bool Value)
    {
        if (Value == FContinuous)
            return;
        FTimer = Value
                     ? TTimer::StartOwned(this, 10, [this](TObject* Sender) { BounceStep(Sender); })
                     : nullptr;
        FContinuous = Value;
    }

    int16_t StepX() const { return FStepX; }
    int16_t StepY() const { return FStepY; }

    // The timer's handler: one movement step.
    void BounceStep(TObject* /*Sender*/) { Motion::BounceStep(*this, FStepX, FStepY); }

    // Continuous comes after everything the base publishes; its default is True.
    void GetPublished(TPropList& List) override
    {
        TBase::GetPublished(List);
        List.push_back(MakeProp<TBouncer>(
            "Continuous", [](TBouncer& b, const TPropValue& v) { b.SetContinuous(v.AsBool()); }));
    }

protected:
    // Draws the horizontal step, then the vertical one, and starts the timer; each
    // class calls it at its own point of construction.
    void StartMoving()
    {
        FStepX = Motion::DrawStep();
        FStepY = Motion::DrawStep();
        SetContinuous(true);
    }

    std::unique_ptr<TTimer> FTimer; // held exactly while FContinuous
    int16_t FStepX = 1;             // pixels per tick, -10..-1 or 1..10
    int16_t FStepY = 1;
    bool FContinuous = false;
};

#pragma once

#include "components/Motion.h"
#include "platform/GraphicControl.h"

// A red ellipse outline filling its bounds that moves itself around its parent on a
// private timer, bouncing off the edges with a new random speed at every bounce.
class TMovingBall : public TBouncer<TGraphicControl>
{
public:
    // A new ball lies at 100, 100, 20 by 20, moving right and down.
    explicit TMovingBall(TComponent* AOwner);

    void Paint() override;
};

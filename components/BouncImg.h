#pragma once

#include "components/Motion.h"
#include "platform/Image.h"

// An image control that sizes itself to its picture and moves itself around its parent
// by the same rule as the moving ball.
class TBouncingImage : public TBouncer<TImage>
{
public:
    // A new image keeps the image control's default bounds until it gets a picture.
    explicit TBouncingImage(TComponent* AOwner);
};

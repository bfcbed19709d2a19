#include "components/BouncImg.h"

TBouncingImage::TBouncingImage(TComponent* AOwner) : TBouncer(AOwner)
{
    // The timer starts before the image settings are made.
    StartMoving();
    SetAutoSize(true);
    SetAlign(TAlign::alNone);
    SetStretch(false);
}

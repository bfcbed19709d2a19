#pragma once

#include "platform/Bitmap.h"
#include "platform/GraphicControl.h"

// A control that shows a picture. Unless told otherwise it draws the picture at its
// natural size with its top-left corner at the control's, cut off at the control's
// edges; Center centres it, Stretch scales it to the control.
class TImage : public TGraphicControl
{
public:
    explicit TImage(TComponent* AOwner);

    TPicture* Picture() { return &FPicture; }
    const TPicture* Picture() const { return &FPicture; }

    // While AutoSize holds, the control takes the size of every non-empty picture it is
    // given, keeping its Left and Top.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);

    void Paint() override;
    // AutoSize is published with the default False: a description that wants it
    // states AutoSize = True.
    void GetPublished(TPropList& List) override;

private:
    void PictureChanged();

    TPicture FPicture;
    bool FAutoSize = false;
    bool FStretch = false;
    bool FCenter = false;
};

/*
 * Shows a picture held by the control, repainting whenever the picture or a layout flag changes.
 * The picture's change callback and the AutoSize setter both go through PictureChanged, which may
 * resize the control, while the Stretch and Center setters only invalidate. Paint reads the flags
 * afresh each time, so no layout is cached.
 */
#include "platform/Image.h"

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 105, 105);
    FPicture.OnChange = [this](TPicture*) { PictureChanged(); };
}

void TImage::SetAutoSize(bool Value)
{
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    // Switching on fits the control to a picture it already holds.
    PictureChanged();
}

void TImage::SetStretch(bool Value)
{
    if (Value == FStretch)
        return;
    FStretch = Value;
    Invalidate();
}

void TImage::SetCenter(bool Value)
{
    if (Value == FCenter)
        return;
    FCenter = Value;
    Invalidate();
}

void TImage::PictureChanged()
{
    // An empty picture leaves the bounds alone, so the control does not collapse to nothing.
    if (FAutoSize && FPicture.Width() > 0 && FPicture.Height() > 0)
        SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
    // Needed even after SetBounds: a new picture of the same size leaves the bounds unchanged.
    Invalidate();
}

void TImage::Paint()
{
    const QImage& image = FPicture.Bitmap()->Image();
    if (image.isNull() || Width() <= 0 || Height() <= 0)
        return;
    // Stretch wins over Center and ignores the picture's proportions. Centring a picture 205 wide
    // in a control 105 wide draws it at x = -50, cutting 50 pixels off either side.
    if (FStretch)
        Canvas()->Draw(0, 0, image.scaled(Width(), Height()));
    else if (FCenter)
        Canvas()->Draw((Width() - image.width()) / 2, (Height() - image.height()) / 2, image);
    else
        Canvas()->Draw(0, 0, image);
}

void TImage::GetPublished(TPropList& List)
{
    TGraphicControl::GetPublished(List);
    List.push_back(PropAlign());
    List.push_back(MakeProp<TImage>(
        "AutoSize", [](TImage& i, const TPropValue& v) { i.SetAutoSize(v.AsBool()); }));
    List.push_back(MakeProp<TImage>(
        "Center", [](TImage& i, const TPropValue& v) { i.SetCenter(v.AsBool()); }));
    List.push_back(PropInert("DragCursor"));
    List.push_back(PropInert("DragMode"));
    List.push_back(PropEnabled());
    List.push_back(PropParentShowHint());
    List.push_back(MakeObjectProp<TImage>("Picture", [](TImage& i) { return i.Picture(); }));
    List.push_back(PropInert("PopupMenu"));
    List.push_back(PropShowHint());
    List.push_back(MakeProp<TImage>(
        "Stretch", [](TImage& i, const TPropValue& v) { i.SetStretch(v.AsBool()); }));
    List.push_back(PropVisible());
    PublishMouseAndDragEvents(List);
}

#include "platform/PaintBox.h"

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint()
{
    // The canvas keeps the control's font and colour as its brush after painting.
    Canvas()->SetFont(*Font());
    Canvas()->Brush()->SetColor(Color());
    if (OnPaint)
        OnPaint(this);
}

void TPaintBox::GetPublished(TPropList& List)
{
    TGraphicControl::GetPublished(List);
    List.push_back(PropAlign());
    List.push_back(PropColor());
    List.push_back(PropFont());
    List.push_back(PropParentColor());
    List.push_back(PropParentFont());
    List.push_back(PropParentShowHint());
    List.push_back(PropShowHint());
    List.push_back(PropVisible());
    PublishMouseEvents(List, false);
    List.push_back(MakeEventProp<TPaintBox, TNotifyEvent>("OnPaint", &TPaintBox::OnPaint));
}

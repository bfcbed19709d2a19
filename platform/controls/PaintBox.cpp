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

void TPaintBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The mouse takes over a press held from the keyboard, and the cursor goes where it
    // pressed.
    FKeyCursor.MousePressed(QPoint(X, Y));
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

bool TPaintBox::KeyDown(int Key, TShiftState Shift)
{
    return FKeyCursor.KeyDown(Key, Shift);
}

void TPaintBox::FocusChanged(bool Focused)
{
    // Losing the focus lets a held button go where the cursor is.
    if (!Focused)
        FKeyCursor.FocusLost();
}

void TPaintBox::PaintOverlay(QPainter& Painter)
{
    FKeyCursor.Paint(Painter);
}

std::string TPaintBox::AccessibleLiveName() const
{
    if (!Focused())
        return AccessibleName();
    std::string state = OnAccessibleState ? OnAccessibleState() : std::string();
    const QPoint c = KeyCursor();
    if (!state.empty())
        state += ", ";
    return AccessibleName() + ": " + state + "cursor at " + std::to_string(c.x()) + ", " +
           std::to_string(c.y()) + (KeyHolding() ? ", holding" : "");
}

std::vector<TAccessibleItem> TPaintBox::AccessibleItems() const
{
    return OnAccessibleItems ? OnAccessibleItems() : std::vector<TAccessibleItem>();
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
    PublishMouseEvents(List);
    List.push_back(MakeEventProp<TPaintBox, TNotifyEvent>("OnPaint", &TPaintBox::OnPaint));
}

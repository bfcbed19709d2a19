/*
 * Draws a container's bevels and caption and works out the room left for its aligned children.
 * PaintWindow and AlignRect each go inward through the outer bevel, the border and the inner
 * bevel, so a change to the layout of one has to be made in the other. The setters therefore both
 * realign the children and repaint. One BevelWidth serves both bevels.
 */
#include "platform/Panel.h"

#include <QFontMetrics>

namespace {

TBevelCut ReadBevel(const TPropValue& v)
{
    return v.AsEnum<TBevelCut>({{"bvNone", TBevelCut::bvNone},
                                {"bvLowered", TBevelCut::bvLowered},
                                {"bvRaised", TBevelCut::bvRaised}});
}

} // namespace

// Each round draws a ring one pixel thick and moves Rect in by one. It stops early once Rect is
// down to one pixel either way: a 5 by 5 Rect with Width 4 gets two rings and ends as 1 by 1.
void Frame3D(QPainter& Painter, QRect& Rect, TColor TopColor, TColor BottomColor, int Width)
{
    const QColor top = ColorToQColor(TopColor);
    const QColor bottom = ColorToQColor(BottomColor);
    for (int i = 0; i < Width && Rect.width() > 1 && Rect.height() > 1; ++i) {
        // QRect's right and bottom are the last pixels inside it, so a width of 10 from 0 gives r
        // = 9.
        const int l = Rect.left(), t = Rect.top(), r = Rect.right(), b = Rect.bottom();
        Painter.fillRect(QRect(l, t, r - l, 1), top);        // top edge
        Painter.fillRect(QRect(l, t, 1, b - t), top);        // left edge
        Painter.fillRect(QRect(l + 1, b, r - l, 1), bottom); // bottom edge
        Painter.fillRect(QRect(r, t, 1, b - t + 1), bottom); // right edge
        Rect.adjust(1, 1, -1, -1);
    }
}

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

void TPanel::SetBevelOuter(TBevelCut Value)
{
    if (Value != FBevelOuter) {
        FBevelOuter = Value;
        Realign();
        Invalidate();
    }
}

void TPanel::SetBevelInner(TBevelCut Value)
{
    if (Value != FBevelInner) {
        FBevelInner = Value;
        Realign();
        Invalidate();
    }
}

void TPanel::SetBevelWidth(int Value)
{
    // A width below 1 is ignored, not clamped, and the old one stays; a bevel is removed with
    // bvNone instead.
    if (Value != FBevelWidth && Value >= 1) {
        FBevelWidth = Value;
        Realign();
        Invalidate();
    }
}

void TPanel::SetBorderWidth(int Value)
{
    if (Value != FBorderWidth && Value >= 0) {
        FBorderWidth = Value;
        Realign();
        Invalidate();
    }
}

// With a BorderWidth of 3, a BevelWidth of 2 and both bevels shown, the inset is 3 + 2 + 2 = 7 on
// each side. A bevel set to bvNone takes no room.
QRect TPanel::AlignRect() const
{
    int inset = FBorderWidth;
    if (FBevelOuter != TBevelCut::bvNone)
        inset += FBevelWidth;
    if (FBevelInner != TBevelCut::bvNone)
        inset += FBevelWidth;
    return ClientRect().adjusted(inset, inset, -inset, -inset);
}

void TPanel::PaintWindow(QPainter& Painter, const QRect& Rect)
{
    // The base painting goes first, so the bevels and the caption lie on top of it.
    TWinControl::PaintWindow(Painter, Rect);
    QRect r = ClientRect();
    // Captures r by reference: Frame3D shrinks it, so each later step starts where the last one
    // ended and the caption is centred in what remains.
    auto bevel = [&](TBevelCut Cut) {
        if (Cut == TBevelCut::bvNone)
            return;
        // Raised has the light edge at the top and left and the shadow at the bottom and right;
        // lowered swaps them.
        const bool raised = Cut == TBevelCut::bvRaised;
        Frame3D(Painter, r, raised ? clBtnHighlight : clBtnShadow,
                raised ? clBtnShadow : clBtnHighlight, FBevelWidth);
    };
    bevel(FBevelOuter);
    r.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    bevel(FBevelInner);
    if (!Caption().empty()) {
        Painter.setFont(Font()->ToQFont());
        Painter.setPen(ColorToQColor(Font()->Color()));
        Painter.drawText(r, Qt::AlignCenter, QString::fromLatin1(Caption().c_str()));
    }
}

void TPanel::GetPublished(TPropList& List)
{
    TWinControl::GetPublished(List);
    List.push_back(PropAlign());
    List.push_back(MakeProp<TPanel>(
        "BevelInner", [](TPanel& p, const TPropValue& v) { p.SetBevelInner(ReadBevel(v)); }));
    List.push_back(MakeProp<TPanel>(
        "BevelOuter", [](TPanel& p, const TPropValue& v) { p.SetBevelOuter(ReadBevel(v)); }));
    List.push_back(MakeProp<TPanel>(
        "BevelWidth", [](TPanel& p, const TPropValue& v) { p.SetBevelWidth(v.AsInt16()); }));
    List.push_back(MakeProp<TPanel>(
        "BorderWidth", [](TPanel& p, const TPropValue& v) { p.SetBorderWidth(v.AsInt16()); }));
    List.push_back(PropCaption());
    List.push_back(PropColor());
    List.push_back(PropEnabled());
    List.push_back(PropFont());
    List.push_back(PropParentColor());
    List.push_back(PropParentFont());
    List.push_back(PropParentShowHint());
    List.push_back(PropShowHint());
    List.push_back(PropInert("TabOrder"));
    List.push_back(PropVisible());
    PublishMouseEvents(List);
}

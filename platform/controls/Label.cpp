/*
 * Shows a caption as a line of text and, while AutoSize holds, sizes the control to fit it. The
 * setters and change hooks store the new state, then ask for a repaint, a new size or both.
 * AdjustBounds and Paint both take their text from DisplayText, so the width measured is that of
 * the text drawn. No sizing takes place during loading; Loaded makes up for it. The property
 * functions go through the setters, so a property set by name has the same effects as a direct
 * call.
 */
#include "platform/Label.h"

#include <algorithm>

#include "platform/WinControl.h"

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // This size lasts until the first AdjustBounds that gets past its checks, as AutoSize starts
    // out true.
    SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAutoSize(bool Value)
{
    if (Value != FAutoSize) {
        FAutoSize = Value;
        // Turning AutoSize off keeps the present bounds, since AdjustBounds then returns at once.
        AdjustBounds();
    }
}

void TCustomLabel::SetTransparent(bool Value)
{
    if (Value != FTransparent) {
        FTransparent = Value;
        Invalidate();
    }
}

void TCustomLabel::SetAlignment(TAlignment Value)
{
    if (Value != FAlignment) {
        FAlignment = Value;
        Invalidate();
    }
}

void TCustomLabel::SetShowAccelChar(bool Value)
{
    if (Value != FShowAccelChar) {
        FShowAccelChar = Value;
        AdjustBounds();
        Invalidate();
    }
}

void TCustomLabel::TextChanged()
{
    // Needed besides AdjustBounds: a new caption of the same size must still be drawn.
    Invalidate();
    AdjustBounds();
}

void TCustomLabel::FontChanged()
{
    Invalidate();
    AdjustBounds();
}

void TCustomLabel::Loaded()
{
    TGraphicControl::Loaded();
    AdjustBounds();
}

// "&File" gives "File" and "A&&B" gives "A&B". An "&" at the very end has nothing to mark and
// stays, so "Save&" is shown whole.
std::string TCustomLabel::DisplayText() const
{
    if (!FShowAccelChar)
        return Caption();
    std::string s;
    const std::string& c = Caption();
    for (size_t i = 0; i < c.size(); ++i) {
        if (c[i] == '&' && i + 1 < c.size())
            ++i; // "&&" shows one "&"; "&x" shows x
        s += c[i];
    }
    return s;
}

void TCustomLabel::AdjustBounds()
{
    if (!FAutoSize || Loading())
        return;
    TCanvas measure;
    measure.SetFont(*Font());
    const std::string text = DisplayText();
    const int w = measure.TextWidth(text);
    // An empty caption is measured as a space, so the label shrinks to no width but keeps the
    // height of a line.
    const int h = measure.TextHeight(text.empty() ? std::string(" ") : text);
    int left = Left();
    // Keeps the right edge in place: at Left 10 and Width 65, a text 40 wide moves Left to 35, and
    // the edge stays at 75. The other alignments keep Left.
    if (FAlignment == TAlignment::taRightJustify)
        left += Width() - w;
    SetBounds(left, Top(), w, h);
}

void TCustomLabel::Paint()
{
    TCanvas* c = Canvas();
    c->SetFont(*Font());
    if (!FTransparent) {
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(TBrushStyle::bsSolid);
        c->FillRect(ClientRect());
    }
    c->Brush()->SetStyle(TBrushStyle::bsClear);
    const std::string text = DisplayText();
    // With a Width of 65 and a text 40 wide, x is 25 for right and 12 for centre. A text wider
    // than the label gives a negative x and starts left of it.
    int x = 0;
    if (FAlignment == TAlignment::taRightJustify)
        x = Width() - c->TextWidth(text);
    else if (FAlignment == TAlignment::taCenter)
        x = (Width() - c->TextWidth(text)) / 2;
    if (!Enabled()) {
        // Disabled text: engraved, a highlight copy below right of the grey text.
        SetTextColor(c->Handle(), static_cast<COLORREF>(ColorToRGB(clBtnHighlight)));
        c->TextOut(x + 1, 1, text);
        // Drawn second, so the grey lies over the highlight where the two overlap.
        SetTextColor(c->Handle(), static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
        c->TextOut(x, 0, text);
    } else {
        SetTextColor(c->Handle(), static_cast<COLORREF>(ColorToRGB(Font()->Color())));
        c->TextOut(x, 0, text);
    }
}

TPropInfo TCustomLabel::PropAlignment()
{
    return MakeProp<TCustomLabel>("Alignment", [](TCustomLabel& l, const TPropValue& v) {
        l.SetAlignment(v.AsEnum<TAlignment>({{"taLeftJustify", TAlignment::taLeftJustify},
                                             {"taRightJustify", TAlignment::taRightJustify},
                                             {"taCenter", TAlignment::taCenter}}));
    });
}

TPropInfo TCustomLabel::PropAutoSize()
{
    return MakeProp<TCustomLabel>(
        "AutoSize", [](TCustomLabel& l, const TPropValue& v) { l.SetAutoSize(v.AsBool()); });
}

TPropInfo TCustomLabel::PropShowAccelChar()
{
    return MakeProp<TCustomLabel>("ShowAccelChar", [](TCustomLabel& l, const TPropValue& v) {
        l.SetShowAccelChar(v.AsBool());
    });
}

TPropInfo TCustomLabel::PropTransparent()
{
    return MakeProp<TCustomLabel>(
        "Transparent", [](TCustomLabel& l, const TPropValue& v) { l.SetTransparent(v.AsBool()); });
}

void TCustomLabel::PublishLabelProperties(TPropList& List,
                                          std::initializer_list<std::string_view> Without)
{
    TPropList all;
    all.push_back(PropAlign());
    all.push_back(PropAlignment());
    all.push_back(PropAutoSize());
    all.push_back(PropCaption());
    all.push_back(PropColor());
    all.push_back(PropInert("DragCursor"));
    all.push_back(PropInert("DragMode"));
    all.push_back(PropEnabled());
    all.push_back(PropInert("FocusControl"));
    all.push_back(PropFont());
    all.push_back(PropParentColor());
    all.push_back(PropParentFont());
    all.push_back(PropParentShowHint());
    all.push_back(PropInert("PopupMenu"));
    all.push_back(PropShowAccelChar());
    all.push_back(PropShowHint());
    all.push_back(PropTransparent());
    all.push_back(PropVisible());
    all.push_back(PropInert("WordWrap"));
    // Filtering keeps the order above; a name in Without that matches nothing has no effect.
    for (TPropInfo& p : all) {
        if (std::find(Without.begin(), Without.end(), p.Name) == Without.end())
            List.push_back(std::move(p));
    }
}

void TLabel::GetPublished(TPropList& List)
{
    TCustomLabel::GetPublished(List);
    PublishLabelProperties(List);
    PublishMouseEvents(List);
}

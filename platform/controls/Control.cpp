/*
 * Holds what controls have in common: bounds, the link to a parent, font, colour and hint settings
 * that can follow the parent, accessible texts and mouse events. A setter typically compares,
 * stores and then calls a virtual hook such as TextChanged, whose default asks the parent to
 * repaint the control's area. Font and colour are copied down from the parent, while ShowHint is
 * looked up through the parent on reading. The property entries at the end go through the same
 * setters, so a value read from a form description has the same effects as one set in code.
 */
#include "platform/Control.h"

#include <algorithm>
#include <utility>

#include "platform/WinControl.h"

int16_t ClampToInt16(int Value)
{
    // Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
    return static_cast<int16_t>(std::clamp(Value, int(INT16_MIN), int(INT16_MAX)));
}

namespace {

int MulDiv(int Value, int M, int D)
{
    // Rounds half away from zero, as the classic MulDiv does.
    const int64_t p = static_cast<int64_t>(Value) * M;
    // Division truncates toward zero, so a negative product is negated first and rounded like a
    // positive one: -5 * 3 / 2 gives -((15 + 1) / 2) = -8. D must be positive for this rounding to
    // hold.
    const int64_t q = p >= 0 ? (p + D / 2) / D : -((-p + D / 2) / D);
    return static_cast<int>(q);
}

} // namespace

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    // A font change that does not come from ParentFontChanged makes the font the control's own.
    // The flag is cleared before FontChanged runs, so an override already sees the new state.
    FFont.OnChange = [this](TFont*) {
        if (!FFollowingParent)
            FParentFont = false;
        FontChanged();
    };
}

TControl::~TControl()
{
    LeaveParentOnDestruction();
}

void TControl::LeaveParentOnDestruction()
{
    // Marked before the parent is told, so that whatever the removal sets off finds Invalidate and
    // NotifyAccessibleText silenced.
    MarkDestroying();
    // Does nothing when FParent is already null, as when a derived destructor has made this call
    // before the base one repeats it.
    SetParentOnly(nullptr);
}

void TControl::SetParent(TWinControl* Value)
{
    if (Value == FParent)
        return;
    SetParentOnly(Value);
    // A control left without a parent keeps the font and colour it last took over.
    if (FParent) {
        ParentFontChanged();
        ParentColorChanged();
        ParentShowHintChanged();
    }
}

void TControl::SetParentComponent(TComponent* Value)
{
    auto* parent = dynamic_cast<TWinControl*>(Value);
    // A null Value also ends here, so this route can give a control a parent but cannot take it
    // away.
    if (!parent)
        throw EReadError("a control needs a windowed parent");
    SetParent(parent);
}

void TControl::SetParentOnly(TWinControl* Value)
{
    // FParent is null while the old parent removes the control, and is set again before the new
    // parent inserts it, so neither list operation sees a stale link.
    if (TWinControl* old = std::exchange(FParent, nullptr))
        old->RemoveControl(this);
    FParent = Value;
    if (Value)
        Value->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Clamping comes before the comparison, so a request that clamps to the present bounds changes
    // nothing. A width of -5 is stored as 0.
    const int16_t l = ClampToInt16(ALeft);
    const int16_t t = ClampToInt16(ATop);
    const int16_t w = ClampToInt16(std::max(0, AWidth));
    const int16_t h = ClampToInt16(std::max(0, AHeight));
    if (l == FLeft && t == FTop && w == FWidth && h == FHeight)
        return;
    const QRect old = BoundsRect();
    FLeft = l;
    FTop = t;
    FWidth = w;
    FHeight = h;
    // Both hooks run with the new bounds stored and get the old ones as an argument, the control's
    // own before its parent's.
    BoundsChanged(old);
    if (FParent)
        FParent->ControlBoundsChanged(this, old);
}

void TControl::SetClientWidth(int Value)
{
    // Keeps the difference between outer and client width: with a width of 100 and a client width
    // of 96, asking for 200 sets 204. Here in the base class both widths are equal, so Value is
    // used as it is.
    SetWidth(FWidth - ClientWidth() + Value);
}

void TControl::SetClientHeight(int Value)
{
    SetHeight(FHeight - ClientHeight() + Value);
}

void TControl::SetAlign(TAlign Value)
{
    if (Value == FAlign)
        return;
    FAlign = Value;
    if (FParent)
        FParent->Realign();
}

void TControl::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    VisibleChanged();
}

void TControl::VisibleChanged()
{
    if (FParent)
        FParent->InvalidateRect(BoundsRect());
}

void TControl::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    EnabledChanged();
}

void TControl::SetCaption(const std::string& Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    TextChanged();
    // The caption stands in for the accessible name when none is set, so a new caption may change
    // what is read out.
    NotifyAccessibleText();
}

void TControl::SetParentFont(bool Value)
{
    if (Value == FParentFont)
        return;
    FParentFont = Value;
    // Turning the flag on copies the parent's font at once; turning it off keeps the present font
    // as the control's own.
    if (Value)
        ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    if (!FParentFont || !FParent)
        return;
    // Assign can set off FFont.OnChange, which would otherwise clear FParentFont and stop the
    // control following after the first copy. FontChanged still runs.
    FFollowingParent = true;
    FFont.Assign(*FParent->Font());
    FFollowingParent = false;
}

void TControl::SetColor(TColor Value)
{
    // Cleared before the comparison: setting a colour, even the one already shown, stops the
    // control following its parent.
    FParentColor = false;
    if (Value == FColor)
        return;
    FColor = Value;
    ColorChanged();
}

void TControl::SetParentColor(bool Value)
{
    if (Value == FParentColor)
        return;
    FParentColor = Value;
    if (Value)
        ParentColorChanged();
}

void TControl::ParentColorChanged()
{
    if (!FParentColor || !FParent || FParent->Color() == FColor)
        return;
    // Written directly, because SetColor would clear FParentColor.
    FColor = FParent->Color();
    ColorChanged();
}

void TControl::SetHint(const std::string& Value)
{
    if (Value == FHint)
        return;
    FHint = Value;
    HintChanged();
    // The hint is the last fallback for both the accessible name and the description.
    NotifyAccessibleText();
}

std::string TControl::AccessibleName() const
{
    std::string own = !FAccessibleName.empty() ? FAccessibleName
                      : !FCaption.empty()      ? FCaption
                                               : FHint;
    if (FAccessibleCaption.empty() || !FParent)
        return own;
    // Because a name is kept and not a pointer, a caption control that has since left the parent
    // is just not found, and own is returned alone. Skipping this control keeps it from calling
    // itself without end.
    for (const TControl* c : FParent->Controls()) {
        if (c != this && c->Name() == FAccessibleCaption)
            return own.empty() ? c->AccessibleName() : c->AccessibleName() + " " + own;
    }
    return own;
}

void TControl::SetAccessibleName(const std::string& Value)
{
    // An empty Value brings back the fallback to caption, then hint.
    FAccessibleName = Value;
    NotifyAccessibleText();
}

std::string TControl::AccessibleDescription() const
{
    return !FAccessibleDescription.empty() ? FAccessibleDescription : FHint;
}

void TControl::SetAccessibleDescription(const std::string& Value)
{
    FAccessibleDescription = Value;
    NotifyAccessibleText();
}

void TControl::SetAccessibleCaption(const TControl* Caption)
{
    // The name is copied now, so Caption needs its name beforehand, and a later renaming is not
    // followed. Null removes the caption.
    FAccessibleCaption = Caption ? Caption->Name() : std::string();
    NotifyAccessibleText();
}

void TControl::NotifyAccessibleText()
{
    if (!Destroying())
        AccessibleTextChanged();
}

void TControl::SetShowHint(bool Value)
{
    FParentShowHint = false;
    if (Value == FShowHint)
        return;
    FShowHint = Value;
    HintChanged();
}

void TControl::SetParentShowHint(bool Value)
{
    if (Value == FParentShowHint)
        return;
    FParentShowHint = Value;
    // Called for both values of the flag, since nothing is copied: switching either way can change
    // what ShowHint returns.
    ParentShowHintChanged();
}

void TControl::ParentShowHintChanged()
{
    HintChanged();
}

bool TControl::ShowHint() const
{
    // Climbs until it meets an ancestor that does not follow its parent or has none; that one's
    // own FShowHint decides.
    if (FParentShowHint && FParent)
        return FParent->ShowHint();
    return FShowHint;
}

bool TControl::HintShown() const
{
    return ShowHint() && !FHint.empty();
}

void TControl::Invalidate()
{
    if (FParent && !Destroying())
        FParent->InvalidateRect(BoundsRect());
}

void TControl::Update()
{
    if (FParent)
        FParent->Update();
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // OnMouseDown fires from here, so an override that wants the event must call this method; the
    // same holds for the other mouse methods.
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, ClampToInt16(X), ClampToInt16(Y));
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, ClampToInt16(X), ClampToInt16(Y));
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, ClampToInt16(X), ClampToInt16(Y));
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::ScaleBy(int M, int D)
{
    if (M == D)
        return;
    // Each value is rounded by itself: at 3 / 2 a left of 3 and a width of 3 both become 5, from
    // 4.5.
    SetBounds(MulDiv(FLeft, M, D), MulDiv(FTop, M, D), MulDiv(FWidth, M, D), MulDiv(FHeight, M, D));
    // A font that follows the parent gets its new size through ParentFontChanged. Setting the
    // height here would count as the control's own change and end the following.
    if (!FParentFont)
        FFont.SetHeight(MulDiv(FFont.Height(), M, D));
}

// ---- published properties -------------------------------------------------------------

void TControl::GetPublished(TPropList& List)
{
    // The inherited properties come first in the list, then those added here.
    TComponent::GetPublished(List);
    List.push_back(MakeProp<TControl>(
        "Left", [](TControl& c, const TPropValue& v) { c.SetLeft(v.AsInt16()); }));
    List.push_back(
        MakeProp<TControl>("Top", [](TControl& c, const TPropValue& v) { c.SetTop(v.AsInt16()); }));
    List.push_back(MakeProp<TControl>(
        "Width", [](TControl& c, const TPropValue& v) { c.SetWidth(v.AsInt16()); }));
    List.push_back(MakeProp<TControl>(
        "Height", [](TControl& c, const TPropValue& v) { c.SetHeight(v.AsInt16()); }));
    List.push_back(MakeProp<TControl>(
        "Cursor", [](TControl& c, const TPropValue& v) { c.SetCursor(v.AsInt16()); }));
    List.push_back(MakeProp<TControl>(
        "Hint", [](TControl& c, const TPropValue& v) { c.SetHint(v.AsString()); }));
}

void TControl::GetRecorded(TPropList& List)
{
    // A virtual call, so the list starts with what the most derived class publishes.
    GetPublished(List);
    List.push_back(MakeProp<TControl>("AccessibleName", [](TControl& c, const TPropValue& v) {
        c.SetAccessibleName(v.AsString());
    }));
    List.push_back(
        MakeProp<TControl>("AccessibleDescription", [](TControl& c, const TPropValue& v) {
            c.SetAccessibleDescription(v.AsString());
        }));
    // A sibling recorded before the control, so that a misspelled name fails at its line.
    List.push_back(MakeProp<TControl>("AccessibleCaption", [](TControl& c, const TPropValue& v) {
        const std::string& name = v.AsIdent();
        const TControl* caption = nullptr;
        // The parent has to be set before this property is read; without one no sibling can be
        // found and the error below is thrown.
        if (c.Parent()) {
            for (const TControl* sibling : c.Parent()->Controls())
                if (sibling != &c && sibling->Name() == name)
                    caption = sibling;
        }
        if (!caption)
            throw EReadError("no control '" + name + "' beside it");
        c.SetAccessibleCaption(caption);
    }));
}

TPropInfo TControl::PropAlign()
{
    return MakeProp<TControl>("Align", [](TControl& c, const TPropValue& v) {
        c.SetAlign(v.AsEnum<TAlign>({{"alNone", TAlign::alNone},
                                     {"alTop", TAlign::alTop},
                                     {"alBottom", TAlign::alBottom},
                                     {"alLeft", TAlign::alLeft},
                                     {"alRight", TAlign::alRight},
                                     {"alClient", TAlign::alClient}}));
    });
}

TPropInfo TControl::PropCaption()
{
    return MakeProp<TControl>("Caption",
                              [](TControl& c, const TPropValue& v) { c.SetCaption(v.AsString()); });
}

TPropInfo TControl::PropColor()
{
    return MakeProp<TControl>("Color",
                              [](TControl& c, const TPropValue& v) { c.SetColor(ReadColor(v)); });
}

TPropInfo TControl::PropEnabled()
{
    return MakeProp<TControl>("Enabled",
                              [](TControl& c, const TPropValue& v) { c.SetEnabled(v.AsBool()); });
}

TPropInfo TControl::PropFont()
{
    // Hands out the control's own font object instead of a value, so changes made through it reach
    // FFont.OnChange and end ParentFont.
    return MakeObjectProp<TControl>("Font", [](TControl& c) { return c.Font(); });
}

TPropInfo TControl::PropParentColor()
{
    // Order matters when a description has both: ParentColor set to true after Color replaces that
    // colour with the parent's, while Color read last switches ParentColor off.
    return MakeProp<TControl>(
        "ParentColor", [](TControl& c, const TPropValue& v) { c.SetParentColor(v.AsBool()); });
}

TPropInfo TControl::PropParentFont()
{
    return MakeProp<TControl>(
        "ParentFont", [](TControl& c, const TPropValue& v) { c.SetParentFont(v.AsBool()); });
}

TPropInfo TControl::PropParentShowHint()
{
    return MakeProp<TControl>("ParentShowHint", [](TControl& c, const TPropValue& v) {
        c.SetParentShowHint(v.AsBool());
    });
}

TPropInfo TControl::PropShowHint()
{
    return MakeProp<TControl>("ShowHint",
                              [](TControl& c, const TPropValue& v) { c.SetShowHint(v.AsBool()); });
}

TPropInfo TControl::PropVisible()
{
    return MakeProp<TControl>("Visible",
                              [](TControl& c, const TPropValue& v) { c.SetVisible(v.AsBool()); });
}

TPropInfo TControl::PropOnClick()
{
    return MakeEventProp<TControl, TNotifyEvent>("OnClick", &TControl::OnClick);
}

TPropInfo TControl::PropOnDblClick()
{
    return MakeEventProp<TControl, TNotifyEvent>("OnDblClick", &TControl::OnDblClick);
}

TPropInfo TControl::PropOnMouseDown()
{
    return MakeEventProp<TControl, TMouseEvent>("OnMouseDown", &TControl::OnMouseDown);
}

TPropInfo TControl::PropOnMouseMove()
{
    return MakeEventProp<TControl, TMouseMoveEvent>("OnMouseMove", &TControl::OnMouseMove);
}

TPropInfo TControl::PropOnMouseUp()
{
    return MakeEventProp<TControl, TMouseEvent>("OnMouseUp", &TControl::OnMouseUp);
}

void TControl::PublishMouseEvents(TPropList& List)
{
    List.push_back(PropOnClick());
    List.push_back(PropOnDblClick());
    List.push_back(PropOnMouseDown());
    List.push_back(PropOnMouseMove());
    List.push_back(PropOnMouseUp());
}

void TControl::PublishMouseAndDragEvents(TPropList& List)
{
    List.push_back(PropOnClick());
    List.push_back(PropOnDblClick());
    List.push_back(PropInert("OnDragDrop"));
    List.push_back(PropInert("OnDragOver"));
    List.push_back(PropInert("OnEndDrag"));
    List.push_back(PropOnMouseDown());
    List.push_back(PropOnMouseMove());
    List.push_back(PropOnMouseUp());
}

TPropInfo TControl::PropInert(const char* Name)
{
    // The empty setter ignores the value, whatever its type, and stores nothing in the control.
    return MakeProp<TControl>(Name, [](TControl&, const TPropValue&) {});
}

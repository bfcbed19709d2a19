#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QRect>

#include "platform/Colors.h"
#include "platform/Component.h"
#include "platform/Font.h"

class TGraphicControl;
class TWinControl;

enum class TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Keys and buttons held during a mouse event.
struct TShiftState
{
    enum : uint8_t {
        ssShift = 1,
        ssAlt = 2,
        ssCtrl = 4,
        ssLeft = 8,
        ssRight = 16,
        ssMiddle = 32,
        ssDouble = 64
    };
    uint8_t Bits = 0;
    constexpr bool Has(uint8_t Flag) const { return (Bits & Flag) != 0; }
    friend constexpr bool operator==(TShiftState, TShiftState) = default;
};

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                       int16_t X, int16_t Y)>;
using TMouseMoveEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int16_t X, int16_t Y)>;
using TCursor = int16_t;

// A visual element with bounds in its parent's client area. Left, Top, Width and
// Height are 16-bit pixel values; writing one calls SetBounds with the other three.
class TControl : public TComponent
{
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    // Leaves the old parent's list and joins the new one's, then takes over the new
    // parent's font, colour and hint setting where the control follows them.
    virtual void SetParent(TWinControl* Value);
    void SetParentComponent(TComponent* Value) override;

    // The control as one its parent paints (a graphic control), or nullptr for a control
    // with a window of its own.
    virtual TGraphicControl* AsGraphic() { return nullptr; }
    virtual const TGraphicControl* AsGraphic() const { return nullptr; }

    int16_t Left() const { return FLeft; }
    int16_t Top() const { return FTop; }
    int16_t Width() const { return FWidth; }
    int16_t Height() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    // Stores the new bounds when any differs and repaints both the area left and the
    // area now covered.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    QRect BoundsRect() const { return QRect(FLeft, FTop, FWidth, FHeight); }

    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }
    QRect ClientRect() const { return QRect(0, 0, ClientWidth(), ClientHeight()); }
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);

    const std::string& Caption() const { return FCaption; }
    // Stores the text only when it differs, and then tells the control.
    void SetCaption(const std::string& Value);

    TFont* Font() { return &FFont; }
    const TFont* Font() const { return &FFont; }
    void SetFont(const TFont& Value) { FFont.Assign(Value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);

    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value);
    // The value in force: the parent's while ParentShowHint holds.
    bool ShowHint() const;
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    // Whether pausing over the control shows its hint: ShowHint, or the parent's when
    // ParentShowHint holds.
    bool HintShown() const;

    // What a screen reader says of the control. The name is the one set, else the text
    // the control shows, else its hint; with a caption control set, that control's text
    // comes first ("Number of control points: 4"). The description is the one set, else
    // the hint. A form description records them as AccessibleName, AccessibleDescription
    // and AccessibleCaption (the name of a sibling recorded before the control).
    std::string AccessibleName() const;
    void SetAccessibleName(const std::string& Value);
    std::string AccessibleDescription() const;
    void SetAccessibleDescription(const std::string& Value);
    // Caption: a sibling control, found again by its name whenever the name is read.
    void SetAccessibleCaption(const TControl* Caption);

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value) { FCursor = Value; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // Asks for a repaint from the event loop.
    virtual void Invalidate();
    // Performs pending repaints now.
    virtual void Update();
    // Invalidate and Update: the control is repainted at once.
    void Repaint();
    void Refresh() { Repaint(); }

    // Mouse input, as the parent routes it: positions relative to the control.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Click();
    virtual void DblClick();

    // Scales bounds and an own font by M / D (screen resolution over design resolution).
    virtual void ScaleBy(int M, int D);

    void GetPublished(TPropList& List) override;
    // The published properties, then the texts for assistive technology.
    void GetRecorded(TPropList& List) override;

    // Published properties that classes choose to publish.
    static TPropInfo PropAlign();
    static TPropInfo PropCaption();
    static TPropInfo PropColor();
    static TPropInfo PropEnabled();
    static TPropInfo PropFont();
    static TPropInfo PropParentColor();
    static TPropInfo PropParentFont();
    static TPropInfo PropParentShowHint();
    static TPropInfo PropShowHint();
    static TPropInfo PropVisible();
    static TPropInfo PropOnClick();
    static TPropInfo PropOnDblClick();
    static TPropInfo PropOnMouseDown();
    static TPropInfo PropOnMouseMove();
    static TPropInfo PropOnMouseUp();
    // A property the class accepts and keeps without acting on it.
    static TPropInfo PropInert(const char* Name);
    // The mouse events, in the order controls publish them: OnClick, OnDblClick,
    // OnMouseDown, OnMouseMove, OnMouseUp; the second also has the drag events (accepted,
    // inert) after OnDblClick, for the classes that publish them.
    static void PublishMouseEvents(TPropList& List);
    static void PublishMouseAndDragEvents(TPropList& List);

    // What a parent tells its children: its font, colour or hint setting changed, and
    // the control takes it over where it follows its parent.
    void ParentFontChanged();
    void ParentColorChanged();
    void ParentShowHintChanged();

protected:
    virtual void TextChanged() { Invalidate(); }
    virtual void FontChanged() { Invalidate(); }
    virtual void ColorChanged() { Invalidate(); }
    virtual void EnabledChanged() { Invalidate(); }
    virtual void VisibleChanged();
    virtual void HintChanged() {}
    virtual void BoundsChanged(const QRect& /*Old*/) {}
    // The accessible name or description may have changed: a control with a widget
    // hands them to it, a graphic control tells assistive technology.
    virtual void AccessibleTextChanged() {}

    // Marks the control destroyed and takes it off its parent's list. A graphic control
    // calls it from its own destructor, while its parent still sees it as one and
    // repaints the area it covered; every other control leaves in this class's.
    void LeaveParentOnDestruction();

private:
    TWinControl* FParent = nullptr;
    int16_t FLeft = 0;
    int16_t FTop = 0;
    int16_t FWidth = 0;
    int16_t FHeight = 0;
    TAlign FAlign = TAlign::alNone;
    bool FVisible = true;
    bool FEnabled = true;
    std::string FCaption;
    TFont FFont;
    bool FParentFont = true;
    bool FFollowingParent = false;
    TColor FColor = clWindow;
    bool FParentColor = true;
    std::string FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = 0;
    std::string FAccessibleName;
    std::string FAccessibleDescription;
    std::string FAccessibleCaption; // the sibling's name

    // Sets FParent and keeps both parents' lists in step with it.
    void SetParentOnly(TWinControl* Value);
    void NotifyAccessibleText();
};

// Converts a mouse coordinate into the 16-bit range events carry.
int16_t ClampToInt16(int Value);

/*
 * Keeps a scroll bar's range, position and steps in the control's own fields and mirrors them into
 * a Qt widget. Changes from the program or the keyboard go through the setters, and Sync copies
 * the fields to the widget. Thumb, trough and arrow button moves come the other way, as the
 * widget's valueChanged signal into Moved. FSyncing keeps the first path from setting off the
 * second. On both paths the position is stored before OnChange runs, so a handler reads the new
 * value.
 */
#include "platform/ScrollBar.h"

#include <algorithm>
#include <memory>

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include "platform/Faces.h"

namespace {

// The classic scroll bar is a tab stop: the arrow keys move it by SmallChange (left and
// up toward Min), Page Up and Page Down by LargeChange, Home and End to Min and Max.
class TScrollBarWidget : public QScrollBar
{
public:
    // Runs while TScrollBar's base class is being constructed, before the bar's own fields are set
    // up, so it may keep the pointer but not read from the bar.
    explicit TScrollBarWidget(TScrollBar* Bar) : QScrollBar(Qt::Horizontal), FBar(Bar)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // Works from the control's fields, and the arrow keys act alike in both orientations. The
    // target may lie outside the range, as SetPosition clamps it: from 98 with a LargeChange of 5
    // and a Max of 100, Page Down asks for 103 and gets 100.
    void keyPressEvent(QKeyEvent* Event) override
    {
        const int at = FBar->Position();
        int to = 0;
        switch (Event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            to = at - FBar->SmallChange();
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            to = at + FBar->SmallChange();
            break;
        case Qt::Key_PageUp:
            to = at - FBar->LargeChange();
            break;
        case Qt::Key_PageDown:
            to = at + FBar->LargeChange();
            break;
        case Qt::Key_Home:
            to = FBar->Min();
            break;
        case Qt::Key_End:
            to = FBar->Max();
            break;
        default:
            QScrollBar::keyPressEvent(Event);
            return;
        }
        Event->accept();
        FBar->SetPosition(to);
    }

    // Drawn from the program's colours at the places the style gives its parts, where the
    // style takes the mouse: a trough, an arrow button at each end, the thumb raised over the
    // trough, and while the bar has the focus a dotted frame along the trough.
    void paintEvent(QPaintEvent*) override
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const auto part = [&](QStyle::SubControl Part) {
            return style()->subControlRect(QStyle::CC_ScrollBar, &option, Part, this);
        };
        // An arrow looks pressed when the bar is sunken and that arrow is the active part, so
        // holding one leaves the other raised.
        const auto down = [&](QStyle::SubControl Part) {
            return (option.state & QStyle::State_Sunken) && (option.activeSubControls & Part);
        };
        const bool horizontal = orientation() == Qt::Horizontal;
        QPainter painter(this);
        Faces::DrawTrough(painter, rect());
        Faces::DrawArrowButton(painter, part(QStyle::SC_ScrollBarSubLine),
                               horizontal ? Qt::LeftArrow : Qt::UpArrow,
                               down(QStyle::SC_ScrollBarSubLine), isEnabled());
        Faces::DrawArrowButton(painter, part(QStyle::SC_ScrollBarAddLine),
                               horizontal ? Qt::RightArrow : Qt::DownArrow,
                               down(QStyle::SC_ScrollBarAddLine), isEnabled());
        // Without a range to move in, or while disabled, the bar shows no thumb.
        if (isEnabled() && maximum() > minimum())
            Faces::DrawButton(painter, part(QStyle::SC_ScrollBarSlider), false, false);
        if (hasFocus())
            Faces::DrawFocusFrame(painter, part(QStyle::SC_ScrollBarGroove).adjusted(1, 1, -1, -1));
    }

private:
    TScrollBar* FBar;
};

} // namespace

TScrollBar::TScrollBar(TComponent* AOwner)
    : TWinControl(AOwner, std::make_unique<TScrollBarWidget>(this))
{
    QScrollBar* bar = Bar();
    // The widget is the connection's context object, so the connection ends with the widget.
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [this](int v) { Moved(v); });
    SetBounds(0, 0, 121, 16);
    Sync();
}

QScrollBar* TScrollBar::Bar() const
{
    return static_cast<QScrollBar*>(Widget()); // the one the constructor made
}

// setRange and setValue can emit valueChanged, and setRange may first clamp the widget's old
// value. FSyncing makes Moved ignore these signals, which would otherwise overwrite FPosition and
// fire OnChange.
void TScrollBar::Sync()
{
    QScrollBar* bar = Bar();
    FSyncing = true;
    bar->setOrientation(FKind == TScrollBarKind::sbHorizontal ? Qt::Horizontal : Qt::Vertical);
    // The range goes in before the value, since Qt would clamp a new value to the old range.
    bar->setRange(FMin, FMax);
    bar->setSingleStep(FSmallChange);
    bar->setPageStep(FLargeChange);
    bar->setValue(FPosition);
    FSyncing = false;
}

// Needs no Sync, as the widget already shows Value, and no clamp, as the widget holds its value
// within the range Sync gave it.
void TScrollBar::Moved(int Value)
{
    if (FSyncing || Value == FPosition)
        return;
    FPosition = Value;
    if (OnChange)
        OnChange(this);
}

void TScrollBar::SetKind(TScrollBarKind Value)
{
    if (Value != FKind) {
        FKind = Value;
        Sync();
    }
}

void TScrollBar::SetMin(int Value)
{
    FMin = Value;
    // Max gives way to a larger Min, which also keeps the bounds in the order std::clamp requires.
    // With Max at 100, a Min of 150 makes Min, Max and Position all 150.
    FMax = std::max(FMax, FMin);
    SetPosition(std::clamp(FPosition, FMin, FMax));
    Sync();
}

void TScrollBar::SetMax(int Value)
{
    FMax = Value;
    FMin = std::min(FMin, FMax);
    SetPosition(std::clamp(FPosition, FMin, FMax));
    // SetPosition returns early when the position still fits, so the new range needs its own Sync.
    // Lowering Max from 100 to 50 moves a Position of 80 to 50 and fires OnChange; a Position of
    // 20 stays, without an event.
    Sync();
}

void TScrollBar::SetPosition(int Value)
{
    // Clamping comes before the comparison, so asking for 120 while already at a Max of 100 fires
    // no OnChange.
    Value = std::clamp(Value, FMin, FMax);
    if (Value == FPosition)
        return;
    FPosition = Value;
    Sync();
    if (OnChange)
        OnChange(this);
}

void TScrollBar::SetSmallChange(int Value)
{
    FSmallChange = Value;
    Sync();
}

void TScrollBar::SetLargeChange(int Value)
{
    FLargeChange = Value;
    Sync();
}

void TScrollBar::GetPublished(TPropList& List)
{
    TWinControl::GetPublished(List);
    List.push_back(PropInert("Ctl3D"));
    List.push_back(PropInert("DragCursor"));
    List.push_back(PropInert("DragMode"));
    List.push_back(PropEnabled());
    List.push_back(MakeProp<TScrollBar>("Kind", [](TScrollBar& s, const TPropValue& v) {
        s.SetKind(v.AsEnum<TScrollBarKind>({{"sbHorizontal", TScrollBarKind::sbHorizontal},
                                            {"sbVertical", TScrollBarKind::sbVertical}}));
    }));
    List.push_back(MakeProp<TScrollBar>(
        "LargeChange", [](TScrollBar& s, const TPropValue& v) { s.SetLargeChange(v.AsInt16()); }));
    List.push_back(MakeProp<TScrollBar>(
        "Max", [](TScrollBar& s, const TPropValue& v) { s.SetMax(v.AsInt16()); }));
    List.push_back(MakeProp<TScrollBar>(
        "Min", [](TScrollBar& s, const TPropValue& v) { s.SetMin(v.AsInt16()); }));
    List.push_back(PropParentShowHint());
    // The position is clamped to the range in force when it is set: 150 becomes 100 while Max is
    // still 100, so a larger Max has to be set first.
    List.push_back(MakeProp<TScrollBar>(
        "Position", [](TScrollBar& s, const TPropValue& v) { s.SetPosition(v.AsInt16()); }));
    List.push_back(PropShowHint());
    List.push_back(MakeProp<TScrollBar>(
        "SmallChange", [](TScrollBar& s, const TPropValue& v) { s.SetSmallChange(v.AsInt16()); }));
    List.push_back(PropInert("TabOrder"));
    List.push_back(PropInert("TabStop"));
    List.push_back(PropVisible());
    List.push_back(MakeEventProp<TScrollBar, TNotifyEvent>("OnChange", &TScrollBar::OnChange));
}

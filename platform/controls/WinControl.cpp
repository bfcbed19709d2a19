/*
 * Runs a control that has a Qt widget: its child list, the alignment of the children and, where it
 * owns a surface, the input and painting of graphic children. Mouse input enters through
 * RouteMouse, is matched to a child and handed on in that child's coordinates. Changes of bounds
 * or look mark rectangles on the surface, which calls back RenderSurface to paint the background
 * and then the children in list order. FControls is that order, last on top. FCapture and FPressed
 * point at a child or the control itself, so RemoveControl clears them when the child leaves.
 */
#include "platform/WinControl.h"

#include <algorithm>
#include <cmath>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>

#include "platform/DevicePixels.h"
#include "platform/GraphicControl.h"
#include "platform/SurfaceWidget.h"

namespace {

// On a release Qt's buttons() no longer holds the button that went up, so button() is added:
// letting go of the left button with the right one held gives ssLeft and ssRight.
TShiftState ShiftOf(const QMouseEvent& E)
{
    TShiftState s;
    const Qt::KeyboardModifiers m = E.modifiers();
    if (m & Qt::ShiftModifier)
        s.Bits |= TShiftState::ssShift;
    if (m & Qt::AltModifier)
        s.Bits |= TShiftState::ssAlt;
    if (m & Qt::ControlModifier)
        s.Bits |= TShiftState::ssCtrl;
    const Qt::MouseButtons b = E.buttons() | E.button();
    if (b & Qt::LeftButton)
        s.Bits |= TShiftState::ssLeft;
    if (b & Qt::RightButton)
        s.Bits |= TShiftState::ssRight;
    if (b & Qt::MiddleButton)
        s.Bits |= TShiftState::ssMiddle;
    return s;
}

// Returns false and leaves Button untouched for a button the controls do not know; RouteMouse then
// drops the event.
bool ButtonOf(Qt::MouseButton B, TMouseButton& Button)
{
    switch (B) {
    case Qt::LeftButton:
        Button = TMouseButton::mbLeft;
        return true;
    case Qt::RightButton:
        Button = TMouseButton::mbRight;
        return true;
    case Qt::MiddleButton:
        Button = TMouseButton::mbMiddle;
        return true;
    default:
        return false;
    }
}

// Rounds down, not towards zero: -0.5 becomes -1 and stays outside, where a plain cast would give
// 0 and hit the first pixel.
QPoint PosOf(const QMouseEvent& E)
{
    const QPointF p = E.position();
    return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

} // namespace

// ---- TWinControl --------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner, std::unique_ptr<QWidget> Widget)
    : TControl(AOwner), FWidget(std::move(Widget))
{}

// FWidget is declared before FSurface and so is made first; the surface's constructor is given
// that widget, so the order of the two members matters.
TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner), FWidget(std::make_unique<TSurfaceWidget>(*this)),
      FSurface(std::make_unique<TSurface>(static_cast<TSurface::TOwner&>(*this), *FWidget))
{}

TWinControl::~TWinControl()
{
    // Set before anything is torn down, so that RemoveControl, Realign and the input routes do no
    // work for a control that is going while its children are deleted.
    MarkDestroying();
    // Nothing is rendered or shown any more.
    FSurface.reset();
    // Children go first, whoever owns them: they leave this list and their owner's, and
    // their widgets leave this control's widget.
    while (!FControls.empty())
        delete FControls.back();
    FWidget.reset();
}

void TWinControl::RouteMouse(TMouseAction Action, const QMouseEvent& Event)
{
    if (Destroying())
        return;
    TMouseButton button = TMouseButton::mbLeft;
    if (Action != TMouseAction::Move && !ButtonOf(Event.button(), button))
        return;
    const QPoint pos = PosOf(Event);
    TControl* target = FCapture;
    if (!target)
        target = ControlAtPos(pos);
    if (!target)
        target = this;
    // Bounds are in this control's coordinates: for a child whose left edge is at 10, a pointer at
    // x 25 arrives as 15.
    const QPoint local = target == this ? pos : pos - target->BoundsRect().topLeft();
    TShiftState shift = ShiftOf(Event);
    const bool left = button == TMouseButton::mbLeft;
    switch (Action) {
    case TMouseAction::Move:
        target->MouseMove(shift, local.x(), local.y());
        break;
    case TMouseAction::Press:
    case TMouseAction::DoublePress:
        FCapture = target; // until every button is up again
        // Only the left button makes clicks. A double press sets this too, so its release can run
        // Click again after DblClick.
        if (left)
            FPressed = target;
        if (Action == TMouseAction::DoublePress) {
            shift.Bits |= TShiftState::ssDouble;
            if (left)
                target->DblClick();
        }
        target->MouseDown(button, shift, local.x(), local.y());
        break;
    case TMouseAction::Release: {
        // On a release buttons() tells what is still held, so with two buttons down the first
        // release keeps the capture.
        if (Event.buttons() == Qt::NoButton)
            FCapture = nullptr;
        const bool clicked = left && FPressed == target;
        if (left)
            FPressed = nullptr;
        target->MouseUp(button, shift, local.x(), local.y());
        // The capture brings the release here even when the pointer has left the target; it is a
        // click only if it ends inside.
        if (clicked && target->ClientRect().contains(local))
            target->Click();
        break;
    }
    }
    Accessibility::InputHandled();
}

// A disabled or hidden child is passed over by ControlAtPos, so the hint of what lies below it, or
// of this control, shows in its place.
bool TWinControl::ShowHintAt(const QHelpEvent& Event)
{
    TControl* target = ControlAtPos(Event.pos());
    if (!target)
        target = this;
    if (!target->HintShown()) {
        QToolTip::hideText();
        return false;
    }
    // Qt hides the tip once the pointer leaves this area, given in the widget's coordinates, so
    // one child's hint does not linger over the next.
    const QRect area = target == this ? ClientRect() : target->BoundsRect();
    QToolTip::showText(Event.globalPos(), QString::fromLatin1(target->Hint().c_str()),
                       FWidget.get(), area);
    return true;
}

// Looked up on each call and not stored: when the focus child is hidden or disabled, the next tab
// stop in list order gets the keys.
TGraphicControl* TWinControl::FocusChild() const
{
    for (TControl* c : FControls) {
        TGraphicControl* g = c->AsGraphic();
        if (g && g->TabStop() && g->Visible() && g->Enabled())
            return g;
    }
    return nullptr;
}

// A widget of its own Qt kind has no surface here and keeps its own focus policy.
void TWinControl::TabStopsChanged()
{
    // Only the Tab key gives the focus: a click leaves it where it is.
    if (FSurface)
        FWidget->setFocusPolicy(FocusChild() ? Qt::TabFocus : Qt::NoFocus);
}

bool TWinControl::RouteKey(const QKeyEvent& Event)
{
    TGraphicControl* target = FocusChild();
    if (!target || Destroying())
        return false;
    TShiftState shift;
    const Qt::KeyboardModifiers m = Event.modifiers();
    if (m & Qt::ShiftModifier)
        shift.Bits |= TShiftState::ssShift;
    if (m & Qt::AltModifier)
        shift.Bits |= TShiftState::ssAlt;
    if (m & Qt::ControlModifier)
        shift.Bits |= TShiftState::ssCtrl;
    if (!target->KeyDown(Event.key(), shift))
        return false;
    Accessibility::InputHandled();
    return true;
}

void TWinControl::RouteFocus(bool Focused)
{
    if (TGraphicControl* target = FocusChild(); target && !Destroying()) {
        // Only marks the area. PaintSurface asks the widget whether it has the focus when the
        // painting comes, and draws or leaves out the overlay accordingly.
        UpdateOverlay(target->BoundsRect());
        target->FocusChanged(Focused);
        Accessibility::FocusChanged(*target, Focused);
    }
}

void TWinControl::UpdateOverlay(const QRect& Rect)
{
    if (FSurface && !Destroying())
        FWidget->update(Rect.intersected(ClientRect()));
}

void TWinControl::SetParent(TWinControl* Value)
{
    TControl::SetParent(Value);
    FWidget->setParent(Value ? Value->Widget() : nullptr);
    UpdateWidgetGeometry();
    // Qt hides a widget that is given a new parent, so it has to be shown again. Without a parent
    // it is left hidden.
    if (Value)
        FWidget->setVisible(Visible());
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    const QSize before(Width(), Height());
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    UpdateWidgetGeometry();
    // Compares the size as the base class left it, not as it was passed. A mere move needs neither
    // a resized surface nor a new arrangement.
    if (QSize(Width(), Height()) != before) {
        if (FSurface)
            FSurface->Resized();
        Realign();
    }
}

void TWinControl::UpdateWidgetGeometry()
{
    FWidget->setGeometry(Left(), Top(), Width(), Height());
}

void TWinControl::InsertControl(TControl* Control)
{
    // A second call for the same child does nothing, so no child is listed, painted or aligned
    // twice.
    if (Control->Parent() != this ||
        std::find(FControls.begin(), FControls.end(), Control) != FControls.end())
        return;
    FControls.push_back(Control);
    if (Control->AsGraphic())
        InvalidateRect(Control->BoundsRect());
    if (Control->Align() != TAlign::alNone)
        Realign();
}

void TWinControl::RemoveControl(TControl* Control)
{
    auto it = std::find(FControls.begin(), FControls.end(), Control);
    if (it == FControls.end() || Control->Parent() == this)
        return;
    FControls.erase(it);
    // Otherwise the next mouse event would go to a control that is no longer a child and may be
    // deleted.
    if (FCapture == Control)
        FCapture = nullptr;
    if (FPressed == Control)
        FPressed = nullptr;
    if (TGraphicControl* g = Control->AsGraphic(); g && FSurface)
        FSurface->PartLeft(*g);
    // A graphic control leaving uncovers what lies below it.
    if (!Destroying() && Control->AsGraphic())
        InvalidateRect(Control->BoundsRect());
}

void TWinControl::ControlBoundsChanged(TControl* Control, const QRect& Old)
{
    if (TGraphicControl* g = Control->AsGraphic(); g && FSurface)
        FSurface->PartMoved(*g);
    if (Control->AsGraphic() && Control->Visible()) {
        // A step along one axis covers a rectangle, marked at once: the moving
        // components step one axis at a time, a hundred times a second.
        const QRect now = Control->BoundsRect();
        const QRect both = Old | now;
        // A 20 by 20 child moved 5 to the right gives a union 25 wide, within 20 + 20, so one
        // rectangle is marked. Moved 30, the union is 50 wide and the two places are marked apart,
        // sparing the gap.
        const bool oneRect = (Old.left() == now.left() && Old.right() == now.right() &&
                              both.height() <= Old.height() + now.height()) ||
                             (Old.top() == now.top() && Old.bottom() == now.bottom() &&
                              both.width() <= Old.width() + now.width());
        if (oneRect && !Old.isEmpty() && !now.isEmpty()) {
            InvalidateRect(both);
        } else {
            InvalidateRect(Old);
            InvalidateRect(now);
        }
    }
    if (Control->Align() != TAlign::alNone)
        Realign();
}

// Each placed child takes its strip off r, and the client child gets the rest. In 200 by 100, a
// top child 20 high, a bottom one 10 high and a left one 50 wide leave 150 by 70 at (50, 20).
// Hidden children take no room.
void TWinControl::Realign()
{
    // Placing an aligned child can come back here through ControlBoundsChanged; FAligning stops
    // that recursion. While loading nothing is arranged, and Loaded does it once at the end.
    if (FAligning || Loading() || Destroying())
        return;
    FAligning = true;
    QRect r = AlignRect();
    auto place = [&](TAlign Which) {
        for (TControl* c : FControls) {
            if (c->Align() != Which || !c->Visible())
                continue;
            switch (Which) {
            case TAlign::alTop:
                c->SetBounds(r.left(), r.top(), r.width(), c->Height());
                r.setTop(r.top() + c->Height());
                break;
            case TAlign::alBottom:
                // QRect's bottom is the last row inside, top + height - 1, hence the + 1; the
                // right edge below works the same way.
                c->SetBounds(r.left(), r.bottom() + 1 - c->Height(), r.width(), c->Height());
                r.setBottom(r.bottom() - c->Height());
                break;
            case TAlign::alLeft:
                c->SetBounds(r.left(), r.top(), c->Width(), r.height());
                r.setLeft(r.left() + c->Width());
                break;
            case TAlign::alRight:
                c->SetBounds(r.right() + 1 - c->Width(), r.top(), c->Width(), r.height());
                r.setRight(r.right() - c->Width());
                break;
            case TAlign::alClient:
                // r is not reduced, so several client children lie on top of each other in the
                // same rectangle.
                c->SetBounds(r.left(), r.top(), r.width(), r.height());
                break;
            case TAlign::alNone:
                break;
            }
        }
    };
    place(TAlign::alTop);
    place(TAlign::alBottom);
    place(TAlign::alLeft);
    place(TAlign::alRight);
    place(TAlign::alClient);
    FAligning = false;
}

void TWinControl::ScaleBy(int M, int D)
{
    if (M == D)
        return;
    TControl::ScaleBy(M, D);
    // Walks a copy, so that a child added or removed during scaling does not invalidate the loop.
    const std::vector<TControl*> children = FControls;
    for (TControl* c : children)
        c->ScaleBy(M, D);
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    Realign();
}

TGraphicControl* TWinControl::ControlAtPos(QPoint Pos) const
{
    // Goes from the back of the list, as the child painted last lies on top.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TGraphicControl* g = (*it)->AsGraphic();
        if (g && g->Visible() && g->Enabled() && g->BoundsRect().contains(Pos))
            return g;
    }
    return nullptr;
}

void TWinControl::Invalidate()
{
    InvalidateRect(ClientRect());
}

void TWinControl::InvalidateRect(const QRect& Rect)
{
    if (FSurface)
        FSurface->Invalidate(Rect);
}

void TWinControl::Update()
{
    if (FSurface)
        FSurface->Update();
}

void TWinControl::PaintSurface(QPainter& Target, const QRegion& Region)
{
    if (!FSurface || Destroying())
        return;
    const QRegion shown = FSurface->Paint(Target, Region);
    // Over the surface, not into it: what the focus shows goes when the focus goes.
    if (TGraphicControl* focus = FWidget->hasFocus() ? FocusChild() : nullptr) {
        Target.save();
        // The clip is set before the translation because both regions are in this control's
        // coordinates. It keeps the overlay to pixels just copied from the surface.
        Target.setClipRegion(shown.intersected(focus->BoundsRect()));
        Target.translate(focus->Left(), focus->Top());
        focus->PaintOverlay(Target);
        Target.restore();
    }
}

void TWinControl::PaintWindow(QPainter& Painter, const QRect& Rect)
{
    Painter.fillRect(Rect, ColorToQColor(Color()));
}

QColor TWinControl::SurfaceColor() const
{
    return ColorToQColor(Color());
}

namespace {

// The surface's painter set up for one graphic child, with the child's canvas attached to
// it, until destroyed (a child's Paint may throw).
class TChildPainting
{
public:
    TChildPainting(QPainter& Painter, TGraphicControl& Control)
        : FPainter(Painter), FControl(Control)
    {
        // The order matters: the clip is taken from bounds in the parent's coordinates, so it
        // comes before the translation. Intersecting keeps whatever clip the painter already has.
        FPainter.save();
        // Every device pixel the child may touch, and no other.
        DevicePixels::ClipToDevice(
            FPainter,
            DevicePixels::Covering(Control.BoundsRect(), Painter.device()->devicePixelRatioF()),
            Qt::IntersectClip);
        FPainter.translate(Control.Left(), Control.Top());
        Control.Canvas()->Attach(&FPainter);
    }
    ~TChildPainting()
    {
        FControl.Canvas()->Detach();
        FPainter.restore();
    }
    // A copy would detach the canvas and restore the painter a second time.
    TChildPainting(const TChildPainting&) = delete;
    TChildPainting& operator=(const TChildPainting&) = delete;

private:
    QPainter& FPainter;
    TGraphicControl& FControl;
};

} // namespace

void TWinControl::RenderSurface(QPainter& Painter, const QRegion& Region,
                                const std::vector<TSurface::TPart*>& Anyway)
{
    const qreal ratio = Painter.device()->devicePixelRatioF();
    // With an empty region no background is painted and only the children in Anyway are drawn.
    if (!Region.isEmpty())
        PaintWindow(Painter, DevicePixels::Around(Region.boundingRect(), ratio));
    // Counts by index and reads the size each time, since a child's Paint may change the list.
    for (size_t i = 0; i < FControls.size(); ++i) {
        TGraphicControl* g = FControls[i]->AsGraphic();
        if (!g || !g->Visible() ||
            (!Region.intersects(DevicePixels::Covering(g->BoundsRect(), ratio)) &&
             std::find(Anyway.begin(), Anyway.end(), static_cast<TSurface::TPart*>(g)) ==
                 Anyway.end()))
            continue;
        // Has to be a named object: an unnamed one would be destroyed, and the canvas detached,
        // before Paint runs.
        const TChildPainting child(Painter, *g);
        g->Paint();
    }
}

QImage TWinControl::SurfaceImage()
{
    return FSurface ? FSurface->Image() : QImage();
}

QImage TWinControl::ChildPixels(const TGraphicControl& Child)
{
    // Areas still marked would otherwise be read with their old picture.
    Update();
    return FSurface ? FSurface->Pixels(Child.BoundsRect().intersected(ClientRect())) : QImage();
}

void TWinControl::VisibleChanged()
{
    TControl::VisibleChanged();
    if (Parent() || FWidget->isWindow())
        FWidget->setVisible(Visible());
}

void TWinControl::EnabledChanged()
{
    // Qt gives a disabled widget no mouse or key input, so the graphic children routed through it
    // get none either.
    FWidget->setEnabled(Enabled());
    Invalidate();
}

void TWinControl::HintChanged()
{
    // With a surface the widget gets no tool tip text, since ShowHintAt picks the hint by the
    // child under the pointer.
    if (!FSurface)
        FWidget->setToolTip(HintShown() ? QString::fromLatin1(Hint().c_str()) : QString());
    for (TControl* c : FControls)
        c->ParentShowHintChanged();
}

void TWinControl::FontChanged()
{
    if (!FSurface)
        FWidget->setFont(Font()->ToQFont());
    Invalidate();
    for (TControl* c : FControls)
        c->ParentFontChanged();
}

void TWinControl::ColorChanged()
{
    Invalidate();
    for (TControl* c : FControls)
        c->ParentColorChanged();
}

void TWinControl::AccessibleTextChanged()
{
    if (FWidget) {
        // Each byte is read as one Latin-1 character: 0xE9 becomes U+00E9.
        FWidget->setAccessibleName(QString::fromLatin1(AccessibleName().c_str()));
        FWidget->setAccessibleDescription(QString::fromLatin1(AccessibleDescription().c_str()));
    }
}

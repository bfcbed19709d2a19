#include "platform/WinControl.h"

#include <algorithm>
#include <cmath>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QToolTip>
#include <QWidget>

#include "platform/GraphicControl.h"
#include "platform/SurfaceWidget.h"

namespace {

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

// The device pixels that anything drawn inside Rect (in pixels) may touch at Ratio device
// pixels to a pixel: a rectangle's edges fall between device pixels at fractional ratios,
// and a painter fills a device pixel that an edge cuts on one side or the other.
QRect Covering(const QRect& Rect, qreal Ratio)
{
    if (Ratio == 1.0 || Rect.isEmpty())
        return Rect;
    const auto left = static_cast<int>(std::floor(Rect.left() * Ratio));
    const auto top = static_cast<int>(std::floor(Rect.top() * Ratio));
    const auto right = static_cast<int>(std::ceil((Rect.right() + 1) * Ratio));
    const auto bottom = static_cast<int>(std::ceil((Rect.bottom() + 1) * Ratio));
    return QRect(left, top, right - left, bottom - top);
}

// A rectangle in pixels that Qt shows all of Device (device pixels) for: Qt rounds the
// edges of a rectangle it repaints to device pixels, so a pixel more on every side.
QRect ShownFor(const QRect& Device, qreal Ratio)
{
    if (Ratio == 1.0 || Device.isEmpty())
        return Device;
    const auto left = static_cast<int>(std::floor(Device.left() / Ratio)) - 1;
    const auto top = static_cast<int>(std::floor(Device.top() / Ratio)) - 1;
    const auto right = static_cast<int>(std::ceil((Device.right() + 1) / Ratio)) + 1;
    const auto bottom = static_cast<int>(std::ceil((Device.bottom() + 1) / Ratio)) + 1;
    return QRect(left, top, right - left, bottom - top);
}

// Sets Painter's clip to Device, in device pixels of its surface, whatever its transform.
void ClipToDevice(QPainter& Painter, const QRegion& Device, Qt::ClipOperation Operation)
{
    const QTransform world = Painter.worldTransform();
    const qreal ratio = Painter.device()->devicePixelRatioF();
    Painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    Painter.setClipRegion(Device, Operation);
    Painter.setWorldTransform(world);
}

QPoint PosOf(const QMouseEvent& E)
{
    const QPointF p = E.position();
    return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

} // namespace

// ---- TSurfaceWidget ---------------------------------------------------------------------

TSurfaceWidget::TSurfaceWidget(TWinControl& Control) : FControl(Control)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

bool TSurfaceWidget::event(QEvent* Event)
{
    if (Event->type() == QEvent::ToolTip) {
        if (!FControl.ShowHintAt(*static_cast<QHelpEvent*>(Event)))
            Event->ignore();
        return true;
    }
    return QWidget::event(Event);
}

void TSurfaceWidget::paintEvent(QPaintEvent* Event)
{
    QPainter p(this);
    FControl.PaintSurface(p, Event->region());
}

void TSurfaceWidget::mousePressEvent(QMouseEvent* Event)
{
    FControl.RouteMouse(TMouseAction::Press, *Event);
}

void TSurfaceWidget::mouseDoubleClickEvent(QMouseEvent* Event)
{
    FControl.RouteMouse(TMouseAction::DoublePress, *Event);
}

void TSurfaceWidget::mouseMoveEvent(QMouseEvent* Event)
{
    FControl.RouteMouse(TMouseAction::Move, *Event);
}

void TSurfaceWidget::mouseReleaseEvent(QMouseEvent* Event)
{
    FControl.RouteMouse(TMouseAction::Release, *Event);
}

void TSurfaceWidget::keyPressEvent(QKeyEvent* Event)
{
    if (!FControl.RouteKey(*Event))
        QWidget::keyPressEvent(Event);
}

void TSurfaceWidget::focusInEvent(QFocusEvent* Event)
{
    QWidget::focusInEvent(Event);
    FControl.RouteFocus(true);
}

void TSurfaceWidget::focusOutEvent(QFocusEvent* Event)
{
    QWidget::focusOutEvent(Event);
    FControl.RouteFocus(false);
}

// ---- TWinControl --------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner, std::unique_ptr<QWidget> Widget)
    : TControl(AOwner), FWidget(std::move(Widget)), FDrawsItself(false)
{}

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner), FWidget(std::make_unique<TSurfaceWidget>(*this)), FDrawsItself(true)
{}

TWinControl::~TWinControl()
{
    MarkDestroying();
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
        if (Event.buttons() == Qt::NoButton)
            FCapture = nullptr;
        const bool clicked = left && FPressed == target;
        if (left)
            FPressed = nullptr;
        target->MouseUp(button, shift, local.x(), local.y());
        if (clicked && target->ClientRect().contains(local))
            target->Click();
        break;
    }
    }
}

bool TWinControl::ShowHintAt(const QHelpEvent& Event)
{
    TControl* target = ControlAtPos(Event.pos());
    if (!target)
        target = this;
    if (!target->HintShown()) {
        QToolTip::hideText();
        return false;
    }
    const QRect area = target == this ? ClientRect() : target->BoundsRect();
    QToolTip::showText(Event.globalPos(), QString::fromLatin1(target->Hint().c_str()),
                       FWidget.get(), area);
    return true;
}

TGraphicControl* TWinControl::FocusChild() const
{
    for (TControl* c : FControls) {
        TGraphicControl* g = c->AsGraphic();
        if (g && g->TabStop() && g->Visible() && g->Enabled())
            return g;
    }
    return nullptr;
}

void TWinControl::TabStopsChanged()
{
    // Only the Tab key gives the focus: a click leaves it where it is.
    if (FDrawsItself)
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
    return target->KeyDown(Event.key(), shift);
}

void TWinControl::RouteFocus(bool Focused)
{
    if (TGraphicControl* target = FocusChild(); target && !Destroying()) {
        UpdateOverlay(target->BoundsRect());
        target->FocusChanged(Focused);
    }
}

void TWinControl::UpdateOverlay(const QRect& Rect)
{
    if (FDrawsItself && !Destroying())
        FWidget->update(Rect.intersected(ClientRect()));
}

void TWinControl::SetParent(TWinControl* Value)
{
    TControl::SetParent(Value);
    FWidget->setParent(Value ? Value->Widget() : nullptr);
    UpdateWidgetGeometry();
    if (Value)
        FWidget->setVisible(Visible());
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    const QSize before(Width(), Height());
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    UpdateWidgetGeometry();
    if (QSize(Width(), Height()) != before) {
        FSurfaceFits = false;
        Realign();
    }
}

void TWinControl::UpdateWidgetGeometry()
{
    FWidget->setGeometry(Left(), Top(), Width(), Height());
}

void TWinControl::InsertControl(TControl* Control)
{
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
    if (FCapture == Control)
        FCapture = nullptr;
    if (FPressed == Control)
        FPressed = nullptr;
    if (FDirectTo == Control)
        FDirectTo = nullptr;
    // A graphic control leaving uncovers what lies below it.
    if (!Destroying() && Control->AsGraphic())
        InvalidateRect(Control->BoundsRect());
}

void TWinControl::ControlBoundsChanged(TControl* Control, const QRect& Old)
{
    if (FDirectTo == Control)
        FDirectTo = nullptr;
    if (Control->AsGraphic() && Control->Visible()) {
        // A step along one axis covers a rectangle, marked at once: the moving
        // components step one axis at a time, a hundred times a second.
        const QRect now = Control->BoundsRect();
        const QRect both = Old | now;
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

void TWinControl::Realign()
{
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
    if (!FDrawsItself || Destroying())
        return;
    const QRect r = Rect.intersected(ClientRect());
    if (r.isEmpty())
        return;
    const QRect device = Covering(r, FResolution);
    FInvalid += device;
    FWidget->update(ShownFor(device, FResolution));
}

void TWinControl::Update()
{
    if (!FDrawsItself || FInvalid.isEmpty())
        return;
    const QRegion r = FInvalid;
    EnsureSurface();
    RenderInvalid();
    for (const QRect& device : r)
        FWidget->update(ShownFor(device, FResolution));
}

void TWinControl::EnsureSurface()
{
    if (FSurfaceFits || FPainter.isActive())
        return;
    FSurfaceFits = true;
    const QSize size(std::max(1, ClientWidth()), std::max(1, ClientHeight()));
    const QSize device = Covering(QRect(QPoint(0, 0), size), FResolution).size();
    if (FSurface.size() == device && FSurface.devicePixelRatio() == FResolution)
        return;
    FDirectTo = nullptr;
    FSurface = QImage(device, QImage::Format_RGB32);
    FSurface.setDevicePixelRatio(FResolution);
    FSurface.fill(ColorToQColor(Color()));
    FInvalid = QRegion(FSurface.rect());
}

// The surface's painter, open for rendering while this lives: whatever way the rendering
// ends (a child's Paint may throw), the painter is closed again.
class TWinControl::TRendering
{
public:
    explicit TRendering(TWinControl& Control) : FControl(Control)
    {
        FControl.FPainter.begin(&FControl.FSurface);
        FControl.FRendering = true;
    }
    ~TRendering()
    {
        FControl.FRendering = false;
        FControl.FPainter.end();
    }
    TRendering(const TRendering&) = delete;
    TRendering& operator=(const TRendering&) = delete;

    // The painter set up for one graphic child, with the child's canvas attached to it,
    // until destroyed.
    class TChild
    {
    public:
        TChild(QPainter& Painter, TGraphicControl& Control) : FPainter(Painter), FControl(Control)
        {
            FPainter.save();
            // Every device pixel the child may touch, and no other.
            ClipToDevice(FPainter,
                         Covering(Control.BoundsRect(), Painter.device()->devicePixelRatioF()),
                         Qt::IntersectClip);
            FPainter.translate(Control.Left(), Control.Top());
            Control.Canvas()->Attach(&FPainter);
        }
        ~TChild()
        {
            FControl.Canvas()->Detach();
            FPainter.restore();
        }
        TChild(const TChild&) = delete;
        TChild& operator=(const TChild&) = delete;

    private:
        QPainter& FPainter;
        TGraphicControl& FControl;
    };

private:
    TWinControl& FControl;
};

void TWinControl::RenderInvalid()
{
    // Not again from inside a paint: what is marked meanwhile waits for the event loop.
    if (FInvalid.isEmpty() || FPainter.isActive())
        return;
    // Taken before painting: a child that resizes itself while painting marks anew.
    const QRegion region = FInvalid;
    FInvalid = QRegion();
    const TRendering rendering(*this);
    ClipToDevice(FPainter, region, Qt::ReplaceClip);
    PaintWindow(FPainter, ShownFor(region.boundingRect(), FResolution));
    for (size_t i = 0; i < FControls.size(); ++i) {
        TGraphicControl* g = FControls[i]->AsGraphic();
        if (!g || !g->Visible() || !region.intersects(Covering(g->BoundsRect(), FResolution)))
            continue;
        const TRendering::TChild child(FPainter, *g);
        g->Paint();
    }
}

void TWinControl::PaintSurface(QPainter& Target, const QRegion& Region)
{
    if (!FDrawsItself || Destroying())
        return;
    // The resolution is asked for here only: asking costs more than a line of a curve,
    // and it changes only with the screen, which repaints.
    if (const qreal dpr = FWidget->devicePixelRatioF(); dpr != FResolution) {
        FResolution = dpr;
        FSurfaceFits = false;
    }
    EnsureSurface();
    RenderInvalid();
    FDirectTo = nullptr;
    // Only the rectangles asked for: the part of the drawing area a mouse move changes,
    // the few pixels a bouncing ball leaves and enters. At a fractional ratio a pixel
    // more on every side: Qt's rounding of the rectangle to device pixels may take in a
    // device pixel whose centre lies just outside it.
    const qreal dpr = FSurface.devicePixelRatio();
    const int more = dpr == 1.0 ? 0 : 1;
    // At any other ratio the surface's device pixels are copied one to one, the surface's
    // top-left at the device pixel the widget's top-left rounds to: a scaled copy would
    // step through every pixel it copies in fixed point.
    const QTransform toDevice = Target.deviceTransform();
    const bool oneToOne = dpr != 1.0 && toDevice.type() == QTransform::TxScale &&
                          qFuzzyCompare(toDevice.m11(), dpr) && qFuzzyCompare(toDevice.m22(), dpr);
    Target.save();
    if (oneToOne) {
        const QPointF origin = toDevice.map(QPointF(0, 0));
        Target.setWorldTransform(QTransform::fromTranslate(qRound(origin.x()), qRound(origin.y())) *
                                 toDevice.inverted());
    }
    QRegion shown;
    for (const QRect& asked : Region.intersected(ClientRect())) {
        const QRect r = asked.adjusted(-more, -more, more, more).intersected(ClientRect());
        if (oneToOne) {
            const QRectF device(Covering(r, dpr).intersected(FSurface.rect()));
            Target.drawImage(device, FSurface, device);
        } else {
            Target.drawImage(QRectF(r), FSurface,
                             QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
        }
        shown += r;
    }
    Target.restore();
    // Over the surface, not into it: what the focus shows goes when the focus goes.
    if (TGraphicControl* focus = FWidget->hasFocus() ? FocusChild() : nullptr) {
        Target.save();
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

bool TWinControl::DirectPixels(const TGraphicControl& Control, TCanvas::TPixelTarget& Target)
{
    // Only while no painter is open on the surface.
    if (!FDrawsItself || FPainter.isActive())
        return false;
    EnsureSurface();
    DirectTo(Control);
    Target = FDirectPixels;
    return true;
}

TWinControl::TDirectPainter::TDirectPainter(TWinControl& Surface, const TGraphicControl& Control)
    : FSurface(Surface)
{
    if (!FSurface.FDrawsItself || FSurface.FDirectPainting)
        return;
    QPainter& p = FSurface.FPainter;
    if (FSurface.FRendering) {
        // Drawn from inside a paint of this surface (another control's Paint): on the
        // painter that paints it, as it stands once the operation is done.
        p.save();
        p.resetTransform();
    } else {
        FSurface.EnsureSurface();
        if (!p.begin(&FSurface.FSurface))
            return;
    }
    FSurface.DirectTo(Control);
    FSurface.FDirectPainting = true;
    ClipToDevice(p, Covering(Control.BoundsRect(), FSurface.FSurface.devicePixelRatio()),
                 Qt::ReplaceClip);
    p.translate(Control.Left(), Control.Top());
    FPainter = &p;
}

TWinControl::TDirectPainter::~TDirectPainter()
{
    if (!FPainter)
        return;
    FSurface.FDirectPainting = false;
    if (FSurface.FRendering)
        FPainter->restore();
    else
        FPainter->end();
}

void TWinControl::DirectTo(const TGraphicControl& Control)
{
    if (FDirectTo == &Control)
        return;
    FDirectTo = &Control;
    // The surface is never shared, so its memory stays where it is until it is made anew.
    FDirectPixels.Bits = FSurface.bits();
    FDirectPixels.BytesPerLine = FSurface.bytesPerLine();
    FDirectPixels.Origin = Control.BoundsRect().topLeft();
    FDirectPixels.Ratio = FSurface.devicePixelRatio();
    // The device pixels a painter clipped to the control may draw on.
    FDirectPixels.Clip =
        Covering(Control.BoundsRect(), FDirectPixels.Ratio).intersected(FSurface.rect());
    // The screen shows what is drawn when the event loop runs again.
    FWidget->update(ShownFor(Covering(Control.BoundsRect(), FResolution), FResolution));
}

QImage TWinControl::SurfaceImage()
{
    EnsureSurface();
    return FSurface.copy();
}

void TWinControl::VisibleChanged()
{
    TControl::VisibleChanged();
    if (Parent() || FWidget->isWindow())
        FWidget->setVisible(Visible());
}

void TWinControl::EnabledChanged()
{
    FWidget->setEnabled(Enabled());
    Invalidate();
}

void TWinControl::HintChanged()
{
    if (!FDrawsItself)
        FWidget->setToolTip(HintShown() ? QString::fromLatin1(Hint().c_str()) : QString());
    for (TControl* c : FControls)
        c->ParentShowHintChanged();
}

void TWinControl::FontChanged()
{
    if (!FDrawsItself)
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
        FWidget->setAccessibleName(QString::fromLatin1(AccessibleName().c_str()));
        FWidget->setAccessibleDescription(QString::fromLatin1(AccessibleDescription().c_str()));
    }
}

#include "platform/WinControl.h"

#include <algorithm>
#include <cmath>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include "platform/GraphicControl.h"
#include "platform/SurfaceWidget.h"

namespace {

TShiftState ShiftOf(const QMouseEvent* E)
{
    TShiftState s;
    const Qt::KeyboardModifiers m = E->modifiers();
    if (m & Qt::ShiftModifier)
        s.Bits |= TShiftState::ssShift;
    if (m & Qt::AltModifier)
        s.Bits |= TShiftState::ssAlt;
    if (m & Qt::ControlModifier)
        s.Bits |= TShiftState::ssCtrl;
    const Qt::MouseButtons b = E->buttons() | E->button();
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

QPoint PosOf(const QMouseEvent* E)
{
    const QPointF p = E->position();
    return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

QPoint OriginOf(const TControl* Target, const TWinControl* Self)
{
    return Target == Self ? QPoint(0, 0) : QPoint(Target->Left(), Target->Top());
}

} // namespace

// ---- TSurfaceWidget ---------------------------------------------------------------------

TSurfaceWidget::TSurfaceWidget(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

bool TSurfaceWidget::event(QEvent* Event)
{
    if (Event->type() == QEvent::ToolTip && FControl) {
        auto* help = static_cast<QHelpEvent*>(Event);
        TControl* target = FControl->ControlAtPos(help->pos());
        if (!target)
            target = FControl;
        if (target->HintShown()) {
            const QRect area = target == FControl ? rect() : target->BoundsRect();
            QToolTip::showText(help->globalPos(), QString::fromLatin1(target->Hint().c_str()), this,
                               area);
        } else {
            QToolTip::hideText();
            Event->ignore();
        }
        return true;
    }
    return QWidget::event(Event);
}

void TSurfaceWidget::paintEvent(QPaintEvent* Event)
{
    if (!FControl)
        return;
    FControl->EndDirectPainting();
    FControl->EnsureSurface();
    FControl->RenderInvalid();
    QPainter p(this);
    FControl->BlitTo(p, Event->region());
}

TControl* TSurfaceWidget::Target(QPoint Pos) const
{
    // The control holding the mouse, else the topmost graphic child under it, else the
    // windowed control itself.
    if (TControl* captured = FControl->FCapture)
        return captured;
    if (TControl* child = FControl->ControlAtPos(Pos))
        return child;
    return FControl;
}

void TSurfaceWidget::Press(QMouseEvent* Event, bool Double)
{
    if (!FControl)
        return;
    TMouseButton button;
    if (!ButtonOf(Event->button(), button))
        return;
    const QPoint pos = PosOf(Event);
    TControl* target = Target(pos);
    FControl->FCapture = target; // until every button is up again
    TShiftState shift = ShiftOf(Event);
    if (Double)
        shift.Bits |= TShiftState::ssDouble;
    if (button == TMouseButton::mbLeft)
        FControl->FPressed = target;
    const QPoint local = pos - OriginOf(target, FControl);
    if (Double && button == TMouseButton::mbLeft)
        target->DblClick();
    target->MouseDown(button, shift, local.x(), local.y());
}

void TSurfaceWidget::mousePressEvent(QMouseEvent* Event)
{
    Press(Event, false);
}

void TSurfaceWidget::mouseDoubleClickEvent(QMouseEvent* Event)
{
    Press(Event, true);
}

void TSurfaceWidget::mouseMoveEvent(QMouseEvent* Event)
{
    if (!FControl)
        return;
    const QPoint pos = PosOf(Event);
    TControl* target = Target(pos);
    const QPoint local = pos - OriginOf(target, FControl);
    target->MouseMove(ShiftOf(Event), local.x(), local.y());
}

void TSurfaceWidget::mouseReleaseEvent(QMouseEvent* Event)
{
    if (!FControl)
        return;
    TMouseButton button;
    if (!ButtonOf(Event->button(), button))
        return;
    const QPoint pos = PosOf(Event);
    TControl* target = Target(pos);
    if (Event->buttons() == Qt::NoButton)
        FControl->FCapture = nullptr;
    const bool clicked = button == TMouseButton::mbLeft && FControl->FPressed == target;
    if (button == TMouseButton::mbLeft)
        FControl->FPressed = nullptr;
    const QPoint local = pos - OriginOf(target, FControl);
    TShiftState shift = ShiftOf(Event);
    target->MouseUp(button, shift, local.x(), local.y());
    if (clicked && target->ClientRect().contains(local))
        target->Click();
}

// ---- TWinControl --------------------------------------------------------------------------

QWidget* TWinControl::MakeSurfaceWidget(QWidget* Parent)
{
    return new TSurfaceWidget(Parent);
}

TWinControl::TWinControl(TComponent* AOwner, QWidget* Widget, bool HasSurface)
    : TControl(AOwner), FWidget(Widget), FHasSurface(HasSurface)
{
    if (FHasSurface)
        static_cast<TSurfaceWidget*>(Widget)->SetControl(this);
}

TWinControl::~TWinControl()
{
    MarkDestroying();
    // Children go first, whoever owns them: they leave this list and their owner's.
    while (!FControls.empty())
        delete FControls.back();
    if (FDirect.isActive())
        FDirect.end();
    if (FWidget) {
        if (FHasSurface)
            static_cast<TSurfaceWidget*>(FWidget.data())->SetControl(nullptr);
        delete FWidget.data();
    }
}

void TWinControl::SetParent(TWinControl* Value)
{
    TControl::SetParent(Value);
    if (!FWidget)
        return;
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
    if (QSize(Width(), Height()) != before)
        Realign();
}

void TWinControl::UpdateWidgetGeometry()
{
    if (FWidget)
        FWidget->setGeometry(Left(), Top(), Width(), Height());
}

void TWinControl::InsertControl(TControl* Control)
{
    FControls.push_back(Control);
    Control->FParent = this;
    if (Control->IsGraphic())
        InvalidateRect(Control->BoundsRect());
    if (Control->Align() != TAlign::alNone)
        Realign();
}

void TWinControl::RemoveControl(TControl* Control)
{
    auto it = std::find(FControls.begin(), FControls.end(), Control);
    if (it == FControls.end())
        return;
    FControls.erase(it);
    Control->FParent = nullptr;
    if (FCapture == Control)
        FCapture = nullptr;
    if (FPressed == Control)
        FPressed = nullptr;
    if (FDirectOwner == Control)
        FDirectOwner = nullptr;
    // A graphic control leaving uncovers what lies below it.
    if (!Destroying() && Control->IsGraphic())
        InvalidateRect(Control->BoundsRect());
}

void TWinControl::ControlBoundsChanged(TControl* Control, const QRect& Old)
{
    if (FDirectOwner == Control)
        FDirectOwner = nullptr;
    if (Control->IsGraphic() && Control->Visible()) {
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
        if (!(*it)->IsGraphic())
            continue;
        auto* g = static_cast<TGraphicControl*>(*it);
        if (g->Visible() && g->Enabled() && g->BoundsRect().contains(Pos))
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
    if (!FHasSurface || Destroying())
        return;
    const QRect r = Rect.intersected(ClientRect());
    if (r.isEmpty())
        return;
    FInvalid += r;
    if (FWidget)
        FWidget->update(r);
}

void TWinControl::Update()
{
    if (!FHasSurface || FInvalid.isEmpty())
        return;
    const QRegion r = FInvalid;
    EnsureSurface();
    RenderInvalid();
    if (FWidget)
        FWidget->update(r);
}

void TWinControl::EnsureSurface()
{
    // While the direct painter is open the resolution stays the surface's: it changes only
    // from the event loop, whose next paint ensures the surface again. Asking the widget
    // costs more than the line that is being drawn.
    const qreal dpr = FDirect.isActive() ? FSurface.devicePixelRatio()
                      : FWidget          ? FWidget->devicePixelRatioF()
                                         : 1.0;
    const QSize size(std::max(1, int(ClientWidth())), std::max(1, int(ClientHeight())));
    const QSize device = (QSizeF(size) * dpr).toSize();
    if (FSurface.size() == device && FSurface.devicePixelRatio() == dpr)
        return;
    EndDirectPainting();
    FSurface = QImage(device, QImage::Format_RGB32);
    FSurface.setDevicePixelRatio(dpr);
    FSurface.fill(ColorToQColor(Color()));
    FInvalid = QRegion(QRect(QPoint(0, 0), size));
}

void TWinControl::RenderInvalid()
{
    if (FInvalid.isEmpty())
        return;
    EndDirectPainting();
    // Taken before painting: a child that resizes itself while painting marks anew.
    const QRegion region = FInvalid;
    FInvalid = QRegion();
    QPainter p(&FSurface);
    p.setClipRegion(region);
    PaintWindow(p, region.boundingRect());
    for (size_t i = 0; i < FControls.size(); ++i) {
        if (!FControls[i]->IsGraphic())
            continue;
        auto* g = static_cast<TGraphicControl*>(FControls[i]);
        if (!g->Visible() || !region.intersects(g->BoundsRect()))
            continue;
        p.save();
        p.translate(g->Left(), g->Top());
        p.setClipRect(QRect(0, 0, g->Width(), g->Height()), Qt::IntersectClip);
        g->Canvas()->Attach(&p);
        g->Paint();
        g->Canvas()->Detach();
        p.restore();
    }
}

void TWinControl::BlitTo(QPainter& Target, const QRegion& Region)
{
    Target.setClipRegion(Region);
    Target.drawImage(QPoint(0, 0), FSurface);
}

void TWinControl::PaintWindow(QPainter& Painter, const QRect& Rect)
{
    Painter.fillRect(Rect, ColorToQColor(Color()));
}

QPainter* TWinControl::DirectPainter(TGraphicControl* Control)
{
    if (!FHasSurface)
        return nullptr;
    EnsureSurface();
    if (!FDirect.isActive()) {
        FDirect.begin(&FSurface);
        FDirectBits = FSurface.constBits();
        FDirectOwner = nullptr;
        if (!FEndScheduled && FWidget) {
            FEndScheduled = true;
            QTimer::singleShot(0, FWidget.data(), [this] { EndDirectPainting(); });
        }
    }
    if (FDirectOwner != Control) {
        FDirect.resetTransform();
        FDirect.setClipRect(Control->BoundsRect());
        FDirect.translate(Control->Left(), Control->Top());
        FDirectOwner = Control;
    }
    return &FDirect;
}

bool TWinControl::DirectPixels(TGraphicControl* Control, TCanvas::TPixelTarget& Target)
{
    // The direct painter copies an opaque colour as it is: it draws with the default
    // composition and opacity, and its clip is the control's rectangle.
    if (!FDirect.isActive() || FDirectOwner != Control || FSurface.devicePixelRatio() != 1.0 ||
        FSurface.format() != QImage::Format_RGB32 || FSurface.constBits() != FDirectBits)
        return false;
    Target.Bits = const_cast<uchar*>(FDirectBits);
    Target.BytesPerLine = FSurface.bytesPerLine();
    Target.Origin = QPoint(Control->Left(), Control->Top());
    Target.Clip = Control->BoundsRect().intersected(FSurface.rect());
    return true;
}

void TWinControl::DirectDrawn(const QRect& Rect)
{
    FDirectDirty |= Rect;
}

void TWinControl::EndDirectPainting()
{
    FEndScheduled = false;
    if (!FDirect.isActive())
        return;
    FDirect.end();
    FDirectOwner = nullptr;
    if (FWidget && !FDirectDirty.isEmpty())
        FWidget->update(FDirectDirty);
    FDirectDirty = QRect();
}

QImage TWinControl::SurfaceImage()
{
    EnsureSurface();
    EndDirectPainting();
    return FSurface.copy();
}

void TWinControl::VisibleChanged()
{
    TControl::VisibleChanged();
    if (FWidget && (Parent() || FWidget->isWindow()))
        FWidget->setVisible(Visible());
}

void TWinControl::EnabledChanged()
{
    if (FWidget)
        FWidget->setEnabled(Enabled());
    Invalidate();
}

void TWinControl::HintChanged()
{
    if (FWidget && !FHasSurface)
        FWidget->setToolTip(HintShown() ? QString::fromLatin1(Hint().c_str()) : QString());
    for (TControl* c : FControls)
        c->HintChanged();
}

void TWinControl::FontChanged()
{
    if (FWidget && !FHasSurface)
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

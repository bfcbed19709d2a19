#include "platform/WinControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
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

// Copies the device pixels Rect of From onto To at To's device pixel At, two 32-bit
// images.
void CopyPixelsTo(const QImage& From, QImage& To, const QRect& Rect, QPoint At)
{
    if (Rect.isEmpty())
        return;
    const auto bytes = static_cast<size_t>(Rect.width()) * 4;
    const qsizetype fromLine = From.bytesPerLine(), toLine = To.bytesPerLine();
    const uchar* from = From.constScanLine(Rect.top()) + qsizetype{Rect.left()} * 4;
    uchar* to = To.scanLine(At.y()) + qsizetype{At.x()} * 4;
    for (int y = 0; y < Rect.height(); ++y, from += fromLine, to += toLine)
        std::memcpy(to, from, bytes);
}

// Copies the device pixels Rect of From onto To, two 32-bit images of one size.
void CopyPixels(const QImage& From, QImage& To, const QRect& Rect)
{
    CopyPixelsTo(From, To, Rect, Rect.topLeft());
}

// Fills the device pixels Rect of a 32-bit image with Color.
void FillPixels(QImage& Image, const QRect& Rect, QRgb Color)
{
    if (Rect.isEmpty())
        return;
    const qsizetype line = Image.bytesPerLine();
    uchar* row = Image.scanLine(Rect.top()) + qsizetype{Rect.left()} * 4;
    for (int y = 0; y < Rect.height(); ++y, row += line)
        std::fill_n(reinterpret_cast<QRgb*>(row), Rect.width(), Color);
}

QPoint PosOf(const QMouseEvent& E)
{
    const QPointF p = E.position();
    return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

} // namespace

// ---- TWinControl::TTiles ------------------------------------------------------------------

// The record of a surface that keeps its painted picture, in square tiles of device
// pixels. For each tile: the runs drawn straight onto it since it was last painted or
// put back, in order, and whether the screen shows its pixels as they are. The surface's
// pixels of a tile are the painted picture with its runs written over it, unless the tile
// was drawn on otherwise (a painter) or too often, which no runs describe.
//
// Putting a tile back is lazy: its pixels stay, its runs are kept as what lies under them,
// and the runs drawn since are recorded, not written. When the tile is next needed (shown,
// painted over, read), runs equal to those under them leave its pixels as they are; only
// a tile whose runs differ is put back from the painted picture and its new runs written.
class TWinControl::TTiles final : public TCanvas::TRunSink
{
public:
    static constexpr int Shift = 4; // 16 device pixels a side
    // The most runs a tile records; drawn on more, it is kept as its pixels.
    static constexpr size_t MaxRuns = 48;

    TTiles(QImage& Surface, const QImage& Painted) : FSurface(Surface), FPainted(Painted) {}

    // Every tile as just painted, none shown yet.
    void Reset()
    {
        FWidth = FSurface.width();
        FHeight = FSurface.height();
        FColumns = (FWidth + (1 << Shift) - 1) >> Shift;
        FRows = (FHeight + (1 << Shift) - 1) >> Shift;
        FTiles.assign(static_cast<size_t>(FColumns) * static_cast<size_t>(FRows), TTile{});
        for (TTile& t : FTiles)
            t.Flags = Changed;
    }

    // Writes a run of Color over Device, which lies inside the surface, and records it. A
    // tile put back lazily is only recorded: it is written, if at all, when it settles.
    void Write(const QRect& Device, QRgb Color) override
    {
        const TBox d = BoxOf(Device);
        for (int row = d.Top >> Shift; row <= (d.Bottom >> Shift); ++row) {
            for (int column = d.Left >> Shift; column <= (d.Right >> Shift); ++column) {
                TTile& t = At(column, row);
                if (!(t.Flags & Opaque) && t.Drawn.size() >= MaxRuns) {
                    // Drawn on again and again without being put back: kept as pixels.
                    Settle(t, TileBox(column, row));
                    t.Drawn.clear();
                    t.Flags |= Opaque;
                }
                const TBox piece = d.Intersected(TileBox(column, row));
                if (!(t.Flags & Opaque))
                    t.Drawn.push_back({piece, Color});
                if (!(t.Flags & Under)) {
                    t.Flags &= ~AsShown;
                    FillPixels(FSurface, piece.Rect(), Color);
                }
                t.Flags |= Changed;
            }
        }
    }

    // Device was drawn on by a painter: its tiles are as they now are, no runs describe them.
    void DrawnOtherwise(const QRect& Device)
    {
        Visit(Device, [&](TTile& T, const TBox& Tile) {
            Settle(T, Tile);
            T.Drawn.clear();
            T.Flags = (T.Flags | Opaque | Changed) & ~AsShown;
        });
    }

    // Settles every tile Device meets (before a painter draws there).
    void Settle(const QRect& Device)
    {
        Visit(Device, [&](TTile& T, const TBox& Tile) { Settle(T, Tile); });
    }

    void SettleAll()
    {
        Visit(QRect(0, 0, FWidth, FHeight), [&](TTile& T, const TBox& Tile) { Settle(T, Tile); });
    }

    // What was drawn straight inside Device goes: the painted picture is put back there.
    void PutBack(const QRect& Device)
    {
        const TBox d = BoxOf(Device);
        Visit(Device, [&](TTile& T, const TBox& Tile) {
            const bool whole = d.Contains(Tile);
            if ((T.Flags & Opaque) || (!whole && !RunsInside(T, d))) {
                Settle(T, Tile);
                CopyPixels(FPainted, FSurface, Tile.Intersected(d).Rect());
                T.Drawn.clear();
                if (whole)
                    T.Flags &= ~Opaque;
                else
                    T.Flags |= Opaque;
                T.Flags = (T.Flags | Changed) & ~AsShown;
                return;
            }
            if (T.Drawn.empty() && !(T.Flags & Under))
                return;
            Settle(T, Tile);
            T.Under.swap(T.Drawn);
            T.Drawn.clear();
            T.Flags = (T.Flags & AsShown) ? (T.Flags | UnderShown) : (T.Flags & ~UnderShown);
            T.Flags |= Under | Changed;
        });
    }

    // Device (one rectangle of a rendering) was painted anew, and the painted picture
    // taken from it; every tile it meets was settled before.
    void PaintedAnew(const QRect& Device)
    {
        const TBox d = BoxOf(Device);
        Visit(Device, [&](TTile& T, const TBox& Tile) {
            if (d.Contains(Tile)) {
                T.Drawn.clear();
                T.Flags &= ~Opaque;
            } else if (!RunsOutside(T, d)) {
                // Runs inside the part painted are gone, runs outside it stay.
                T.Drawn.clear();
                T.Flags |= Opaque;
            }
            T.Flags = (T.Flags | Changed) & ~AsShown;
        });
    }

    // Settles the tiles that changed and calls Shown(tile) for each that differs from what
    // the screen was last given, row by row.
    template <class FnT> void Show(FnT&& Shown)
    {
        auto tile = FTiles.begin();
        for (int row = 0; row < FRows; ++row) {
            for (int column = 0; column < FColumns; ++column, ++tile) {
                if (!(tile->Flags & Changed))
                    continue;
                TTile& t = *tile;
                const TBox box = TileBox(column, row);
                Settle(t, box);
                t.Flags &= ~Changed;
                if (t.Flags & AsShown)
                    continue;
                t.Flags |= AsShown;
                Shown(box.Rect());
            }
        }
    }

private:
    enum : uint8_t {
        Changed = 1,     // since it was last looked at for the screen
        Opaque = 2,      // drawn on by a painter, or too often: no runs describe it
        Under = 4,       // put back lazily: Under lies under Drawn
        AsShown = 8,     // the screen shows its pixels as they are (unless Under)
        UnderShown = 16, // put back lazily from pixels the screen showed
    };
    // A rectangle by its inclusive edges.
    struct TBox
    {
        int Left, Top, Right, Bottom;
        bool Contains(const TBox& B) const
        {
            return Left <= B.Left && B.Right <= Right && Top <= B.Top && B.Bottom <= Bottom;
        }
        bool Meets(const TBox& B) const
        {
            return Left <= B.Right && B.Left <= Right && Top <= B.Bottom && B.Top <= Bottom;
        }
        TBox Intersected(const TBox& B) const
        {
            return {std::max(Left, B.Left), std::max(Top, B.Top), std::min(Right, B.Right),
                    std::min(Bottom, B.Bottom)};
        }
        QRect Rect() const { return QRect(QPoint(Left, Top), QPoint(Right, Bottom)); }
    };
    struct TRun
    {
        TBox Box;
        QRgb Color;
    };
    static_assert(sizeof(TRun) == 5 * sizeof(int), "runs are compared as bytes");
    struct TTile
    {
        std::vector<TRun> Drawn;
        std::vector<TRun> Under;
        uint8_t Flags = 0;
    };

    static TBox BoxOf(const QRect& R) { return {R.left(), R.top(), R.right(), R.bottom()}; }
    TBox TileBox(int Column, int Row) const
    {
        const int left = Column << Shift, top = Row << Shift;
        return {left, top, std::min(left + (1 << Shift), FWidth) - 1,
                std::min(top + (1 << Shift), FHeight) - 1};
    }
    TTile& At(int Column, int Row) { return FTiles[static_cast<size_t>(Row * FColumns + Column)]; }

    static bool SameRuns(const std::vector<TRun>& A, const std::vector<TRun>& B)
    {
        return A.size() == B.size() &&
               (A.empty() || std::memcmp(A.data(), B.data(), A.size() * sizeof(TRun)) == 0);
    }
    static bool RunsInside(const TTile& T, const TBox& D)
    {
        for (const TRun& r : T.Drawn)
            if (!D.Contains(r.Box))
                return false;
        for (const TRun& r : T.Under)
            if (!D.Contains(r.Box))
                return false;
        return true;
    }
    static bool RunsOutside(const TTile& T, const TBox& D)
    {
        for (const TRun& r : T.Drawn)
            if (D.Meets(r.Box))
                return false;
        return true;
    }

    // Makes the tile's pixels its painted picture with its runs over it, if it was put
    // back lazily and its new runs differ from those under them.
    void Settle(TTile& T, const TBox& Tile)
    {
        if (!(T.Flags & Under))
            return;
        T.Flags &= ~Under;
        if (SameRuns(T.Drawn, T.Under)) {
            // The pixels the tile had when it was put back.
            T.Flags = (T.Flags & UnderShown) ? (T.Flags | AsShown) : (T.Flags & ~AsShown);
        } else {
            CopyPixels(FPainted, FSurface, Tile.Rect());
            for (const TRun& r : T.Drawn)
                FillPixels(FSurface, r.Box.Rect(), r.Color);
            T.Flags &= ~AsShown;
        }
        T.Under.clear();
    }

    template <class FnT> void Visit(const QRect& Device, FnT&& Fn)
    {
        const TBox d = BoxOf(Device).Intersected({0, 0, FWidth - 1, FHeight - 1});
        if (d.Left > d.Right || d.Top > d.Bottom)
            return;
        for (int row = d.Top >> Shift; row <= (d.Bottom >> Shift); ++row) {
            for (int column = d.Left >> Shift; column <= (d.Right >> Shift); ++column)
                Fn(At(column, row), TileBox(column, row));
        }
    }

    QImage& FSurface;
    const QImage& FPainted;
    int FWidth = 0;
    int FHeight = 0;
    int FColumns = 0;
    int FRows = 0;
    std::vector<TTile> FTiles;
};

// ---- TSurfaceWidget ---------------------------------------------------------------------

TSurfaceWidget::TSurfaceWidget(TWinControl& Control) : FControl(Control)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

bool TSurfaceWidget::event(QEvent* Event)
{
    if (Event->type() == TWinControl::ShowChangesEvent()) {
        FControl.ShowChanges();
        return true;
    }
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
    FPaintAnyway.erase(std::remove(FPaintAnyway.begin(), FPaintAnyway.end(), Control),
                       FPaintAnyway.end());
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
    if (FTiles)
        RequestShow(device);
    else
        FWidget->update(ShownFor(device, FResolution));
}

void TWinControl::InvalidateDrawnOn(TGraphicControl& Control)
{
    if (!FDrawsItself || Destroying())
        return;
    const QRect r = Control.BoundsRect().intersected(ClientRect());
    if (r.isEmpty())
        return;
    const QRect device = Covering(r, FResolution);
    if (!FKeepsPainted) {
        // From now on; this once the whole surface is painted anew.
        FKeepsPainted = true;
        InvalidateRect(ClientRect());
    }
    FEraseDrawn += device;
    if (std::find(FPaintAnyway.begin(), FPaintAnyway.end(), &Control) == FPaintAnyway.end())
        FPaintAnyway.push_back(&Control);
    if (FTiles)
        RequestShow(device);
}

void TWinControl::Update()
{
    if (!FDrawsItself || (FInvalid.isEmpty() && FEraseDrawn.isEmpty() && FPaintAnyway.empty()))
        return;
    const QRegion r = FInvalid;
    const QRect first = (FInvalid | FEraseDrawn).boundingRect();
    EnsureSurface();
    RenderInvalid();
    if (FTiles) {
        RequestShow(first);
        return;
    }
    for (const QRect& device : r)
        FWidget->update(ShownFor(device, FResolution));
}

int TWinControl::ShowChangesEvent()
{
    static const int type = QEvent::registerEventType();
    return type;
}

void TWinControl::RequestShow(const QRect& Device)
{
    if (FShowPosted || !FDrawsItself || Destroying())
        return;
    FShowPosted = true;
    // Qt is asked at once for the tile where the change is, so that its repaint request
    // is queued: the request to show the changes, posted at a higher priority than Qt
    // gives its own, comes before it and adds the other tiles that changed, and one
    // repaint shows them all.
    const QRect at = Device.intersected(FSurface.rect());
    if (!at.isEmpty()) {
        const int side = 1 << TTiles::Shift;
        const QRect tile(at.left() & ~(side - 1), at.top() & ~(side - 1), side, side);
        FWidget->update(ShownFor(tile.intersected(FSurface.rect()), FResolution));
    }
    QCoreApplication::postEvent(FWidget.get(),
                                new QEvent(static_cast<QEvent::Type>(ShowChangesEvent())));
}

void TWinControl::ShowChanges()
{
    if (const QRegion changed = TakeChanges(); !changed.isEmpty())
        FWidget->update(changed);
}

QRegion TWinControl::TakeChanges()
{
    FShowPosted = false;
    if (!FDrawsItself || Destroying())
        return {};
    EnsureSurface();
    RenderInvalid();
    if (!FTiles || FPainter.isActive())
        return {};
    // The tiles that changed, a row's neighbours as one rectangle.
    QRegion shown;
    QRect run;
    auto flush = [&] {
        if (!run.isEmpty())
            shown += ShownFor(run, FResolution);
        run = QRect();
    };
    FTiles->Show([&](const QRect& Tile) {
        if (!run.isEmpty() && run.top() == Tile.top() && run.right() + 1 == Tile.left()) {
            run.setRight(Tile.right());
        } else {
            flush();
            run = Tile;
        }
    });
    flush();
    return shown;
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
    FEraseDrawn = QRegion();
    // The painted picture and the tiles are made anew at the next rendering.
    FTiles.reset();
    FPainted = QImage();
    FStale = QRegion();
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
    if (FPainter.isActive())
        return;
    if (FKeepsPainted && !FTiles) {
        // Painted whole once, so that every tile has its picture.
        FPainted = QImage(FSurface.size(), QImage::Format_RGB32);
        FTiles = std::make_unique<TTiles>(FSurface, FPainted);
        FTiles->Reset();
        FDirectTo = nullptr;
        FInvalid = QRegion(FSurface.rect());
        FEraseDrawn = QRegion();
    }
    if (FInvalid.isEmpty() && FEraseDrawn.isEmpty() && FPaintAnyway.empty())
        return;
    // Taken before painting: a child that resizes itself while painting marks anew.
    QRegion region = FInvalid;
    FInvalid = QRegion();
    const QRegion erase = FEraseDrawn;
    FEraseDrawn = QRegion();
    std::vector<TGraphicControl*> anyway;
    anyway.swap(FPaintAnyway);
    // A child that has taken to drawing since it was invalidated is painted whole.
    for (TGraphicControl* g : anyway) {
        if (!g->DrawsNothing())
            region += Covering(g->BoundsRect().intersected(ClientRect()), FResolution);
    }
    if (FTiles) {
        // Where a paint was cut short, the painted picture kept is not the picture: painted
        // anew instead.
        if (const QRegion stale = erase.intersected(FStale); !stale.isEmpty()) {
            region += stale;
            FStale -= stale;
        }
        for (const QRect& device : erase)
            FTiles->PutBack(device);
        // A painter reads what it paints over (the edges of text): every tile as it is.
        if (!region.isEmpty())
            FTiles->SettleAll();
    } else {
        region += erase;
    }
    if (region.isEmpty() && anyway.empty())
        return;
    try {
        const TRendering rendering(*this);
        ClipToDevice(FPainter, region, Qt::ReplaceClip);
        if (!region.isEmpty())
            PaintWindow(FPainter, ShownFor(region.boundingRect(), FResolution));
        for (size_t i = 0; i < FControls.size(); ++i) {
            TGraphicControl* g = FControls[i]->AsGraphic();
            if (!g || !g->Visible() ||
                (!region.intersects(Covering(g->BoundsRect(), FResolution)) &&
                 std::find(anyway.begin(), anyway.end(), g) == anyway.end()))
                continue;
            const TRendering::TChild child(FPainter, *g);
            g->Paint();
        }
    } catch (...) {
        // The region holds what the paint got to: as it is, but not the picture to put back.
        if (FTiles) {
            for (const QRect& device : region)
                FTiles->DrawnOtherwise(device);
            FStale += region;
        }
        throw;
    }
    if (FTiles) {
        for (const QRect& device : region) {
            CopyPixels(FSurface, FPainted, device);
            FTiles->PaintedAnew(device);
        }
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
    if (FKeepsPainted) {
        // What changed outside Region is asked for again.
        if (const QRegion more = TakeChanges().subtracted(Region); !more.isEmpty())
            FWidget->update(more);
    } else {
        EnsureSurface();
        RenderInvalid();
        FDirectTo = nullptr;
    }
    // Only the rectangles asked for: the part of the drawing area a mouse move changes,
    // the few pixels a bouncing ball leaves and enters. At a fractional ratio a pixel
    // more on every side: Qt's rounding of the rectangle to device pixels may take in a
    // device pixel whose centre lies just outside it.
    const qreal dpr = FSurface.devicePixelRatio();
    const int more = dpr == 1.0 ? 0 : 1;
    // The surface's device pixels are copied one to one, the surface's top-left at the
    // device pixel the widget's top-left rounds to: a scaled copy would step through every
    // pixel it copies in fixed point.
    const QTransform toDevice = Target.deviceTransform();
    const bool oneToOne = toDevice.type() <= QTransform::TxScale &&
                          qFuzzyCompare(toDevice.m11(), dpr) && qFuzzyCompare(toDevice.m22(), dpr);
    QRegion shown;
    std::vector<QRect> device;
    device.reserve(static_cast<size_t>(Region.rectCount()));
    for (const QRect& asked : Region.intersected(ClientRect())) {
        const QRect r = asked.adjusted(-more, -more, more, more).intersected(ClientRect());
        if (oneToOne) {
            device.push_back(Covering(r, dpr).intersected(FSurface.rect()));
        } else {
            Target.drawImage(QRectF(r), FSurface,
                             QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
        }
        shown += r;
    }
    if (oneToOne) {
        const QPointF origin = toDevice.map(QPointF(0, 0));
        CopyOneToOne(Target, device, QPoint(qRound(origin.x()), qRound(origin.y())));
    }
    // Over the surface, not into it: what the focus shows goes when the focus goes.
    if (TGraphicControl* focus = FWidget->hasFocus() ? FocusChild() : nullptr) {
        Target.save();
        Target.setClipRegion(shown.intersected(focus->BoundsRect()));
        Target.translate(focus->Left(), focus->Top());
        focus->PaintOverlay(Target);
        Target.restore();
    }
}

void TWinControl::CopyOneToOne(QPainter& Target, const std::vector<QRect>& Device,
                               QPoint Offset) const
{
    // Into the memory Target paints, where it is an image of 32-bit pixels (a raster
    // backing store): the surface's pixels are opaque, so they are the same in each of
    // these formats, and Qt blends an image through a clip of several rectangles span by
    // span, in threads, many times slower than copying the rows.
    QPaintEngine* engine = Target.paintEngine();
    QPaintDevice* memory = engine ? engine->paintDevice() : nullptr;
    if (memory && memory->devType() == QInternal::Image && !Target.hasClipping()) {
        auto* image = static_cast<QImage*>(memory);
        const QImage::Format format = image->format();
        if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
            format == QImage::Format_ARGB32_Premultiplied) {
            // Only what the paint may change: its clip on the screen, in device pixels (the
            // rectangles may overlap; what two of them copy is the same).
            const QRegion system = engine->systemClip();
            for (const QRect& d : Device) {
                const QRect r = d.translated(Offset).intersected(image->rect());
                if (system.isEmpty()) {
                    CopyPixelsTo(FSurface, *image, r.translated(-Offset), r.topLeft());
                    continue;
                }
                for (const QRect& s : system) {
                    if (const QRect to = r.intersected(s); !to.isEmpty())
                        CopyPixelsTo(FSurface, *image, to.translated(-Offset), to.topLeft());
                }
            }
            return;
        }
    }
    Target.save();
    Target.setWorldTransform(QTransform::fromTranslate(Offset.x(), Offset.y()) *
                             Target.deviceTransform().inverted());
    for (const QRect& r : Device)
        Target.drawImage(QRectF(r), FSurface, QRectF(r));
    Target.restore();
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
    if (FTiles)
        RequestShow(Target.Clip);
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
    FDevice = Covering(Control.BoundsRect(), FSurface.FSurface.devicePixelRatio());
    // The painter reads what it draws over: the tiles as they are.
    if (FSurface.FTiles)
        FSurface.FTiles->Settle(FDevice);
    ClipToDevice(p, FDevice, Qt::ReplaceClip);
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
    if (FSurface.FTiles) {
        FSurface.FTiles->DrawnOtherwise(FDevice);
        FSurface.RequestShow(FDevice);
    }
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
    // The screen shows what is drawn when the event loop runs again: where the surface
    // records its tiles, the tiles the runs written change.
    FDirectPixels.Runs = FTiles.get();
    if (!FTiles)
        FWidget->update(ShownFor(Covering(Control.BoundsRect(), FResolution), FResolution));
}

QImage TWinControl::SurfaceImage()
{
    EnsureSurface();
    if (FTiles && !FPainter.isActive())
        FTiles->SettleAll();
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

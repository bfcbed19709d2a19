#include "platform/Surface.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEngine>
#include <QWidget>

#include "platform/DevicePixels.h"
#include "platform/Tiles.h"

using DevicePixels::Around;
using DevicePixels::ClipToDevice;
using DevicePixels::CopyPixels;
using DevicePixels::Covering;

TSurface::TSurface(TOwner& Owner, QWidget& Widget) : FOwner(Owner), FWidget(Widget) {}

TSurface::~TSurface() = default;

// ---- What is invalid ---------------------------------------------------------------------

void TSurface::Invalidate(const QRect& Rect)
{
    const QRect r = Rect.intersected(FOwner.SurfaceRect());
    if (r.isEmpty())
        return;
    const QRect device = Covering(r, FResolution);
    FInvalid += device;
    if (FTiles)
        RequestShow(device);
    else
        FWidget.update(Around(device, FResolution));
}

void TSurface::InvalidateDrawnOn(TPart& Part)
{
    const QRect r = Part.PartRect().intersected(FOwner.SurfaceRect());
    if (r.isEmpty())
        return;
    const QRect device = Covering(r, FResolution);
    if (!FKeepsPainted) {
        // From now on; this once the whole surface is painted anew.
        FKeepsPainted = true;
        Invalidate(FOwner.SurfaceRect());
    }
    FEraseDrawn += device;
    if (std::find(FPaintAnyway.begin(), FPaintAnyway.end(), &Part) == FPaintAnyway.end())
        FPaintAnyway.push_back(&Part);
    if (FTiles)
        RequestShow(device);
}

void TSurface::Update()
{
    if (FInvalid.isEmpty() && FEraseDrawn.isEmpty() && FPaintAnyway.empty())
        return;
    const QRegion r = FInvalid;
    const QRect first = (FInvalid | FEraseDrawn).boundingRect();
    Fit();
    RenderInvalid();
    if (FTiles) {
        RequestShow(first);
        return;
    }
    for (const QRect& device : r)
        FWidget.update(Around(device, FResolution));
}

void TSurface::Resized()
{
    FFits = false;
}

void TSurface::PartMoved(const TPart& Part)
{
    if (FDirectTo == &Part)
        FDirectTo = nullptr;
}

void TSurface::PartLeft(const TPart& Part)
{
    PartMoved(Part);
    FPaintAnyway.erase(std::remove(FPaintAnyway.begin(), FPaintAnyway.end(), &Part),
                       FPaintAnyway.end());
}

// ---- Rendering ---------------------------------------------------------------------------

void TSurface::Fit()
{
    if (FFits || FPainter.isActive())
        return;
    FFits = true;
    const QRect client = FOwner.SurfaceRect();
    const QSize size(std::max(1, client.width()), std::max(1, client.height()));
    const QSize device = Covering(QRect(QPoint(0, 0), size), FResolution).size();
    if (FImage.size() == device && FImage.devicePixelRatio() == FResolution)
        return;
    FDirectTo = nullptr;
    FImage = QImage(device, QImage::Format_RGB32);
    FImage.setDevicePixelRatio(FResolution);
    FImage.fill(FOwner.SurfaceColor());
    FInvalid = QRegion(FImage.rect());
    FEraseDrawn = QRegion();
    // The painted picture and the tiles are made anew at the next rendering.
    FTiles.reset();
    FPainted = QImage();
    FStale = QRegion();
}

// The surface's painter, open for rendering while this lives: whatever way the rendering
// ends (a part's painting may throw), the painter is closed again.
class TSurface::TRendering
{
public:
    explicit TRendering(TSurface& Surface) : FSurface(Surface)
    {
        FSurface.FPainter.begin(&FSurface.FImage);
        FSurface.FRendering = true;
    }
    ~TRendering()
    {
        FSurface.FRendering = false;
        FSurface.FPainter.end();
    }
    TRendering(const TRendering&) = delete;
    TRendering& operator=(const TRendering&) = delete;

private:
    TSurface& FSurface;
};

void TSurface::RenderInvalid()
{
    // Not again from inside a paint: what is marked meanwhile waits for the event loop.
    if (FPainter.isActive())
        return;
    StartKeepingPainted();
    if (FInvalid.isEmpty() && FEraseDrawn.isEmpty() && FPaintAnyway.empty())
        return;
    const TPending pending = TakePending();
    const QRegion region = PutTilesBack(pending);
    if (region.isEmpty() && pending.Anyway.empty())
        return;
    Render(region, pending.Anyway);
    KeepPainted(region);
}

void TSurface::StartKeepingPainted()
{
    if (!FKeepsPainted || FTiles)
        return;
    // Painted whole once, so that every tile has its picture.
    FPainted = QImage(FImage.size(), QImage::Format_RGB32);
    FTiles = std::make_unique<TTiles>(FImage, FPainted);
    FTiles->Reset();
    FDirectTo = nullptr;
    FInvalid = QRegion(FImage.rect());
    FEraseDrawn = QRegion();
}

TSurface::TPending TSurface::TakePending()
{
    TPending pending;
    pending.Invalid.swap(FInvalid);
    pending.Erase.swap(FEraseDrawn);
    pending.Anyway.swap(FPaintAnyway);
    // A part that has taken to drawing since it was invalidated is painted whole.
    for (TPart* part : pending.Anyway) {
        if (!part->DrawsNothing())
            pending.Invalid +=
                Covering(part->PartRect().intersected(FOwner.SurfaceRect()), FResolution);
    }
    return pending;
}

QRegion TSurface::PutTilesBack(const TPending& Pending)
{
    QRegion region = Pending.Invalid;
    if (!FTiles)
        return region + Pending.Erase;
    // Where a paint was cut short, the painted picture kept is not the picture: painted
    // anew instead.
    if (const QRegion stale = Pending.Erase.intersected(FStale); !stale.isEmpty()) {
        region += stale;
        FStale -= stale;
    }
    for (const QRect& device : Pending.Erase)
        FTiles->PutBack(device);
    // A painter reads what it paints over (the edges of text): every tile as it is.
    if (!region.isEmpty())
        FTiles->SettleAll();
    return region;
}

void TSurface::Render(const QRegion& Region, const std::vector<TPart*>& Anyway)
{
    try {
        const TRendering rendering(*this);
        ClipToDevice(FPainter, Region, Qt::ReplaceClip);
        FOwner.RenderSurface(FPainter, Region, Anyway);
    } catch (...) {
        // The region holds what the paint got to: as it is, but not the picture to put back.
        if (FTiles) {
            for (const QRect& device : Region)
                FTiles->DrawnOtherwise(device);
            FStale += Region;
        }
        throw;
    }
}

void TSurface::KeepPainted(const QRegion& Region)
{
    if (!FTiles)
        return;
    for (const QRect& device : Region) {
        CopyPixels(FImage, FPainted, device);
        FTiles->PaintedAnew(device);
    }
}

// ---- The copy to the screen --------------------------------------------------------------

QRegion TSurface::Paint(QPainter& Target, const QRegion& Region)
{
    // The resolution is asked for here only: asking costs more than a line of a curve,
    // and it changes only with the screen, which repaints.
    if (const qreal dpr = FWidget.devicePixelRatioF(); dpr != FResolution) {
        FResolution = dpr;
        FFits = false;
    }
    if (FKeepsPainted) {
        // What changed outside Region is asked for again.
        if (const QRegion more = TakeChanges().subtracted(Region); !more.isEmpty())
            FWidget.update(more);
    } else {
        Fit();
        RenderInvalid();
        FDirectTo = nullptr;
    }
    // Only the rectangles asked for: the part of the drawing area a mouse move changes,
    // the few pixels a bouncing ball leaves and enters. At a fractional ratio a pixel
    // more on every side: Qt's rounding of the rectangle to device pixels may take in a
    // device pixel whose centre lies just outside it.
    const qreal dpr = FImage.devicePixelRatio();
    const int more = dpr == 1.0 ? 0 : 1;
    // The surface's device pixels are copied one to one, the surface's top-left at the
    // device pixel the widget's top-left rounds to: a scaled copy would step through every
    // pixel it copies in fixed point.
    const QTransform toDevice = Target.deviceTransform();
    const bool oneToOne = toDevice.type() <= QTransform::TxScale &&
                          qFuzzyCompare(toDevice.m11(), dpr) && qFuzzyCompare(toDevice.m22(), dpr);
    const QRect client = FOwner.SurfaceRect();
    QRegion shown;
    std::vector<QRect> device;
    device.reserve(static_cast<size_t>(Region.rectCount()));
    for (const QRect& asked : Region.intersected(client)) {
        const QRect r = asked.adjusted(-more, -more, more, more).intersected(client);
        if (oneToOne) {
            device.push_back(Covering(r, dpr).intersected(FImage.rect()));
        } else {
            Target.drawImage(QRectF(r), FImage,
                             QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
        }
        shown += r;
    }
    if (oneToOne) {
        const QPointF origin = toDevice.map(QPointF(0, 0));
        CopyOneToOne(Target, device, QPoint(qRound(origin.x()), qRound(origin.y())));
    }
    return shown;
}

void TSurface::CopyOneToOne(QPainter& Target, const std::vector<QRect>& Device, QPoint Offset) const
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
                    CopyPixels(FImage, *image, r.translated(-Offset), r.topLeft());
                    continue;
                }
                for (const QRect& s : system) {
                    if (const QRect to = r.intersected(s); !to.isEmpty())
                        CopyPixels(FImage, *image, to.translated(-Offset), to.topLeft());
                }
            }
            return;
        }
    }
    Target.save();
    Target.setWorldTransform(QTransform::fromTranslate(Offset.x(), Offset.y()) *
                             Target.deviceTransform().inverted());
    for (const QRect& r : Device)
        Target.drawImage(QRectF(r), FImage, QRectF(r));
    Target.restore();
}

// ---- The show requests -------------------------------------------------------------------

int TSurface::ShowChangesEvent()
{
    static const int type = QEvent::registerEventType();
    return type;
}

void TSurface::RequestShow(const QRect& Device)
{
    if (FShowPosted)
        return;
    FShowPosted = true;
    // Qt is asked at once for the tile where the change is, so that its repaint request
    // is queued: the request to show the changes, posted at a higher priority than Qt
    // gives its own, comes before it and adds the other tiles that changed, and one
    // repaint shows them all.
    const QRect at = Device.intersected(FImage.rect());
    if (!at.isEmpty()) {
        const int side = 1 << TTiles::Shift;
        const QRect tile(at.left() & ~(side - 1), at.top() & ~(side - 1), side, side);
        FWidget.update(Around(tile.intersected(FImage.rect()), FResolution));
    }
    QCoreApplication::postEvent(&FWidget,
                                new QEvent(static_cast<QEvent::Type>(ShowChangesEvent())));
}

void TSurface::ShowChanges()
{
    if (const QRegion changed = TakeChanges(); !changed.isEmpty())
        FWidget.update(changed);
}

QRegion TSurface::TakeChanges()
{
    FShowPosted = false;
    Fit();
    RenderInvalid();
    if (!FTiles || FPainter.isActive())
        return {};
    // The tiles that changed, a row's neighbours as one rectangle.
    QRegion shown;
    QRect run;
    auto flush = [&] {
        if (!run.isEmpty())
            shown += Around(run, FResolution);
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

QImage TSurface::Image()
{
    Fit();
    if (FTiles && !FPainter.isActive())
        FTiles->SettleAll();
    return FImage.copy();
}

QImage TSurface::Pixels(const QRect& Rect)
{
    Fit();
    if (FTiles && !FPainter.isActive())
        FTiles->SettleAll();
    QImage out = FImage.copy(Covering(Rect, FResolution).intersected(FImage.rect()));
    out.setDevicePixelRatio(FResolution);
    return out;
}

// ---- Direct painting ---------------------------------------------------------------------

bool TSurface::DirectPixels(const TPart& Part, TCanvas::TPixelTarget& Target)
{
    // Only while no painter is open on the surface.
    if (FPainter.isActive())
        return false;
    Fit();
    DirectTo(Part);
    Target = FDirectPixels;
    if (FTiles)
        RequestShow(Target.Clip);
    return true;
}

TSurface::TDirectPainter::TDirectPainter(TSurface& Surface, const TPart& Part) : FSurface(Surface)
{
    if (FSurface.FDirectPainting)
        return;
    QPainter& p = FSurface.FPainter;
    if (FSurface.FRendering) {
        // Drawn from inside a paint of this surface (another part's painting): on the
        // painter that paints it, as it stands once the operation is done.
        p.save();
        p.resetTransform();
    } else {
        FSurface.Fit();
        if (!p.begin(&FSurface.FImage))
            return;
    }
    FSurface.DirectTo(Part);
    FSurface.FDirectPainting = true;
    const QRect rect = Part.PartRect();
    FDevice = Covering(rect, FSurface.FImage.devicePixelRatio());
    // The painter reads what it draws over: the tiles as they are.
    if (FSurface.FTiles)
        FSurface.FTiles->Settle(FDevice);
    ClipToDevice(p, FDevice, Qt::ReplaceClip);
    p.translate(rect.left(), rect.top());
    FPainter = &p;
}

TSurface::TDirectPainter::~TDirectPainter()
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

void TSurface::DirectTo(const TPart& Part)
{
    if (FDirectTo == &Part)
        return;
    FDirectTo = &Part;
    const QRect rect = Part.PartRect();
    // The surface is never shared, so its memory stays where it is until it is made anew.
    FDirectPixels.Bits = FImage.bits();
    FDirectPixels.BytesPerLine = FImage.bytesPerLine();
    FDirectPixels.Origin = rect.topLeft();
    FDirectPixels.Ratio = FImage.devicePixelRatio();
    // The device pixels a painter clipped to the control may draw on.
    FDirectPixels.Clip = Covering(rect, FDirectPixels.Ratio).intersected(FImage.rect());
    // The screen shows what is drawn when the event loop runs again: where the surface
    // records its tiles, the tiles the runs written change.
    FDirectPixels.Runs = FTiles.get();
    if (!FTiles)
        FWidget.update(Around(Covering(rect, FResolution), FResolution));
}

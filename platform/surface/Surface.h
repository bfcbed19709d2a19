#pragma once

#include <memory>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "platform/Canvas.h"

class QWidget;
class TTiles;

// The retained surface of a windowed control that draws itself (its owner): the control's
// background and its graphic children (its parts), painted into device pixels at the
// resolution of the widget's screen, in z-order. It knows them only as below. What is invalid of it
// is rendered when it is next needed (shown, updated, drawn on, read); what a graphic child's
// canvas draws straight onto it stays until that part is rendered again. It is copied onto the
// widget's backing store one device pixel to one.
//
// Once a child that draws nothing of its own (a paint box without OnPaint) has been
// invalidated, the surface keeps its picture as painted beside it and records what is
// drawn straight onto it in tiles (TTiles): invalidating such a child then puts back
// only the tiles drawn on, and when the event loop runs Qt is asked to show only the
// tiles whose pixels differ from what the screen was given.
class TSurface
{
public:
    // A graphic child as the surface sees it: the rectangle of the surface it covers, in
    // client pixels.
    class TPart
    {
    public:
        virtual QRect PartRect() const = 0;
        // Whether painting it draws nothing at all: then invalidating it changes only what
        // was drawn straight onto it.
        virtual bool DrawsNothing() const = 0;

    protected:
        ~TPart() = default;
    };
    // The control the surface belongs to.
    class TOwner
    {
    public:
        // The client area, in pixels, and the colour a surface made anew is filled with.
        virtual QRect SurfaceRect() const = 0;
        virtual QColor SurfaceColor() const = 0;
        // Paints the background of Region (device pixels of the surface) and the parts it
        // meets, and the parts in Anyway wherever they lie, with Painter, which is open on
        // the surface and clipped to Region.
        virtual void RenderSurface(QPainter& Painter, const QRegion& Region,
                                   const std::vector<TPart*>& Anyway) = 0;

    protected:
        ~TOwner() = default;
    };

    // The surface of Owner, shown by Widget; both outlive it.
    TSurface(TOwner& Owner, QWidget& Widget);
    ~TSurface();
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;

    // Marks Rect (client coordinates) for rendering and asks for it to be shown.
    void Invalidate(const QRect& Rect);
    // Part, which draws nothing of its own, was invalidated: what was drawn straight onto
    // it goes at the next rendering, and it is painted then.
    void InvalidateDrawnOn(TPart& Part);
    // Renders what is marked at once, and asks for it to be shown.
    void Update();
    // The control's size changed: the surface is made to fit when next needed.
    void Resized();
    // A part moved or left: what it draws straight is set up anew.
    void PartMoved(const TPart& Part);
    void PartLeft(const TPart& Part);

    // Brings the surface up to date and copies Region (client coordinates) of it onto
    // Target; returns the part of the client area copied.
    QRegion Paint(QPainter& Target, const QRegion& Region);
    // Where the surface records its tiles: brings it up to date and asks Qt to show the
    // tiles that changed since the screen was last given them. The widget runs it when the
    // event loop delivers the request (of type ShowChangesEvent) that a change posts.
    void ShowChanges();
    static int ShowChangesEvent();

    // The surface as it stands, direct drawing included.
    QImage Image();
    // The device pixels covering Rect (client coordinates) as the surface holds them,
    // direct drawing included, at the surface's ratio.
    QImage Pixels(const QRect& Rect);

    // Direct drawing by a part's canvas outside its painting, one canvas operation at a
    // time: either the operation writes into the surface's memory (DirectPixels, while no
    // painter is open on it), or it draws with the painter a TDirectPainter holds open
    // while it lives, set up for the part (origin at its top-left, clipped to it).
    bool DirectPixels(const TPart& Part, TCanvas::TPixelTarget& Target);
    class TDirectPainter
    {
    public:
        TDirectPainter(TSurface& Surface, const TPart& Part);
        ~TDirectPainter();
        TDirectPainter(const TDirectPainter&) = delete;
        TDirectPainter& operator=(const TDirectPainter&) = delete;

        // nullptr when there is nothing to draw on.
        QPainter* Painter() const { return FPainter; }

    private:
        TSurface& FSurface;
        QPainter* FPainter = nullptr;
        QRect FDevice; // the device pixels it may draw on
    };

private:
    class TRendering;
    // What waits for the next rendering, taken at once: a child that resizes itself while
    // painting marks anew.
    struct TPending
    {
        QRegion Invalid;            // device pixels to render
        QRegion Erase;              // device pixels whose straight drawing goes
        std::vector<TPart*> Anyway; // parts that draw nothing, painted anyway
    };

    // Makes the image fit the client size at the screen's resolution (as the last paint
    // found it), unless a painter is open on it.
    void Fit();
    // Brings the image up to date: the steps below, in order.
    void RenderInvalid();
    // Once the painted picture is to be kept: the tiles, and every device pixel invalid so
    // that each tile has its picture.
    void StartKeepingPainted();
    TPending TakePending();
    // Puts back what was drawn straight where Pending erases it; returns the device pixels
    // to render.
    QRegion PutTilesBack(const TPending& Pending);
    // Has the owner paint Region, and the parts of Anyway wherever they are.
    void Render(const QRegion& Region, const std::vector<TPart*>& Anyway);
    // Region was rendered: it is the painted picture there.
    void KeepPainted(const QRegion& Region);

    // Copies Device (device pixels of the image) onto Target's device, the image's
    // top-left at Offset there.
    void CopyOneToOne(QPainter& Target, const std::vector<QRect>& Device, QPoint Offset) const;
    // Posts the request to show the changes, once until it is delivered; Device is where
    // the change is.
    void RequestShow(const QRect& Device);
    // Brings the surface up to date and returns the part of the screen (in pixels) that
    // shows tiles changed since it was last given them.
    QRegion TakeChanges();
    // Sets up the memory of Part and asks for it to be shown anew, once until the next
    // paint.
    void DirectTo(const TPart& Part);

    TOwner& FOwner;
    QWidget& FWidget;
    QImage FImage; // 32-bit opaque pixels
    // Once a child that draws nothing was invalidated: the surface as painted, without
    // what was drawn on it straight, and the tiles' records.
    bool FKeepsPainted = false;
    QImage FPainted;
    std::unique_ptr<TTiles> FTiles;
    QRegion FStale; // where a paint that threw left the painted picture behind
    bool FShowPosted = false;
    qreal FResolution = 1.0; // device pixels per pixel of the widget's screen
    bool FFits = false;      // its size and resolution are the control's
    QRegion FInvalid;
    // Device pixels whose straight drawing goes at the next rendering, and the parts that
    // draw nothing that are painted then.
    QRegion FEraseDrawn;
    std::vector<TPart*> FPaintAnyway;
    // Open only while the surface is rendered or for one direct drawing operation.
    QPainter FPainter;
    bool FRendering = false;
    bool FDirectPainting = false;
    // The part drawn on directly since the last paint, and its memory.
    const TPart* FDirectTo = nullptr;
    TCanvas::TPixelTarget FDirectPixels;
};

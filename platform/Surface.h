#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QRegion>

#include "platform/Canvas.h"

class QWidget;
class TControl;
class TGraphicControl;
class TTiles;
class TWinControl;

// The retained surface of a windowed control that draws itself: the control's background
// and its graphic children, painted into device pixels at the resolution of the widget's
// screen, in z-order. What is invalid of it is rendered when it is next needed (shown,
// updated, drawn on, read); what a graphic child's canvas draws straight onto it stays
// until that part is rendered again. It is copied onto the widget's backing store one
// device pixel to one.
//
// Once a child that draws nothing of its own (a paint box without OnPaint) has been
// invalidated, the surface keeps its picture as painted beside it and records what is
// drawn straight onto it in tiles (TTiles): invalidating such a child then puts back
// only the tiles drawn on, and when the event loop runs Qt is asked to show only the
// tiles whose pixels differ from what the screen was given.
class TSurface
{
public:
    // The surface of Control, shown by Widget; both outlive it.
    TSurface(TWinControl& Control, QWidget& Widget);
    ~TSurface();
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;

    // Marks Rect (client coordinates) for rendering and asks for it to be shown.
    void Invalidate(const QRect& Rect);
    // Control, a child that draws nothing of its own, was invalidated: what was drawn
    // straight onto its part goes at the next rendering, and its Paint is called then.
    void InvalidateDrawnOn(TGraphicControl& Control);
    // Renders what is marked at once, and asks for it to be shown.
    void Update();
    // The control's size changed: the surface is made to fit when next needed.
    void Resized();
    // A child moved or left the control: what it draws straight is set up anew.
    void ChildMoved(const TControl& Control);
    void ChildLeft(const TControl& Control);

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

    // Direct drawing by a graphic child's canvas outside its painting, one canvas
    // operation at a time: either the operation writes into the surface's memory
    // (DirectPixels, while no painter is open on it), or it draws with the painter a
    // TDirectPainter holds open while it lives, set up for the control (origin at its
    // top-left, clipped to it).
    bool DirectPixels(const TGraphicControl& Control, TCanvas::TPixelTarget& Target);
    class TDirectPainter
    {
    public:
        TDirectPainter(TSurface& Surface, const TGraphicControl& Control);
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
        QRegion Invalid;                      // device pixels to render
        QRegion Erase;                        // device pixels whose straight drawing goes
        std::vector<TGraphicControl*> Anyway; // children that draw nothing, painted anyway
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
    // Paints the background and the graphic children of Region, and the children of
    // Anyway wherever they are.
    void Render(const QRegion& Region, const std::vector<TGraphicControl*>& Anyway);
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
    // Sets up the memory of Control and asks for its part of the screen to be shown anew,
    // once until the next paint.
    void DirectTo(const TGraphicControl& Control);

    TWinControl& FControl;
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
    // Device pixels whose straight drawing goes at the next rendering, and the children
    // that draw nothing that are painted then.
    QRegion FEraseDrawn;
    std::vector<TGraphicControl*> FPaintAnyway;
    // Open only while the surface is rendered or for one direct drawing operation.
    QPainter FPainter;
    bool FRendering = false;
    bool FDirectPainting = false;
    // The child drawn on directly since the last paint, and its memory.
    const TControl* FDirectTo = nullptr;
    TCanvas::TPixelTarget FDirectPixels;
};

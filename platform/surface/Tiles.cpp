/*
 * Tracks, tile by tile, which solid runs lie over the painted picture, so that erasing runs and
 * drawing the same ones again touches no pixels and shows nothing. PutBack moves a tile's runs to
 * Under, Write then collects new ones in Drawn, and Settle compares the two lists and repaints
 * only on a difference. The flags carry this state between calls. PaintedAnew does not settle, so
 * its caller must have done so; Reset must come first, as it sizes the grid.
 */
#include "platform/Tiles.h"

#include <cstring>

using DevicePixels::CopyPixels;
using DevicePixels::FillPixels;

template <class FnT> void TTiles::Visit(const QRect& Device, FnT&& Fn)
{
    const TBox d = TBox::Of(Device).Intersected({0, 0, FWidth - 1, FHeight - 1});
    // An empty box must stop here: edges 5 and 4 both shift to column 0, so the loops would still
    // visit a tile.
    if (d.Left > d.Right || d.Top > d.Bottom)
        return;
    for (int row = d.Top >> Shift; row <= (d.Bottom >> Shift); ++row) {
        for (int column = d.Left >> Shift; column <= (d.Right >> Shift); ++column)
            Fn(At(column, row), TileBox(column, row));
    }
}

void TTiles::Reset()
{
    FWidth = FSurface.width();
    FHeight = FSurface.height();
    // Rounds up, so a width of 100 gives (100 + 15) >> 4 = 7 columns, the last 4 pixels wide.
    FColumns = (FWidth + (1 << Shift) - 1) >> Shift;
    FRows = (FHeight + (1 << Shift) - 1) >> Shift;
    FTiles.assign(static_cast<size_t>(FColumns) * static_cast<size_t>(FRows), TTile{});
    for (TTile& t : FTiles)
        t.Flags = Changed;
}

void TTiles::Write(const QRect& Device, QRgb Color)
{
    const TBox d = TBox::Of(Device);
    for (int row = d.Top >> Shift; row <= (d.Bottom >> Shift); ++row) {
        for (int column = d.Left >> Shift; column <= (d.Right >> Shift); ++column) {
            TTile& t = At(column, row);
            // Settling comes before the clear because, for a tile put back lazily, Drawn is the
            // only record of runs not yet in the pixels.
            if (!(t.Flags & Opaque) && t.Drawn.size() >= MaxRuns) {
                // Drawn on again and again without being put back: kept as pixels.
                Settle(t, TileBox(column, row));
                t.Drawn.clear();
                t.Flags |= Opaque;
            }
            const TBox piece = d.Intersected(TileBox(column, row));
            if (!(t.Flags & Opaque))
                t.Drawn.push_back({piece, Color});
            // Under a lazy put-back the pixels are still the old ones, so AsShown stays too.
            if (!(t.Flags & Under)) {
                t.Flags &= ~AsShown;
                FillPixels(FSurface, piece.Rect(), Color);
            }
            t.Flags |= Changed;
        }
    }
}

void TTiles::DrawnOtherwise(const QRect& Device)
{
    Visit(Device, [&](TTile& T, const TBox& Tile) {
        // Has no effect if the tile was settled before the painter drew; otherwise it could copy
        // the painted picture over the new drawing.
        Settle(T, Tile);
        T.Drawn.clear();
        T.Flags = (T.Flags | Opaque | Changed) & ~AsShown;
    });
}

void TTiles::Settle(const QRect& Device)
{
    Visit(Device, [&](TTile& T, const TBox& Tile) { Settle(T, Tile); });
}

void TTiles::SettleAll()
{
    Visit(QRect(0, 0, FWidth, FHeight), [&](TTile& T, const TBox& Tile) { Settle(T, Tile); });
}

void TTiles::PutBack(const QRect& Device)
{
    const TBox d = TBox::Of(Device);
    Visit(Device, [&](TTile& T, const TBox& Tile) {
        const bool whole = d.Contains(Tile);
        // A lazy put-back drops all runs of a tile, so it needs every one inside Device. A run cut
        // by the edge leaves a remainder no record describes, hence Opaque below.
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
        // Remembers whether the screen shows the old pixels, so that Settle can restore AsShown if
        // the same runs return.
        T.Flags = (T.Flags & AsShown) ? (T.Flags | UnderShown) : (T.Flags & ~UnderShown);
        T.Flags |= Under | Changed;
    });
}

void TTiles::PaintedAnew(const QRect& Device)
{
    const TBox d = TBox::Of(Device);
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

bool TTiles::SameRuns(const std::vector<TRun>& A, const std::vector<TRun>& B)
{
    return A.size() == B.size() &&
           (A.empty() || std::memcmp(A.data(), B.data(), A.size() * sizeof(TRun)) == 0);
}

bool TTiles::RunsInside(const TTile& T, const TBox& D)
{
    for (const TRun& r : T.Drawn)
        if (!D.Contains(r.Box))
            return false;
    for (const TRun& r : T.Under)
        if (!D.Contains(r.Box))
            return false;
    return true;
}

bool TTiles::RunsOutside(const TTile& T, const TBox& D)
{
    for (const TRun& r : T.Drawn)
        if (D.Meets(r.Box))
            return false;
    return true;
}

void TTiles::Settle(TTile& T, const TBox& Tile)
{
    if (!(T.Flags & Under))
        return;
    T.Flags &= ~Under;
    // Order counts: equal runs recorded in another order are simply written again.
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

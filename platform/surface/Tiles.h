#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QImage>
#include <QRect>

#include "platform/Canvas.h"
#include "platform/DevicePixels.h"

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
class TTiles final : public TCanvas::TRunSink
{
public:
    static constexpr int Shift = 4; // 16 device pixels a side
    // The most runs a tile records; drawn on more, it is kept as its pixels.
    static constexpr size_t MaxRuns = 48;

    // The tiles of Surface, whose painted picture Painted is (of the same size).
    TTiles(QImage& Surface, const QImage& Painted) : FSurface(Surface), FPainted(Painted) {}

    // Every tile as just painted, none shown yet.
    void Reset();

    // Writes a run of Color over Device, which lies inside the surface, and records it. A
    // tile put back lazily is only recorded: it is written, if at all, when it settles.
    void Write(const QRect& Device, QRgb Color) override;

    // Device was drawn on by a painter: its tiles are as they now are, no runs describe them.
    void DrawnOtherwise(const QRect& Device);

    // Settles every tile Device meets (before a painter draws there).
    void Settle(const QRect& Device);
    void SettleAll();

    // What was drawn straight inside Device goes: the painted picture is put back there.
    void PutBack(const QRect& Device);

    // Device (one rectangle of a rendering) was painted anew, and the painted picture
    // taken from it; every tile it meets was settled before.
    void PaintedAnew(const QRect& Device);

    // Settles the tiles that changed and calls Shown(tile) for each that differs from what
    // the screen was last given, row by row.
    template <class FnT> void Show(FnT&& Shown);

private:
    using TBox = DevicePixels::TBox;
    enum : uint8_t {
        Changed = 1,     // since it was last looked at for the screen
        Opaque = 2,      // drawn on by a painter, or too often: no runs describe it
        Under = 4,       // put back lazily: Under lies under Drawn
        AsShown = 8,     // the screen shows its pixels as they are (unless Under)
        UnderShown = 16, // put back lazily from pixels the screen showed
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

    TBox TileBox(int Column, int Row) const
    {
        const int left = Column << Shift, top = Row << Shift;
        return {left, top, std::min(left + (1 << Shift), FWidth) - 1,
                std::min(top + (1 << Shift), FHeight) - 1};
    }
    TTile& At(int Column, int Row)
    {
        return FTiles[static_cast<size_t>(Row) * static_cast<size_t>(FColumns) +
                      static_cast<size_t>(Column)];
    }

    static bool SameRuns(const std::vector<TRun>& A, const std::vector<TRun>& B);
    static bool RunsInside(const TTile& T, const TBox& D);
    static bool RunsOutside(const TTile& T, const TBox& D);

    // Makes the tile's pixels its painted picture with its runs over it, if it was put
    // back lazily and its new runs differ from those under them.
    void Settle(TTile& T, const TBox& Tile);

    // Calls Fn(tile, its box) for every tile Device meets.
    template <class FnT> void Visit(const QRect& Device, FnT&& Fn);

    QImage& FSurface;
    const QImage& FPainted;
    int FWidth = 0;
    int FHeight = 0;
    int FColumns = 0;
    int FRows = 0;
    std::vector<TTile> FTiles;
};

template <class FnT> void TTiles::Show(FnT&& Shown)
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

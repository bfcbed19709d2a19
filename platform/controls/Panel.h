#pragma once

#include "platform/WinControl.h"

enum class TBevelCut : uint8_t { bvNone, bvLowered, bvRaised };

// A container that draws its colour and its bevels; its client rectangle is its whole
// area, its aligned children are arranged inside the bevels.
class TPanel : public TWinControl
{
public:
    explicit TPanel(TComponent* AOwner);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);

    void GetPublished(TPropList& List) override;

protected:
    void PaintWindow(QPainter& Painter, const QRect& Rect) override;
    QRect AlignRect() const override;

private:
    TBevelCut FBevelOuter = TBevelCut::bvRaised;
    TBevelCut FBevelInner = TBevelCut::bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
};

// Draws a bevel of Width pixels just inside Rect and shrinks Rect by it.
void Frame3D(QPainter& Painter, QRect& Rect, TColor TopColor, TColor BottomColor, int Width);

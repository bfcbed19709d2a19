#include "components/Mvball.h"

TMovingBall::TMovingBall(TComponent* AOwner) : TBouncer(AOwner)
{
    SetLeft(100);
    SetTop(100);
    SetHeight(20);
    SetWidth(20);
    StartMoving();
}

void TMovingBall::Paint()
{
    // Only the outline: the parent's background shows inside and around it.
    TCanvas* canvas = Canvas();
    canvas->Pen()->SetColor(clRed);
    canvas->Brush()->SetStyle(TBrushStyle::bsClear);
    canvas->Ellipse(0, 0, Width(), Height());
}

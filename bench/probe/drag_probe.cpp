// Runs the real window with a 30-point curve at smoothness 300 and "Drag" down, and
// measures one drag that a driver makes with the real mouse (bench/drag_cost.sh): the
// motions the drawing area's handler receives while the point is picked, and the CPU
// time of the process over the drag, with the paint events per widget.
//
//   drag_probe        prints "ready X Y" (the screen position of the dragged point) once
//                     the window is shown, reports when the drag's button is released,
//                     and ends
//   drag_probe --still  the same with the showcase standing still (the turning label's
//                     timer off, the ball, the pictures and the marquee stopped), so that
//                     the CPU time is the drag's alone and needs no idle share taken out
//
// It reads the display from the environment like any Qt program: run it under Xvfb with
// QT_QPA_PLATFORM=xcb, at any scale factor (QT_SCALE_FACTOR).
#include <cstring>
#include <string>

#include <QApplication>
#include <QTimer>

#include "app/Main.h"
#include "bench/probe/Counters.h"
#include "bench/probe/DragPicture.h"
#include "bench/probe/DragRun.h"
#include "components/BouncImg.h"
#include "components/Mvball.h"
#include "components/Rot3DLbl.h"
#include "platform/Application.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/ScrollBar.h"
#include "platform/SpeedButton.h"
#include "platform/SurfaceWidget.h"
#include "platform/Timer.h"

namespace {

std::string SurfaceName(QWidget* Widget)
{
    if (auto* s = dynamic_cast<TSurfaceWidget*>(Widget); s && s->Control())
        return s->Control()->Name();
    return {};
}

// The store as the user leaves it after placing 30 points; the smoothness and the
// "Drag" button as the user sets them.
void SetUpPicture()
{
    for (int k = 0; k < Probe::DragPointCount; ++k) {
        const QPoint p = Probe::DragControlPoint(k);
        CtrlPnts[k].X = RNUMBER(static_cast<long double>(p.x()));
        CtrlPnts[k].Y = RNUMBER(static_cast<long double>(p.y()));
    }
    NumOfPnts = Probe::DragPointCount;
    Form1->lblNumOfPnts->SetCaption(std::to_string(NumOfPnts));
    Form1->ScrollBar1->SetPosition(Probe::DragSmoothness);
    Form1->spdBtnDrag->SetDown(true);
    DragIndex = -1;
}

} // namespace

// The showcase stopped, as it stands.
void StopShowcase()
{
    Form1->Timer1->SetEnabled(false);
    Form1->MovingBall1->SetContinuous(false);
    Form1->BouncingImage1->SetContinuous(false);
    Form1->BouncingImage2->SetContinuous(false);
    Form1->Rotateable3DLabel3->SetContinuous(false);
}

int main(int argc, char** argv)
{
    TApplication application(argv[0]);
    Probe::TPaintCounter paints(&SurfaceName);
    qApp->installEventFilter(&paints);
    application.CreateForm(Form1);
    SetUpPicture();
    if (argc > 1 && std::strcmp(argv[1], "--still") == 0)
        StopShowcase();

    // The handlers the form description bound, wrapped: the drag is the stretch in which
    // a press has picked a point.
    Probe::TDragRun run;
    TPaintBox* box = Form1->PaintBox1;
    TMouseEvent down = box->OnMouseDown;
    TMouseMoveEvent move = box->OnMouseMove;
    TMouseEvent up = box->OnMouseUp;
    box->OnMouseDown = [&](TObject* Sender, TMouseButton Button, TShiftState Shift, int16_t X,
                           int16_t Y) {
        down(Sender, Button, Shift, X, Y);
        if (DragIndex == Probe::DraggedPoint)
            run.Pressed(paints);
    };
    box->OnMouseMove = [&](TObject* Sender, TShiftState Shift, int16_t X, int16_t Y) {
        move(Sender, Shift, X, Y);
        run.Moved();
    };
    box->OnMouseUp = [&](TObject* Sender, TMouseButton Button, TShiftState Shift, int16_t X,
                         int16_t Y) {
        up(Sender, Button, Shift, X, Y);
        run.Released();
        if (run.Done()) {
            qApp->removeEventFilter(&paints);
            Form1->Close();
        }
    };

    // Once the window is up and has painted, the picture is drawn as "Redraw" draws it
    // and the driver is told where to press.
    QTimer::singleShot(500, qApp, [&] {
        Form1->DrawBezier();
        const QPoint p = Probe::DragControlPoint(Probe::DraggedPoint);
        // The driver moves the real mouse in the screen's device pixels: the point's pixel
        // there, at its centre.
        QWidget* area = Form1->Panel5->Widget();
        const QPointF pixel =
            QPointF(area->mapToGlobal(QPoint(box->Left() + p.x(), box->Top() + p.y()))) +
            QPointF(0.5, 0.5);
        run.Ready((pixel * area->devicePixelRatioF()).toPoint(), paints);
    });
    application.Run();
    run.Print("drag_probe", paints);
    return 0;
}

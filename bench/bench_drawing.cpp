// A drag move at the program's limits (30 control points, smoothness 300) and its parts,
// in one run: the full move as a Qt mouse event routed by the surface and shown by the
// event loop; the move through the window's handler and as a routed event, both without
// the showing; and each step of it alone: the curve evaluation, the clearing, the
// polygon with its markers, the curve drawing, and the copy of the drawing area to the
// screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <QApplication>
#include <QMouseEvent>

#include "app/Main.h"
#include "bench/probe/DragPicture.h"
#include "components/BouncImg.h"
#include "components/Mvball.h"
#include "components/Rot3DLbl.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/ScrollBar.h"
#include "platform/SpeedButton.h"
#include "platform/Timer.h"

namespace {

struct Window
{
    std::unique_ptr<TForm1> Form;

    Window()
    {
        Form = std::make_unique<TForm1>(nullptr);
        Form1 = Form.get();
        for (int k = 0; k < Probe::DragPointCount; ++k) {
            const QPoint p = Probe::DragControlPoint(k);
            CtrlPnts[k].X = RNUMBER(static_cast<long double>(p.x()));
            CtrlPnts[k].Y = RNUMBER(static_cast<long double>(p.y()));
        }
        NumOfPnts = Probe::DragPointCount;
        Form->lblNumOfPnts->SetCaption(std::to_string(NumOfPnts));
        Form->ScrollBar1->SetPosition(Probe::DragSmoothness);
        // The showcase stands still, so that the event loop runs only what a move leaves.
        Form->Timer1->SetEnabled(false);
        Form->MovingBall1->SetContinuous(false);
        Form->BouncingImage1->SetContinuous(false);
        Form->BouncingImage2->SetContinuous(false);
        Form->Rotateable3DLabel3->SetContinuous(false);
        // Shown, so that repaint requests and mouse events take the paths they take on
        // the screen.
        Form->Show();
        QApplication::processEvents();
        Form->Panel5->Update();
    }
    TCanvas* Canvas() const { return Form->PaintBox1->Canvas(); }
    // Shows what the move drew on the surface, as the event loop does after a move.
    static void Show() { QApplication::processEvents(); }
};

// Made on first use and destroyed before the application.
std::unique_ptr<Window> gWindow;

Window& TheWindow()
{
    if (!gWindow)
        gWindow = std::make_unique<Window>();
    return *gWindow;
}

void BM_DrawBezier(benchmark::State& State)
{
    Window& w = TheWindow();
    for (auto _ : State) {
        w.Form->DrawBezier();
        benchmark::ClobberMemory();
    }
    Window::Show();
}
BENCHMARK(BM_DrawBezier)->Unit(benchmark::kMicrosecond);

// The steps of DrawBezier one by one, each as the function does it.

void BM_PartCurve(benchmark::State& State)
{
    for (auto _ : State) {
        benchmark::DoNotOptimize(
            BezierCurve(CtrlPnts, MaxCtrlPnts, Probe::DragSmoothness, CurvePnts));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PartCurve)->Unit(benchmark::kMicrosecond);

void BM_PartClearing(benchmark::State& State)
{
    TPaintBox* box = TheWindow().Form->PaintBox1;
    for (auto _ : State) {
        box->Refresh();
        benchmark::ClobberMemory();
    }
    Window::Show();
}
BENCHMARK(BM_PartClearing)->Unit(benchmark::kMicrosecond);

void BM_PartPolygonAndMarkers(benchmark::State& State)
{
    TCanvas* canvas = TheWindow().Canvas();
    for (auto _ : State) {
        canvas->MoveTo(Pixel(CtrlPnts[0].X), Pixel(CtrlPnts[0].Y));
        for (int i = 0; i < MaxCtrlPnts; ++i) {
            const int x = Pixel(CtrlPnts[i].X);
            const int y = Pixel(CtrlPnts[i].Y);
            if (i > 0) {
                canvas->Pen()->SetColor(clYellow);
                canvas->LineTo(x, y);
            }
            canvas->Pen()->SetColor(clRed);
            canvas->Ellipse(x - 2, y - 2, x + 2, y + 2);
        }
        benchmark::ClobberMemory();
    }
    Window::Show();
}
BENCHMARK(BM_PartPolygonAndMarkers)->Unit(benchmark::kMicrosecond);

// Truncation and clamping in extended precision, as a baseline for Pixel: on x87 each
// conversion switches the rounding mode there and back, twice. Not inlined, like Pixel.
[[gnu::noinline]] int16_t ExtendedPixel(RNUMBER Value)
{
    const long double t = truncl(static_cast<long double>(Value));
    return static_cast<int16_t>(std::clamp<long double>(t, INT16_MIN, INT16_MAX));
}

template <int16_t (*ToPixel)(RNUMBER)> void CurveDrawing(benchmark::State& State)
{
    BezierCurve(CtrlPnts, MaxCtrlPnts, Probe::DragSmoothness, CurvePnts);
    TCanvas* canvas = TheWindow().Canvas();
    for (auto _ : State) {
        canvas->MoveTo(ToPixel(CurvePnts[0].X), ToPixel(CurvePnts[0].Y));
        canvas->Pen()->SetColor(clNavy);
        for (int i = 1; i < Probe::DragSmoothness; ++i)
            canvas->LineTo(ToPixel(CurvePnts[i].X), ToPixel(CurvePnts[i].Y));
        benchmark::ClobberMemory();
    }
    Window::Show();
}

void BM_PartCurveDrawing(benchmark::State& State)
{
    CurveDrawing<Pixel>(State);
}
BENCHMARK(BM_PartCurveDrawing)->Unit(benchmark::kMicrosecond);

void BM_CurveDrawingExtendedPixelBaseline(benchmark::State& State)
{
    CurveDrawing<ExtendedPixel>(State);
}
BENCHMARK(BM_CurveDrawingExtendedPixelBaseline)->Unit(benchmark::kMicrosecond);

// The conversions of a move alone, 2 for each of the 30 control points and the 300
// curve points, by Pixel and by the extended baseline.
template <int16_t (*ToPixel)(RNUMBER)> void Conversions(benchmark::State& State)
{
    BezierCurve(CtrlPnts, MaxCtrlPnts, Probe::DragSmoothness, CurvePnts);
    for (auto _ : State) {
        int sum = 0;
        for (int i = 0; i < MaxCtrlPnts; ++i)
            sum += ToPixel(CtrlPnts[i].X) + ToPixel(CtrlPnts[i].Y);
        for (int i = 0; i < Probe::DragSmoothness; ++i)
            sum += ToPixel(CurvePnts[i].X) + ToPixel(CurvePnts[i].Y);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_PixelConversions(benchmark::State& State)
{
    Conversions<Pixel>(State);
}
BENCHMARK(BM_PixelConversions)->Unit(benchmark::kMicrosecond);

void BM_PixelConversionsExtendedBaseline(benchmark::State& State)
{
    Conversions<ExtendedPixel>(State);
}
BENCHMARK(BM_PixelConversionsExtendedBaseline)->Unit(benchmark::kMicrosecond);

// What the event loop does after a move: the drawing area, all of it drawn anew, goes
// from the surface to the screen.
void BM_PartCopyToScreen(benchmark::State& State)
{
    Window& w = TheWindow();
    w.Form->DrawBezier();
    Window::Show();
    QWidget* surface = w.Form->Panel5->Widget();
    const QRect area(w.Form->PaintBox1->Left(), w.Form->PaintBox1->Top(),
                     w.Form->PaintBox1->Width(), w.Form->PaintBox1->Height());
    for (auto _ : State) {
        surface->repaint(area);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PartCopyToScreen)->Unit(benchmark::kMicrosecond);

// A point inside the drawing area, near the middle of the polygon, picked by a press
// as the user would and dragged back and forth by 7 pixels, so every move changes the
// curve.
constexpr int DragPoint = Probe::DraggedPoint;

struct Drag
{
    Window& W = TheWindow();
    QWidget* Surface = W.Form->Panel5->Widget();
    QPoint Origin = QPoint(W.Form->PaintBox1->Left(), W.Form->PaintBox1->Top());
    int X = static_cast<int>(static_cast<long double>(CtrlPnts[DragPoint].X));
    int Y = static_cast<int>(static_cast<long double>(CtrlPnts[DragPoint].Y));

    Drag()
    {
        W.Form->spdBtnDrag->SetDown(true);
        Send(QEvent::MouseButtonPress, X, Qt::LeftButton);
    }
    ~Drag()
    {
        Send(QEvent::MouseButtonRelease, X, Qt::NoButton);
        W.Form->spdBtnDrag->SetDown(false);
        Window::Show();
    }
    bool Picked() const { return DragIndex == DragPoint; }
    int16_t MoveX(int64_t Iteration) const { return static_cast<int16_t>(X + (Iteration % 2) * 7); }
    void Send(QEvent::Type Type, int AtX, Qt::MouseButtons Buttons)
    {
        const QPointF pos = QPointF(Origin + QPoint(AtX, Y));
        QMouseEvent e(Type, pos, Surface->mapToGlobal(pos),
                      Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(Surface, &e);
    }
};

void BM_DragMove(benchmark::State& State)
{
    Drag d;
    if (!d.Picked())
        State.SkipWithError("the press did not pick the point");
    TShiftState left;
    left.Bits = TShiftState::ssLeft;
    int64_t n = 0;
    for (auto _ : State) {
        d.W.Form->PaintBox1MouseMove(d.W.Form->PaintBox1, left, d.MoveX(n++),
                                     static_cast<int16_t>(d.Y));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DragMove)->Unit(benchmark::kMicrosecond);

void BM_DragMoveEvent(benchmark::State& State)
{
    Drag d;
    if (!d.Picked())
        State.SkipWithError("the press did not pick the point");
    int64_t n = 0;
    for (auto _ : State) {
        d.Send(QEvent::MouseMove, d.MoveX(n++), Qt::LeftButton);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DragMoveEvent)->Unit(benchmark::kMicrosecond);

// The full move: the routed event, then the event loop shows the result.
void BM_DragMoveShown(benchmark::State& State)
{
    Drag d;
    if (!d.Picked())
        State.SkipWithError("the press did not pick the point");
    int64_t n = 0;
    for (auto _ : State) {
        d.Send(QEvent::MouseMove, d.MoveX(n++), Qt::LeftButton);
        Window::Show();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DragMoveShown)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "120");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gWindow.reset();
    return 0;
}

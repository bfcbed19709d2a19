// One full redraw of the drawing area at the program's limits (30 control points,
// smoothness 300) against its parts: the curve evaluation alone and the same 300-point
// polyline drawn with the canvas alone. A mouse move while dragging a point is measured
// twice: through the window's handler, and as a Qt mouse event routed by the surface.
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QMouseEvent>

#include "app/Main.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/ScrollBar.h"
#include "platform/SpeedButton.h"

namespace {

struct Window
{
    std::unique_ptr<TForm1> Form;

    Window()
    {
        Form = std::make_unique<TForm1>(nullptr);
        Form1 = Form.get();
        for (int k = 0; k < MaxCtrlPnts; ++k) {
            CtrlPnts[k].X = RNUMBER(10.0L + 19.0L * k);
            CtrlPnts[k].Y = RNUMBER((k % 2 ? 380.0L : 20.0L) + 3.0L * k);
        }
        NumOfPnts = MaxCtrlPnts;
        Form->ScrollBar1->SetPosition(300);
        // Shown, so that repaint requests and mouse events take the paths they take on
        // the screen; no event loop runs between iterations.
        Form->Show();
        QApplication::processEvents();
        Form->Panel5->Update();
    }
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
    w.Form->Panel5->SurfaceImage(); // ends the direct painting
}
BENCHMARK(BM_DrawBezier)->Unit(benchmark::kMicrosecond);

void BM_CurveOnly(benchmark::State& State)
{
    for (auto _ : State) {
        benchmark::DoNotOptimize(BezierCurve(CtrlPnts, MaxCtrlPnts, 300, CurvePnts));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CurveOnly)->Unit(benchmark::kMicrosecond);

void BM_PolylineOnly(benchmark::State& State)
{
    Window& w = TheWindow();
    BezierCurve(CtrlPnts, MaxCtrlPnts, 300, CurvePnts);
    TCanvas* canvas = w.Form->PaintBox1->Canvas();
    for (auto _ : State) {
        canvas->MoveTo(static_cast<int>(static_cast<long double>(CurvePnts[0].X)),
                       static_cast<int>(static_cast<long double>(CurvePnts[0].Y)));
        canvas->Pen()->SetColor(clNavy);
        for (int i = 1; i < 300; ++i)
            canvas->LineTo(static_cast<int>(static_cast<long double>(CurvePnts[i].X)),
                           static_cast<int>(static_cast<long double>(CurvePnts[i].Y)));
        benchmark::ClobberMemory();
    }
    w.Form->Panel5->SurfaceImage();
}
BENCHMARK(BM_PolylineOnly)->Unit(benchmark::kMicrosecond);

// A point inside the drawing area, near the middle of the polygon, picked by a press
// as the user would and dragged back and forth by 7 pixels, so every move changes the
// curve.
constexpr int DragPoint = 14;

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
        W.Form->Panel5->SurfaceImage();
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

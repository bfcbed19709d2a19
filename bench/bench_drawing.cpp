// One full redraw of the drawing area at the program's limits (30 control points,
// smoothness 300) against its parts: the curve evaluation alone and the same 300-point
// polyline drawn with the canvas alone.
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>

#include "app/Main.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/ScrollBar.h"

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
        Form->Panel5->Update();
    }
};

Window& TheWindow()
{
    static Window w;
    return w;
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
    return 0;
}

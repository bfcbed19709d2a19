// Editing at the program's limits (30 control points, smoothness 300), at a device pixel
// ratio of 2 unless QT_SCALE_FACTOR says otherwise, against the drawing area drawn anew, in
// one run: Ctrl+C (the picture taken, the SVG and the text written, the entry put on the
// clipboard; the PNG is encoded only when a program asks for it, measured apart) against
// Redraw shown on the screen; an undo and a redo of a drag against Redraw alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>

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
    std::unique_ptr<TForm1> Form = std::make_unique<TForm1>(nullptr);

    Window()
    {
        Form1 = Form.get();
        Form->ScrollBar1->SetPosition(Probe::DragSmoothness);
        // The showcase stands still, so that the event loop runs only what editing leaves.
        Form->Timer1->SetEnabled(false);
        Form->MovingBall1->SetContinuous(false);
        Form->BouncingImage1->SetContinuous(false);
        Form->BouncingImage2->SetContinuous(false);
        Form->Rotateable3DLabel3->SetContinuous(false);
        Form->Show();
        QApplication::processEvents();
        // The points placed as the mouse places them, so that each is a step.
        for (int k = 0; k < Probe::DragPointCount; ++k) {
            const QPoint p = Probe::DragControlPoint(k);
            Form->PaintBox1MouseUp(Form->PaintBox1, TMouseButton::mbLeft, {},
                                   static_cast<int16_t>(p.x()), static_cast<int16_t>(p.y()));
        }
        Show();
    }
    static void Show() { QApplication::processEvents(); }
};

std::unique_ptr<Window> gWindow;

Window& TheWindow()
{
    if (!gWindow)
        gWindow = std::make_unique<Window>();
    return *gWindow;
}

// The baseline of copying: the whole drawing area drawn anew by a click of Redraw and shown
// on the screen.
void BM_RedrawShown(benchmark::State& State)
{
    const Window& w = TheWindow();
    for (auto _ : State) {
        w.Form->spdBtnRedraw->Click();
        Window::Show();
        benchmark::ClobberMemory();
    }
    State.counters["ratio"] = w.Form->PaintBox1->ShownPixels().devicePixelRatio();
}
BENCHMARK(BM_RedrawShown)->Unit(benchmark::kMicrosecond);

void BM_CopyDrawing(benchmark::State& State)
{
    Window& w = TheWindow();
    for (auto _ : State) {
        w.Form->CopyDrawing();
        benchmark::ClobberMemory();
    }
    State.counters["png_px"] = static_cast<double>(w.Form->PaintBox1->ShownPixels().size().width());
}
BENCHMARK(BM_CopyDrawing)->Unit(benchmark::kMicrosecond);

// What a program that pastes the picture costs the copier once: the PNG encoded.
void BM_CopiedPngEncoded(benchmark::State& State)
{
    Window& w = TheWindow();
    for (auto _ : State) {
        w.Form->CopyDrawing();
        benchmark::DoNotOptimize(QGuiApplication::clipboard()->mimeData()->data("image/png"));
    }
}
BENCHMARK(BM_CopiedPngEncoded)->Unit(benchmark::kMicrosecond);

// The baseline of undoing: a click of Redraw (the button's click, as the mouse and its key
// make it), which draws the same picture.
void BM_Redraw(benchmark::State& State)
{
    const Window& w = TheWindow();
    for (auto _ : State) {
        w.Form->spdBtnRedraw->Click();
        benchmark::ClobberMemory();
    }
    Window::Show();
}
BENCHMARK(BM_Redraw)->Unit(benchmark::kMicrosecond);

// A drag of one point made once (press, a move, release, as the mouse makes it), then
// undone and redone in turn: each iteration gives back the points and draws them.
void BM_UndoRedoDrag(benchmark::State& State)
{
    Window& w = TheWindow();
    TForm1& f = *w.Form;
    const QPoint p = Probe::DragControlPoint(Probe::DraggedPoint);
    f.spdBtnDrag->SetDown(true);
    f.PaintBox1MouseDown(f.PaintBox1, TMouseButton::mbLeft, {}, static_cast<int16_t>(p.x()),
                         static_cast<int16_t>(p.y()));
    f.PaintBox1MouseMove(f.PaintBox1, {}, static_cast<int16_t>(p.x() + 7),
                         static_cast<int16_t>(p.y()));
    f.PaintBox1MouseUp(f.PaintBox1, TMouseButton::mbLeft, {}, static_cast<int16_t>(p.x() + 7),
                       static_cast<int16_t>(p.y()));
    f.spdBtnDrag->SetDown(false);
    if (!f.History().CanUndo())
        State.SkipWithError("the drag was no step");
    bool undo = true;
    for (auto _ : State) {
        if (undo)
            f.Undo();
        else
            f.Redo();
        undo = !undo;
        benchmark::ClobberMemory();
    }
    Window::Show();
}
BENCHMARK(BM_UndoRedoDrag)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "120");
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gWindow.reset();
    return 0;
}

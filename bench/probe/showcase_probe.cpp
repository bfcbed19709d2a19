// Runs the real window with no input for a while and reports how its animation behaves:
// the ticks each of its timers delivers per second against the rate its interval
// promises, the heap allocations inside each timer's handler and in the whole event
// loop, the CPU time over the wall time, and the area that paint events cover per widget.
//
//   showcase_probe [SECONDS [WARMUP]]     (defaults 10 and 2)
//   showcase_probe --first-paint NS       prints the milliseconds from NS (the time of the
//                                         real-time clock, in ns, when it was started) to
//                                         the window's first paint shown, and ends
//
// It reads the display from the environment like any Qt program: run it under Xvfb with
// QT_QPA_PLATFORM=xcb, or with QT_QPA_PLATFORM=offscreen.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "app/Main.h"
#include "bench/probe/Counters.h"
#include "platform/Application.h"
#include "platform/SurfaceWidget.h"
#include "platform/Timer.h"
#include "platform/WinControl.h"

namespace {

struct TTimerProbe
{
    TTimer* Timer = nullptr;
    std::string Name; // the timer's own name, else its owner's
    uint64_t TicksAtStart = 0;
    uint64_t TicksAtStop = 0;
    uint64_t HandlerAllocations = 0; // inside OnTimer, while measuring
    bool Measuring = false;
};

void FindTimers(const TComponent& Owner, std::vector<TTimerProbe>& Probes)
{
    for (TComponent* c : Owner.Components()) {
        if (!c)
            continue;
        if (auto* t = dynamic_cast<TTimer*>(c))
            Probes.push_back({t, t->Name().empty() ? Owner.Name() : t->Name()});
        FindTimers(*c, Probes);
    }
}

std::string SurfaceName(QWidget* Widget)
{
    if (auto* s = dynamic_cast<TSurfaceWidget*>(Widget); s && s->Control())
        return s->Control()->Name();
    return {};
}

// Until the end of the first paint of the window: the backing store is flushed before
// the event loop runs the zero timer.
class TFirstPaint : public QObject
{
public:
    TFirstPaint(QWidget* Window, int64_t StartNs) : FWindow(Window), FStartNs(StartNs) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // The window itself is covered by its panels: any widget of it painting counts.
        if (Event->type() == QEvent::Paint && !FSeen && Watched->isWidgetType() &&
            static_cast<QWidget*>(Watched)->window() == FWindow) {
            FSeen = true;
            QTimer::singleShot(0, qApp, [this] {
                timespec t{};
                clock_gettime(CLOCK_REALTIME, &t);
                const int64_t now = int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
                std::printf("%.1f\n", static_cast<double>(now - FStartNs) / 1e6);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QWidget* FWindow;
    int64_t FStartNs;
    bool FSeen = false;
};

int FirstPaint(const char* Program, int64_t StartNs)
{
    TApplication application(Program);
    application.CreateForm(Form1);
    TFirstPaint watch(Form1->Widget(), StartNs);
    qApp->installEventFilter(&watch);
    return application.Run();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "--first-paint")
        return FirstPaint(argv[0], std::atoll(argv[2]));
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const double warmup = argc > 2 ? std::atof(argv[2]) : 2.0;

    TApplication application(argv[0]);
    Probe::TPaintCounter paints(&SurfaceName);
    qApp->installEventFilter(&paints);
    application.CreateForm(Form1);

    std::vector<TTimerProbe> probes;
    FindTimers(*Form1, probes);
    // Each handler is wrapped to count what it allocates. Setting the handler restarts
    // the timer, before the warm-up.
    for (TTimerProbe& p : probes) {
        TNotifyEvent handler = p.Timer->OnTimer();
        p.Timer->SetOnTimer([&p, handler](TObject* Sender) {
            const uint64_t before = Probe::Allocations();
            handler(Sender);
            if (p.Measuring)
                p.HandlerAllocations += Probe::Allocations() - before;
        });
    }

    Probe::TWindow window;
    QTimer::singleShot(static_cast<int>(warmup * 1000), Qt::PreciseTimer, qApp, [&] {
        for (TTimerProbe& p : probes) {
            p.TicksAtStart = p.Timer->TicksDelivered();
            p.Measuring = true;
        }
        window.Start(paints);
    });
    QTimer::singleShot(static_cast<int>((warmup + seconds) * 1000), Qt::PreciseTimer, qApp, [&] {
        window.Stop();
        qApp->removeEventFilter(&paints);
        for (TTimerProbe& p : probes) {
            p.TicksAtStop = p.Timer->TicksDelivered();
            p.Measuring = false;
        }
        Form1->Close();
    });
    application.Run();

    const double wall = window.Wall();
    uint64_t ticks = 0;
    std::printf("showcase_probe: %.1f s after %.1f s of warm-up\n", wall, warmup);
    bool ratesOk = true;
    for (const TTimerProbe& p : probes) {
        const uint64_t n = p.TicksAtStop - p.TicksAtStart;
        ticks += n;
        const double rate = static_cast<double>(n) / wall;
        const double promised = 1000.0 / p.Timer->Interval();
        const double off = 100.0 * (rate - promised) / promised;
        ratesOk = ratesOk && std::fabs(off) <= 5.0;
        std::printf("  timer %-20s %5u ms %8.2f ticks/s (promised %6.2f, %+5.1f %%)"
                    " %6.2f allocations/tick in the handler\n",
                    p.Name.c_str(), p.Timer->Interval(), rate, promised, off,
                    n ? static_cast<double>(p.HandlerAllocations) / static_cast<double>(n) : 0.0);
    }
    std::printf("  cpu/wall %.4f\n", window.CpuShare());
    std::printf("  allocations %.1f/s, %.2f per tick of all timers\n",
                static_cast<double>(window.Allocations()) / wall,
                ticks ? static_cast<double>(window.Allocations()) / static_cast<double>(ticks)
                      : 0.0);
    Probe::PrintPaints(paints, wall);
    std::printf("  rates within 5 %%: %s\n", ratesOk ? "yes" : "no");
    return 0;
}

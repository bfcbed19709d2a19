/*
 * Counts calls to the C allocation functions by standing in for them, reads the process CPU and
 * monotonic clocks, and tallies painted pixels per widget from an event filter. A window copies
 * the allocation total and both clocks at its start and end, so its results are differences. The
 * paint tallies stay in the counter instead: starting a window clears them, but stopping it does
 * not freeze them.
 */
#include "bench/probe/Counters.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

// The allocator's own entry points, which the counting wrappers below forward to. Defined
// in the executable, the wrappers take the place of the C library's for every library
// the process loads, Qt's included.
extern "C" {
void* __libc_malloc(size_t Size);
void* __libc_calloc(size_t Count, size_t Size);
void* __libc_realloc(void* Pointer, size_t Size);
}

namespace {

// Constant-initialised, so it is valid for allocations made before main. Relaxed order is enough,
// as only the total matters.
std::atomic<uint64_t> gAllocations{0};

double Seconds(clockid_t Clock)
{
    timespec t{};
    clock_gettime(Clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

extern "C" {

void* malloc(size_t Size) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(Size);
}

void* calloc(size_t Count, size_t Size) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(Count, Size);
}

void* realloc(void* Pointer, size_t Size) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(Pointer, Size);
}

} // extern "C"

namespace Probe {

uint64_t Allocations()
{
    return gAllocations.load(std::memory_order_relaxed);
}

double CpuSeconds()
{
    return Seconds(CLOCK_PROCESS_CPUTIME_ID);
}

double WallSeconds()
{
    return Seconds(CLOCK_MONOTONIC);
}

TPaintCounter::TPaintCounter(TNamer Namer) : FNamer(Namer) {}

bool TPaintCounter::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::Paint && Watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(Watched);
        std::string name = FNamer ? FNamer(widget) : std::string();
        // Widgets that end up with the same name share one tally.
        if (name.empty())
            name = widget->objectName().isEmpty() ? widget->metaObject()->className()
                                                  : widget->objectName().toStdString();
        TTally& t = FTallies[name];
        ++t.Events;
        // The rectangles of a QRegion do not overlap, so no pixel counts twice: 100 x 20 and 50 x
        // 10 add 2500.
        for (const QRect& r : static_cast<QPaintEvent*>(Event)->region())
            t.Pixels += static_cast<uint64_t>(r.width()) * static_cast<uint64_t>(r.height());
    }
    // False lets the event go on to the widget; true would keep it from painting.
    return false;
}

void TWindow::Start(TPaintCounter& Paints)
{
    Paints.Reset();
    FAllocStart = Probe::Allocations();
    FCpuStart = CpuSeconds();
    FWallStart = WallSeconds();
}

void TWindow::Stop()
{
    // Reads in the reverse order of Start, so the wall-clock stretch lies inside the CPU and
    // allocation ones.
    FWallEnd = WallSeconds();
    FCpuEnd = CpuSeconds();
    FAllocEnd = Probe::Allocations();
}

void PrintPaints(const TPaintCounter& Paints, double Seconds)
{
    uint64_t pixels = 0, events = 0;
    for (const auto& [name, t] : Paints.Tallies()) {
        std::printf("  paint %-20s %8.1f events/s %10.0f pixels/s\n", name.c_str(),
                    static_cast<double>(t.Events) / Seconds,
                    static_cast<double>(t.Pixels) / Seconds);
        pixels += t.Pixels;
        events += t.Events;
    }
    std::printf("  paint %-20s %8.1f events/s %10.0f pixels/s\n", "(all)",
                static_cast<double>(events) / Seconds, static_cast<double>(pixels) / Seconds);
}

} // namespace Probe

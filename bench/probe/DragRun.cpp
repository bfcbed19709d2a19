/*
 * Measures one drag in two windows: an idle one from the ready line to the first press, and a drag
 * one from there to the release. Two flags make later presses and stray releases do nothing, so
 * the report covers a single drag.
 */
#include "bench/probe/DragRun.h"

#include <cstdio>

namespace Probe {

void TDragRun::Ready(QPoint Global, TPaintCounter& Paints)
{
    FIdle.Start(Paints);
    std::printf("ready %d %d\n", Global.x(), Global.y());
    // Stdout is fully buffered into a pipe, so without the flush a waiting driver might not see
    // the line.
    std::fflush(stdout);
}

void TDragRun::Pressed(TPaintCounter& Paints)
{
    if (FDragging || FDone)
        return;
    FIdle.Stop();
    FDrag.Start(Paints);
    FDragging = true;
}

void TDragRun::Released()
{
    if (!FDragging)
        return;
    FDrag.Stop();
    FDragging = false;
    FDone = true;
}

void TDragRun::Print(const char* Program, const TPaintCounter& Paints) const
{
    const double wall = FDrag.Wall();
    const double cpu = FDrag.CpuShare() * wall;
    const double idle = FIdle.CpuShare();
    const auto motions = static_cast<double>(FMotions);
    uint64_t paints = 0;
    for (const auto& [name, t] : Paints.Tallies())
        paints += t.Events;
    std::printf("%s\n", Program);
    std::printf("  motions handled %.0f in %.2f s (%.1f/s)\n", motions, wall, motions / wall);
    std::printf("  cpu %.3f s, cpu/wall %.4f; before the press cpu/wall %.4f over %.1f s\n", cpu,
                cpu / wall, idle, FIdle.Wall());
    std::printf("  paint events per motion %.2f, allocations per motion %.1f\n",
                static_cast<double>(paints) / motions,
                static_cast<double>(FDrag.Allocations()) / motions);
    std::printf("  cpu per motion %.1f us\n", 1e6 * cpu / motions);
    // With 0.5 s of CPU over 2 s and an idle share of 0.05, 0.4 s remain, or 4000 us for each of
    // 100 motions.
    std::printf("  cpu per motion without the idle share %.1f us\n",
                1e6 * (cpu - idle * wall) / motions);
    PrintPaints(Paints, wall);
}

} // namespace Probe

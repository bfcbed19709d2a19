#pragma once

// What a measuring run counts in its own process: heap allocations, the area that
// paint events cover, and the clocks.
#include <cstdint>
#include <map>
#include <string>

#include <QObject>

class QEvent;
class QWidget;

namespace Probe {

// Calls of malloc, calloc and realloc since the start of the process.
uint64_t Allocations();

// CPU time of the process and wall-clock time, in seconds.
double CpuSeconds();
double WallSeconds();

// Sums, per widget, the pixels of the regions its paint events cover. Installed on the
// application, so it sees every paint event before the widget does.
class TPaintCounter : public QObject
{
public:
    // Names a widget in the report; unnamed widgets are reported by class.
    using TNamer = std::string (*)(QWidget*);
    explicit TPaintCounter(TNamer Namer = nullptr);

    // Pixels and paint events per name since the last Reset.
    struct TTally
    {
        uint64_t Pixels = 0;
        uint64_t Events = 0;
    };
    const std::map<std::string, TTally>& Tallies() const { return FTallies; }
    void Reset() { FTallies.clear(); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TNamer FNamer;
    std::map<std::string, TTally> FTallies;
};

// One measured stretch of time: CPU over wall, allocations, and the paint tallies.
class TWindow
{
public:
    void Start(TPaintCounter& Paints);
    void Stop();
    double Wall() const { return FWallEnd - FWallStart; }
    double CpuShare() const { return (FCpuEnd - FCpuStart) / Wall(); }
    uint64_t Allocations() const { return FAllocEnd - FAllocStart; }

private:
    double FWallStart = 0, FWallEnd = 0, FCpuStart = 0, FCpuEnd = 0;
    uint64_t FAllocStart = 0, FAllocEnd = 0;
};

// Prints the paint tallies over Seconds, one line per widget, with a total.
void PrintPaints(const TPaintCounter& Paints, double Seconds);

} // namespace Probe

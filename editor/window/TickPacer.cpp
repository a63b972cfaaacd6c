#include "TickPacer.h"

namespace ombrel::editor::window
{
int TickPacer::afterTick (Tick tick) noexcept
{
    if (tick.sweeping)
    {
        quietTicks = 0;
        hz = sweepHz;
    }
    else if (tick.somethingChanged)
    {
        quietTicks = 0;
        hz = activeHz;
    }
    else if (++quietTicks >= quietTicksBeforeResting)
    {
        quietTicks = quietTicksBeforeResting;
        hz = restingHz;
    }

    return hz;
}

void TickPacer::wake()
{
    quietTicks = 0;

    if (hz == activeHz || hz == sweepHz)
        return;

    hz = activeHz;

    if (onRateChanged)
        onRateChanged (hz);
}
} // namespace ombrel::editor::window

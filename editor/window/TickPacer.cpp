#include "TickPacer.h"

#include <algorithm>

namespace ombrel::editor::window
{
int TickPacer::afterTick (Tick tick) noexcept
{
    sweeping = tick.sweeping;

    if (tick.sweeping || tick.somethingChanged)
        quietTicks = 0;
    else
        quietTicks = std::min (quietTicks + 1, quietTicksBeforeResting);

    hz = tick.sweeping ? sweepHz : quietTicks >= quietTicksBeforeResting ? restingHz : activeHz;
    return hz;
}

void TickPacer::wake()
{
    quietTicks = 0;

    // A sweep keeps its own rate; only a resting editor changes its rate.
    if (sweeping || hz == activeHz)
        return;

    hz = activeHz;

    if (onRateChanged)
        onRateChanged (hz);
}
} // namespace ombrel::editor::window

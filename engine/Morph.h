#pragma once

namespace ombrel
{
/** Which sources a note plays. */
enum class MorphLayout
{
    pairAB,
    pairCD,
    fourSources
};

/** The first lane of a layout and how many lanes it plays. */
struct LayoutLanes
{
    int firstSource;
    int count;
};

LayoutLanes lanesOfLayout (MorphLayout layout) noexcept;

/** Two lanes and a crossfade: the output is `first` at fraction 0 and `second` at 1. */
struct MorphBlend
{
    int first = 0;
    int second = 0;
    float fraction = 0.0f;
};

/** Maps a morph position to two lanes and a fraction.
    @param x            morph position 0 … 1 (limited to it; NaN counts as 0)
    @param count        lanes of the note (2 or 4)
    @param mask         included sources, bit s for source s (only used with 4 lanes)
    @param returnBlend  −1, or 0 … 1 during a looping sweep's direct return
*/
MorphBlend morphBlend (float x, int count, int mask, float returnBlend) noexcept;

} // namespace ombrel

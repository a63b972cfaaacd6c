/*
 * Reduces a sample buffer to one low/high pair per plot column, each already scaled by shownLevel,
 * and writes them into the caller's fixed-size Extents without allocating.
 */
#include "WaveformExtents.h"

#include <algorithm>

namespace ombrel::editor::displays::WaveformExtents
{
void compute (const float* samples, int numSamples, int inView, int numColumns, Extents& extents) noexcept
{
    const int n = std::clamp (numColumns, 0, maxColumns);
    inView = samples != nullptr ? std::clamp (inView, 0, std::max (0, numSamples)) : 0;
    extents.numColumns = n;

    // With no samples or a null buffer, every column sits at shownLevel(0), the 0.5 midline.
    if (inView == 0)
    {
        std::fill_n (extents.low.begin(), n, shownLevel (0.0f));
        std::fill_n (extents.high.begin(), n, shownLevel (0.0f));
        return;
    }

    for (int c = 0; c < n; ++c)
    {
        const auto first = (int) ((long long) c * inView / n);
        const auto end = (int) ((long long) (c + 1) * inView / n);
        // Example with inView 10 and n 4: column 0 covers samples 0 … 2 and column 3 covers 7 … 9,
        // because end 10 is cut back to the view's last sample.
        const int last = end > first ? std::min (end, inView - 1) : first; // reaches the next column's first sample

        float lo = shownLevel (samples[first]), hi = lo;

        for (int i = first + 1; i <= last; ++i)
        {
            const float v = shownLevel (samples[i]);
            lo = std::min (lo, v);
            hi = std::max (hi, v);
        }

        extents.low[(size_t) c] = lo;
        extents.high[(size_t) c] = hi;
    }
}
} // namespace ombrel::editor::displays::WaveformExtents

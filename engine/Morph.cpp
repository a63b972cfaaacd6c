#include "Morph.h"

#include <algorithm>
#include <cmath>

namespace ombrel
{
LayoutLanes lanesOfLayout (MorphLayout layout) noexcept
{
    switch (layout)
    {
        case MorphLayout::fourSources: return { 0, 4 };
        case MorphLayout::pairCD: return { 2, 2 };
        case MorphLayout::pairAB: break;
    }

    return { 0, 2 };
}

MorphBlend morphBlend (float x, int count, int mask, float returnBlend) noexcept
{
    if (count == 4 && returnBlend >= 0.0f)
    {
        const int m = mask != 0 ? mask : 15;
        int firstIncluded = 0, lastIncluded = 0;

        for (int i = 0; i < 4; ++i)
            if ((m >> i) & 1) { firstIncluded = i; break; }

        for (int i = 3; i >= 0; --i)
            if ((m >> i) & 1) { lastIncluded = i; break; }

        return { lastIncluded, firstIncluded, firstIncluded == lastIncluded ? 0.0f : returnBlend };
    }

    // Limited to 0 … 1; a position that is not a number plays the first lane, so no
    // lane index is ever made from NaN.
    const float p = x >= 0.0f ? std::min (x, 1.0f) : 0.0f;
    float d = (float) (count - 1) * p;

    if (count == 4)
    {
        // Positions within 0.0011 of a source snap onto it.
        const float nearest = std::round (d);

        if (std::abs (d - nearest) <= 0.0011f)
            d = nearest;

        if (mask != 15)
        {
            // Excluded sources are skipped; the line keeps its spacing A = 0 … D = 3.
            int previous = -1;

            for (int i = 0; i < 4; ++i)
            {
                if (((mask >> i) & 1) == 0)
                    continue;

                if ((float) i >= d)
                {
                    if (previous < 0 || d == (float) i)
                        return { i, i, 0.0f };

                    return { previous, i, (d - (float) previous) / (float) (i - previous) };
                }

                previous = i;
            }

            const int last = std::max (previous, 0);
            return { last, last, 0.0f };
        }
    }

    const int k = std::min ((int) d, count - 2);
    return { k, k + 1, d - (float) k };
}

} // namespace ombrel

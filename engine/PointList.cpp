/*
 * Builds a sorted breakpoint list from eight (time, value) settings and reads it, or a fixed
 * five-point envelope, by linear interpolation at a body fraction f.
 */
#include "PointList.h"

#include <algorithm>

namespace ombrel
{
void PointList::build (const SourceSettings& settings, int firstTimeIndex, int firstValueIndex) noexcept
{
    *this = PointList {};

    struct Point
    {
        float time, value;
    };

    Point user[8];
    int numUser = 0;

    for (int n = 0; n < 8; ++n)
    {
        const float time = settings[(size_t) (firstTimeIndex + n)];

        // Times of 0 and 1 belong to the fixed start and end points, so only points strictly
        // inside take part.
        if (time > 0.0f && time < 1.0f)
            user[numUser++] = { time, settings[(size_t) (firstValueIndex + n)] };
    }

    // At most eight points: an insertion sort, stable for equal times (as std::sort is
    // for so few elements), which GCC 12 does not mistake for an out-of-bounds access.
    for (int i = 1; i < numUser; ++i)
    {
        const auto point = user[i];
        int j = i;

        for (; j > 0 && point.time < user[j - 1].time; --j)
            user[j] = user[j - 1];

        user[j] = point;
    }

    // User points follow index 0, the start point (0, 0) left by the reset; count reaches at most
    // 1 + 8 + 1 = capacity.
    for (int i = 0; i < numUser; ++i)
    {
        times[count] = user[i].time;
        values[count] = user[i].value;
        ++count;
    }

    times[count] = 1.0f;
    values[count] = 0.0f;
    ++count;
}

float evalPoints (const PointList& list, float f) noexcept
{
    for (int i = 1; i < list.count; ++i)
    {
        // The first point at or after f closes the segment: with (0, 0), (0.5, 1), (1, 0), f =
        // 0.25 gives 0.5.
        if (f <= list.times[i])
            return list.values[i - 1]
                   + (f - list.times[i - 1]) / (list.times[i] - list.times[i - 1]) * (list.values[i] - list.values[i - 1]);
    }

    return 0.0f;
}

float envelope5 (const SourceSettings& settings, int base, float f) noexcept
{
    const float* levels = settings.data() + base;
    const float times[5] = { 0.0f, settings[(size_t) base + 5], settings[(size_t) base + 6], settings[(size_t) base + 7], 1.0f };

    for (int k = 0; k < 4; ++k)
    {
        if (f <= times[k + 1])
            return levels[k] + (f - times[k]) / (times[k + 1] - times[k]) * (levels[k + 1] - levels[k]);
    }

    // Past time 1 the envelope holds its last level.
    return levels[4];
}

} // namespace ombrel

#pragma once

#include "SourceParameters.h"

namespace ombrel
{
/** A small sorted breakpoint list: the start point (0, 0), up to eight user
    points in ascending time, and the end point (1, 0). Times are fractions of
    the source's body length.
*/
struct PointList
{
    static constexpr int capacity = 10;

    float times[capacity] {};
    float values[capacity] {};
    int count = 1;

    /** Builds the list from eight (time, value) parameter pairs starting at the
        given indices. Only points strictly between 0 and 1 take part.
    */
    void build (const SourceSettings& settings, int firstTimeIndex, int firstValueIndex) noexcept;
};

/** Linear interpolation through the list; 0 past its last point or when it
    holds only the start point.
*/
float evalPoints (const PointList& list, float f) noexcept;

/** The five-point envelope whose levels start at `base` (levels base … base+4,
    times of points 2–4 at base+5 … base+7; point 1 sits at 0 and point 5 at 1).
*/
float envelope5 (const SourceSettings& settings, int base, float f) noexcept;

} // namespace ombrel

/*
 * Groups a value's lanes by shaper index so block stages run each distinct shaper once.
 */
#include "Shapers.h"

namespace ombrel
{
namespace
{
    /** The mask of one lane alone. */
    template <typename V>
    inline auto laneMask (int lane) noexcept
    {
        bool on[laneCount<V>] {};
        on[lane] = true;
        return maskOfLanes (on, V{});
    }
} // namespace

template <typename V>
ShaperSet<V> makeShaperSet (const int* laneShapes) noexcept
{
    ShaperSet<V> set;
    // Counting starts at 0, not the default 1, since every group is added here.
    set.count = 0;

    for (int lane = 0; lane < laneCount<V>; ++lane)
    {
        int k = 0;

        // Looks up this lane's shape among the groups so far: shapes {2, 0, 2, 0} give group 2 on
        // lanes 0 and 2, group 0 on lanes 1 and 3.
        while (k < set.count && set.shapes[k] != laneShapes[lane])
            ++k;

        if (k == set.count)
        {
            set.shapes[k] = laneShapes[lane];
            set.lanes[k] = laneMask<V> (lane);
            ++set.count;
        }
        else
        {
            set.lanes[k] = set.lanes[k] | laneMask<V> (lane);
        }
    }

    return set;
}

template ShaperSet<float> makeShaperSet<float> (const int*) noexcept;
template ShaperSet<Float4> makeShaperSet<Float4> (const int*) noexcept;
#if OMBREL_USE_SSE2
template ShaperSet<PortableFloat4> makeShaperSet<PortableFloat4> (const int*) noexcept;
#endif

} // namespace ombrel

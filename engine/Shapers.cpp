#include "Shapers.h"

namespace ombrel
{
namespace
{
    inline bool laneMask (bool, int, bool on) noexcept
    {
        return on;
    }

    inline Mask4 laneMask (Mask4, int lane, bool on) noexcept
    {
        float bits[4] = {};
        bits[lane] = on ? 1.0f : 0.0f;
        return Float4::load (bits) != 0.0f;
    }
} // namespace

template <typename V>
ShaperSet<V> makeShaperSet (const int* laneShapes) noexcept
{
    using Mask = typename ShaperSet<V>::Mask;
    ShaperSet<V> set;
    set.count = 0;

    for (int lane = 0; lane < laneCount<V>; ++lane)
    {
        int k = 0;

        while (k < set.count && set.shapes[k] != laneShapes[lane])
            ++k;

        if (k == set.count)
        {
            set.shapes[k] = laneShapes[lane];
            set.lanes[k] = laneMask (Mask{}, lane, true);
            ++set.count;
        }
        else
        {
            set.lanes[k] = set.lanes[k] | laneMask (Mask{}, lane, true);
        }
    }

    return set;
}

template ShaperSet<float> makeShaperSet<float> (const int*) noexcept;
template ShaperSet<Float4> makeShaperSet<Float4> (const int*) noexcept;

} // namespace ombrel

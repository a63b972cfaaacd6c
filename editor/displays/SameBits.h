#pragma once

#include <array>
#include <cstring>

/** Values compared bit for bit: a value stuck at NaN equals itself, so it is no
    change on every tick, and −0 differs from +0 as the drawing may.
*/
namespace ombrel::editor::displays
{
inline bool sameBits (float a, float b) noexcept
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

template <size_t n>
bool sameBits (const std::array<float, n>& a, const std::array<float, n>& b) noexcept
{
    return std::memcmp (a.data(), b.data(), n * sizeof (float)) == 0;
}
} // namespace ombrel::editor::displays

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>

namespace vurutest
{
/** The largest difference of the two colours in any of red, green and blue (0 … 255):
    what a pixel probe compares against its tolerance.
*/
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max (
        { std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
}

/** The summed difference of red, green and blue (0 … 765): what the display and
    theme probes compare, a pixel's blend between two colours included.
*/
inline int sumDistance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
}
} // namespace vurutest

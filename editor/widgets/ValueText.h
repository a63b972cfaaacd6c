#pragma once

#include <juce_core/juce_core.h>

namespace ombrel::editor::widgets
{
/** The text a value box shows: the value to three significant figures (at most three
    decimals, trailing zeros dropped) followed by its unit, "150 Hz", "23 ms",
    "0.25", "-6.5 dB". Percent signs follow the number directly ("50%").
*/
juce::String valueText (double value, const juce::String& unit);

/** The value a typed text means, with or without its unit: "150", "150 Hz" and
    "150Hz" are 150 for a parameter in Hz; "2.9 kHz" is 2900 for one in Hz, "0.2 s"
    is 200 for one in ms and "200 ms" is 0.2 for one in s. Text that starts with no
    number means 0, as the framework's own reading does.
*/
double valueFromText (const juce::String& text, const juce::String& unit);
} // namespace ombrel::editor::widgets

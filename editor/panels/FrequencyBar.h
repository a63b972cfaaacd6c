#pragma once

#include "Panel.h"

#include <functional>

namespace ombrel::editor::panels
{
/** The spectrum's own choices, along the top right of its panel: the 4.5 dB/oct
    tilt and which part of the kick it analyses. Message thread.
*/
class FrequencyBar : public Panel
{
public:
    static constexpr int width = 240, height = 20;

    struct Layout
    {
        juce::Rectangle<int> tiltToggle, spectrumRangeBox;
    };

    /** Pure. */
    static Layout layout();

    FrequencyBar();

    void resized() override;

    /** Either choice changed. */
    std::function<void()> onChange;

    juce::ToggleButton tiltToggle;
    juce::ComboBox spectrumRangeBox;

    JUCE_DECLARE_NON_COPYABLE (FrequencyBar)
};
} // namespace ombrel::editor::panels

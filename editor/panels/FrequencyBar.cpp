/*
 * Sets up the spectrum's range box, which starts on "Zoom window", and its tilt toggle, and
 * reports a change to either through the one onChange callback. The owner then reads the new
 * choices back from the controls.
 */
#include "FrequencyBar.h"

namespace ombrel::editor::panels
{
FrequencyBar::Layout FrequencyBar::layout()
{
    return { { 0, 0, 117, height }, { 121, 0, 119, height } };
}

FrequencyBar::FrequencyBar()
{
    spectrumRangeBox.addItem ("Whole kick", 1);
    spectrumRangeBox.addItem ("Zoom window", 2);
    spectrumRangeBox.addItem ("Gain band", 3);
    spectrumRangeBox.setSelectedId (2, juce::dontSendNotification);
    tiltToggle.setButtonText ("Tilt 4.5 dB/oct");

    const auto changed = [this]
    {
        // This is checked on every change, so a change made before the owner sets onChange is
        // dropped.
        if (onChange != nullptr)
            onChange();
    };
    spectrumRangeBox.onChange = changed;
    tiltToggle.onClick = changed;

    addAndShow (spectrumRangeBox, tiltToggle);
}

void FrequencyBar::resized()
{
    const auto b = layout();
    tiltToggle.setBounds (b.tiltToggle);
    spectrumRangeBox.setBounds (b.spectrumRangeBox);
}
} // namespace ombrel::editor::panels

#pragma once

#include "Panel.h"
#include "editor/widgets/DragWaveButton.h"

#include <array>
#include <functional>

namespace ombrel::editor::panels
{
/** The bar above the waveform: what "Preview" plays (Mix, A … D), "Preview",
    "Random", and the kick saved or dragged out as a WAV. Message thread.
*/
class AuditionBar : public Panel
{
public:
    static constexpr int height = 28;

    struct Layout
    {
        std::array<juce::Rectangle<int>, 5> auditionButtons; // Mix, A … D
        juce::Rectangle<int> previewButton, randomButton, saveWavButton, dragWave;
    };

    /** Where everything sits in a bar this wide: the WAV buttons keep to the right. Pure. */
    static Layout layout (int width);

    AuditionBar();

    void resized() override;

    /** Lights the button of what "Preview" plays: 0 = Mix, 1 … 4 = source A … D. */
    void lightAuditionButton (int selection);

    /** A click on Mix (0) or A … D (1 … 4). */
    std::function<void (int selection)> onAuditionChosen;

    std::array<juce::TextButton, 5> auditionButtons; // Mix, A … D
    juce::TextButton previewButton, randomButton, saveWavButton;
    widgets::DragWaveButton dragWave;

    JUCE_DECLARE_NON_COPYABLE (AuditionBar)
};
} // namespace ombrel::editor::panels

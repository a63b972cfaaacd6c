/*
 * Lays out and wires the audition bar. layout() computes every bound from the width alone,
 * resized() applies it, and the five audition buttons report their index through onAuditionChosen.
 */
#include "AuditionBar.h"

namespace ombrel::editor::panels
{
AuditionBar::Layout AuditionBar::layout (int width)
{
    Layout b;

    for (int k = 0; k < (int) b.auditionButtons.size(); ++k)
        b.auditionButtons[(size_t) k] = { 43 * k, 0, 39, height };

    b.previewButton = { 224, 0, 72, height };
    b.randomButton = { 304, 0, 72, height };
    // Both WAV buttons are placed from the right edge: Drag WAV fills the last 89 px and Save WAV
    // ends 7 px before it.
    b.saveWavButton = { width - 184, 0, 88, height };
    b.dragWave = { width - 89, 0, 89, height };
    return b;
}

AuditionBar::AuditionBar()
{
    const char* auditionTexts[] = { "Mix", "A", "B", "C", "D" };

    for (int k = 0; k < (int) auditionButtons.size(); ++k)
    {
        auditionButtons[(size_t) k].setButtonText (auditionTexts[k]);
        // Each lambda captures its own k, so a click reports 0 for Mix and 1 … 4 for A … D.
        auditionButtons[(size_t) k].onClick = [this, k]
        {
            if (onAuditionChosen != nullptr)
                onAuditionChosen (k);
        };
    }

    previewButton.setButtonText ("Preview");
    previewButton.setTooltip ("Preview the selected Mix or individual source. Click A, B, C or D to hear and edit that source.");
    randomButton.setButtonText ("Random");
    saveWavButton.setButtonText ("Save WAV");
    dragWave.setButtonText ("Drag WAV");

    addAndShowAll (auditionButtons);
    addAndShow (previewButton, saveWavButton, randomButton, dragWave);
}

void AuditionBar::resized()
{
    const auto b = layout (getWidth());

    for (size_t k = 0; k < auditionButtons.size(); ++k)
        auditionButtons[k].setBounds (b.auditionButtons[k]);

    previewButton.setBounds (b.previewButton);
    randomButton.setBounds (b.randomButton);
    saveWavButton.setBounds (b.saveWavButton);
    dragWave.setBounds (b.dragWave);
}

void AuditionBar::lightAuditionButton (int selection)
{
    // A selection outside 0 … 4 leaves every button unlit.
    for (size_t k = 0; k < auditionButtons.size(); ++k)
        auditionButtons[k].setToggleState ((int) k == selection, juce::dontSendNotification);
}
} // namespace ombrel::editor::panels

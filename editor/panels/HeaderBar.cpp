/*
 * Places the preset and WAV buttons and the history slot at fixed x positions, and keeps Theme 108
 * px from the right edge (x 892 in a 1000 px bar). A control shown in the slot is only reparented
 * here and tracked by a SafePointer. So resized moves it only while it still exists and is still
 * this bar's child.
 */
#include "HeaderBar.h"

namespace ombrel::editor::panels
{
HeaderBar::Layout HeaderBar::layout (int width)
{
    return { { 321, 12, 131, 36 }, { 461, 12, 112, 36 }, { width - 108, 12, 86, 36 }, { 582, 12, 84, 36 } };
}

HeaderBar::HeaderBar()
{
    browsePresetsButton.setButtonText ("Browse presets");
    wavLibraryButton.setButtonText ("WAV Library");
    wavLibraryButton.setTooltip ("Browse Ableton WAVs, add folders, or import files into sources A to D.");
    themeButton.setButtonText ("Theme");

    addAndShow (themeButton, browsePresetsButton, wavLibraryButton);
}

void HeaderBar::showInHistorySlot (juce::Component* control)
{
    historySlotControl = control;

    // Passing nullptr only forgets the control; a control shown earlier stays a child of this bar.
    if (control != nullptr)
    {
        addAndMakeVisible (control);
        control->setBounds (layout (getWidth()).historySlot);
    }
}

void HeaderBar::resized()
{
    const auto b = layout (getWidth());
    browsePresetsButton.setBounds (b.browsePresetsButton);
    wavLibraryButton.setBounds (b.wavLibraryButton);
    themeButton.setBounds (b.themeButton);

    if (auto* control = historySlotControl.getComponent(); control != nullptr && control->getParentComponent() == this)
        control->setBounds (b.historySlot);
}
} // namespace ombrel::editor::panels

#pragma once

#include "editor/PageModel.h"
#include "editor/widgets/ChoiceBox.h"
#include "editor/widgets/DragWaveButton.h"
#include "editor/widgets/LabelledSlider.h"
#include "engine/SourceParameters.h"

#include <array>

namespace ombrel::editor::panels
{
/** Every control of the editor window, configured with its texts, items, tooltips
    and fixed parameter attachments. The page sliders and the mute toggle are bound
    by the editor's page model instead. Message thread.
*/
struct EditorControls
{
    using ButtonAttachment = juce::ButtonParameterAttachment;

    static constexpr int numSources = ombrel::numSources;
    static constexpr int numGlobals = ombrel::numGlobalParameters;
    /** The global sliders shown (Morph, Low morph, Crossover, Output, Pitch jitter). */
    static constexpr std::array<int, 5> shownGlobalSliders{ ombrel::gp::morph, ombrel::gp::lowMorph, ombrel::gp::crossoverHz,
                                                            ombrel::gp::output, ombrel::gp::pitchJitterPercent };
    /** The globals that are switches (Split morph … Velocity), shown as toggles. */
    static constexpr std::array<int, 5> globalSwitches{ ombrel::gp::splitMorph, ombrel::gp::matchLevel, ombrel::gp::cleanAttack,
                                                        ombrel::gp::keyTracking, ombrel::gp::velocity };

    explicit EditorControls (KickModel& model);

    /** The controls in the order they are added to the editor (the page sliders
        are added by the page model).
    */
    std::vector<juce::Component*> inAddingOrder();

    juce::TextButton themeButton;
    std::array<widgets::ChoiceBox, numSources> sourceBoxes; ///< a choice loads a preset: delivered at once
    widgets::ChoiceBox morphLayoutBox;
    juce::ComboBox editSourceBox, zoomBox, driveLayerBox, gainBandBox, spectrumRangeBox;
    juce::ToggleButton tiltToggle;
    std::array<juce::TextButton, 5> auditionButtons; // Mix, A … D
    juce::TextButton previewButton, saveWavButton, randomButton;
    std::array<juce::TextButton, numPages> pageButtons;
    juce::TextButton saveSetupButton, loadSetupButton, undoButton, redoButton, browsePresetsButton, resetCurveButton,
        resetSourceButton, previewSoloButton, historyButton, presetClickButton, removeBandButton, wavLibraryButton;
    juce::ToggleButton envelopeToggle, muteLayerToggle;
    std::unique_ptr<ButtonAttachment> muteAttachment; ///< bound by the page model on "Click" and "Grit"
    juce::String muteAttachedId;
    widgets::DragWaveButton dragWave;
    std::array<juce::ToggleButton, 5> globalToggles;
    std::array<std::unique_ptr<ButtonAttachment>, 5> globalToggleAttachments;
    std::array<widgets::LabelledSlider, numGlobals> globalSliders;
    std::array<widgets::LabelledSlider, numPageRows> pageSliders;
    widgets::LabelledSlider sweepTimeSlider, sweepMaxSlider;
    juce::TextButton sweepButton;
    juce::ToggleButton loopToggle, pingPongToggle;
    std::unique_ptr<ButtonAttachment> loopAttachment, pingPongAttachment;
    std::array<juce::ToggleButton, numSources> includeToggles;

    JUCE_DECLARE_NON_COPYABLE (EditorControls)
};
} // namespace ombrel::editor::panels

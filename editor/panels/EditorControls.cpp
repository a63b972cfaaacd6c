/*
 * Creates and configures every control of the editor in one object. It sets captions, tooltips,
 * combo box items with their default choices and slider styles, and binds sliders and toggles to
 * the model's parameters. The constructor adds nothing as a child; inAddingOrder hands the
 * components to the caller as pointers, in the order they are to be added. The attachments the
 * model returns are stored in members, so each binding lasts as long as these controls.
 */
#include "EditorControls.h"

#include "plugin/ParameterTable.h"
#include "presets/FactoryPresets.h"

namespace ombrel::editor::panels
{
namespace
{
    // The global sliders and the page sliders share this value box size; the sweep sliders use
    // narrower boxes.
    constexpr int valueBoxWidth = 76;
    constexpr int valueBoxHeight = 23;

    void addItems (juce::ComboBox& box, const juce::String& prefix, int count, int selectedId)
    {
        for (int i = 1; i <= count; ++i)
            box.addItem (prefix + juce::String (i), i);

        box.setSelectedId (selectedId, juce::dontSendNotification);
    }
} // namespace

EditorControls::EditorControls (KickModel& model)
{

    themeButton.setButtonText ("Theme");

    for (int s = 0; s < numSources; ++s)
    {
        auto& box = sourceBoxes[(size_t) s];

        // Each box gets one item per factory preset, with id preset index + 1 and the source
        // letter in front. No item is selected, so each box shows its nothing-selected text until
        // a choice is made.
        for (int p = 0; p < numFactoryPresets; ++p)
            box.addItem (sourceLetter (s) + "  " + factoryPresets[(size_t) p].name, p + 1);

        box.setTextWhenNothingSelected ("Source " + sourceLetter (s));
    }

    const char* auditionTexts[] = { "Mix", "A", "B", "C", "D" };

    for (size_t k = 0; k < auditionButtons.size(); ++k)
        auditionButtons[k].setButtonText (auditionTexts[k]);

    // Ids 1 … 3 name the morph layouts, and none is selected here.
    morphLayoutBox.addItem ("Morph A / B", 1);
    morphLayoutBox.addItem ("Morph C / D", 2);
    morphLayoutBox.addItem ("Morph A / B / C / D", 3);

    previewButton.setButtonText ("Preview");
    previewButton.setTooltip ("Preview the selected Mix or individual source. Click A, B, C or D to hear and edit that source.");
    saveWavButton.setButtonText ("Save WAV");
    browsePresetsButton.setButtonText ("Browse presets");
    wavLibraryButton.setButtonText ("WAV Library");
    wavLibraryButton.setTooltip ("Browse Ableton WAVs, add folders, or import files into sources A to D.");
    envelopeToggle.setButtonText ("Envelope");
    resetSourceButton.setButtonText ("Reset source");
    resetSourceButton.setTooltip ("Restore all settings for the selected preset or WAV. Undo restores your edits.");
    resetCurveButton.setButtonText ("Reset curve");
    previewSoloButton.setButtonText ("Preview solo");
    muteLayerToggle.setButtonText ("Mute layer");
    saveSetupButton.setButtonText ("Save setup");
    loadSetupButton.setButtonText ("Load setup");
    undoButton.setButtonText ("Undo");
    redoButton.setButtonText ("Redo");
    historyButton.setButtonText ("History");
    presetClickButton.setButtonText ("Preset click");
    removeBandButton.setButtonText ("Remove band");
    randomButton.setButtonText ("Random");
    dragWave.setButtonText ("Drag WAV");

    // Page button k takes the k-th entry of pageNames(), so that list needs at least as many
    // entries as there are page buttons.
    for (size_t k = 0; k < pageButtons.size(); ++k)
        pageButtons[k].setButtonText (pageNames()[k]);

    // Ids are the source index + 1, the same as on the edit bar.
    for (int s = 0; s < numSources; ++s)
        editSourceBox.addItem ("Edit source " + sourceLetter (s), s + 1);
    editSourceBox.setSelectedId (1, juce::dontSendNotification);

    addItems (driveLayerBox, "Drive layer ", 3, 1);

    const char* zoomTexts[] = { "Full kick", "First 100 ms", "First 25 ms", "First 10 ms", "First 5 ms" };
    for (int i = 0; i < 5; ++i)
        zoomBox.addItem (zoomTexts[i], i + 1);
    zoomBox.setSelectedId (1, juce::dontSendNotification);

    addItems (gainBandBox, "Gain band ", 4, 1);

    spectrumRangeBox.addItem ("Whole kick", 1);
    spectrumRangeBox.addItem ("Zoom window", 2);
    spectrumRangeBox.addItem ("Gain band", 3);
    // Zoom window (id 2) is the spectrum range chosen at start.
    spectrumRangeBox.setSelectedId (2, juce::dontSendNotification);

    tiltToggle.setButtonText ("Tilt 4.5 dB/oct");

    // Only the indices in shownGlobalSliders get a label, a style and a parameter binding; the
    // other rows of globalSliders stay untouched.
    for (int k : shownGlobalSliders)
    {
        auto& row = globalSliders[(size_t) k];
        row.label.setText (globalDescriptor (k).name, juce::dontSendNotification);
        row.setStyle (valueBoxWidth, valueBoxHeight);
        row.attach (model, ParameterIds::global (k));
    }

    for (size_t i = 0; i < globalToggles.size(); ++i)
    {
        // Toggle i is bound to the global switch globalSwitches[i], so the two arrays must stay in
        // step.
        const int k = globalSwitches[i];
        globalToggles[i].setButtonText (globalDescriptor (k).name);
        globalToggleAttachments[i] = model.attachControl (ParameterIds::global (k), globalToggles[i]);
    }

    sweepMaxSlider.label.setText ("Sweep max (s)", juce::dontSendNotification);
    sweepMaxSlider.setStyle (67, valueBoxHeight);
    sweepMaxSlider.slider.setTooltip ("Set the upper limit for the Sweep time slider, in seconds.");
    sweepMaxSlider.attach (model, ParameterIds::morphSweepMaximumSeconds);

    sweepTimeSlider.label.setText ("Sweep (s)", juce::dontSendNotification);
    // Unlike Sweep max, the Sweep time slider is only styled here and gets no parameter binding.
    sweepTimeSlider.setStyle (58, valueBoxHeight);

    sweepButton.setButtonText ("Sweep");
    sweepButton.setTooltip ("Start from the current morph position or stop the sweep.");

    for (int s = 0; s < numSources; ++s)
    {
        auto& toggle = includeToggles[(size_t) s];
        toggle.setButtonText (sourceLetter (s));
        toggle.setClickingTogglesState (false); // the state follows the parameters
        toggle.setTooltip ("Include " + sourceLetter (s) + " in the four-source morph and sweep.");
    }

    loopToggle.setButtonText ("Loop");
    loopToggle.setTooltip ("Repeat with a direct blend from the last active kick to the first.");
    loopAttachment = model.attachControl (ParameterIds::morphSweepLoop, loopToggle);

    pingPongToggle.setButtonText ("Ping-pong");
    pingPongToggle.setTooltip ("With Loop on, retrace the same points in reverse before repeating.");
    pingPongAttachment = model.attachControl (ParameterIds::morphSweepPingPong, pingPongToggle);

    // Page sliders only get their style here; no label or binding is set for them.
    for (auto& row : pageSliders)
        row.setStyle (valueBoxWidth, valueBoxHeight);
}

// The list gives the order in which the components are to be added. In JUCE that is also their
// painting order, with later components on top.
std::vector<juce::Component*> EditorControls::inAddingOrder()
{
    std::vector<juce::Component*> list;
    // A fold expression pushes each argument's address in argument order.
    const auto add = [&list] (auto&... components) { (list.push_back (&components), ...); };
    const auto addAll = [&list] (auto& components)
    {
        for (auto& c : components)
            list.push_back (&c);
    };

    add (themeButton);
    addAll (sourceBoxes);
    addAll (auditionButtons);
    add (morphLayoutBox, previewButton, saveWavButton, browsePresetsButton, wavLibraryButton, envelopeToggle, resetSourceButton,
         resetCurveButton, previewSoloButton, muteLayerToggle, saveSetupButton, loadSetupButton, undoButton, redoButton,
         historyButton, presetClickButton, removeBandButton, randomButton, dragWave);
    addAll (pageButtons);
    add (editSourceBox, driveLayerBox, zoomBox, gainBandBox, spectrumRangeBox, tiltToggle);

    // Only the shown global rows are listed, each as its label and then its slider, which matches
    // the rows the constructor set up.
    for (int k : shownGlobalSliders)
        add (globalSliders[(size_t) k].label, globalSliders[(size_t) k].slider);

    addAll (globalToggles);
    add (sweepMaxSlider.label, sweepMaxSlider.slider, sweepTimeSlider.label, sweepTimeSlider.slider, sweepButton);
    addAll (includeToggles);
    add (loopToggle, pingPongToggle);
    return list;
}
} // namespace ombrel::editor::panels

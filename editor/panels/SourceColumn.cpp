/*
 * Builds and places the left column: a box and step arrows per source, the morph layout box, the
 * shown global sliders and switches, the sweep controls and the setup buttons. Most controls write
 * to processor.model directly or through attachments. Stepping a kick and starting a sweep are
 * passed to the owner through onStepKick and onSweepStarting first. sync brings the sweep button
 * and slider, the box texts and the morph layout back in line with the model, and reports whether
 * any source's sample object changed. layout depends only on the height.
 */
#include "SourceColumn.h"

#include "editor/widgets/SweepStopper.h"
#include "plugin/ParameterTable.h"
#include "plugin/Processor.h"
#include "presets/FactoryPresets.h"

namespace ombrel::editor::panels
{
namespace
{
    constexpr int valueBoxHeight = 23;
} // namespace

SourceColumn::Layout SourceColumn::layout (int height)
{
    using R = juce::Rectangle<int>;
    Layout b;

    // Two boxes a row, each with its previous/next arrows stacked at its right.
    for (int s = 0; s < numSources; ++s)
    {
        // Even sources go left (x 0) and odd ones right (x 142); sources 0 and 1 take the top row.
        // For source 3 the slot is (142, 32, 135, 28): the box spans x 142 … 262, and its arrows
        // sit at x 263, y 32 and y 46.
        const R slot (s % 2 == 0 ? 0 : 142, s < 2 ? 0 : 32, 135, 28);
        b.sourceBoxes[(size_t) s] = slot.withWidth (120);
        b.previousArrows[(size_t) s] = { slot.getRight() - 14, slot.getY(), 14, 14 };
        b.nextArrows[(size_t) s] = { slot.getRight() - 14, slot.getY() + 14, 14, 14 };
    }
    b.morphLayoutBox = { 0, 66, width, 25 };
    b.morphFieldArea = { 0, 98, width, 101 };

    for (size_t k = 0; k < b.globalRows.size(); ++k)
    {
        // The five rows start at y 211, 242, 273, 304 and 335.
        const int y = 211 + 31 * (int) k;
        b.globalRows[k] = { { 0, y, 109, 27 }, { 109, y, 168, 27 } };
    }

    // Two toggles a row; the right ones end at the column's edge, the last row ends
    // where the sweep row begins.
    for (int i = 0; i < (int) b.globalToggles.size(); ++i)
        b.globalToggles[(size_t) i] = { i % 2 == 0 ? 0 : 139, 371 + 29 * (i / 2), i % 2 == 0 ? 139 : 138, i < 4 ? 27 : 26 };

    b.sweepTime = { { 0, 455, 73, 26 }, { 73, 455, 98, 26 } };
    b.sweepButton = { 177, 455, 100, 26 };
    b.sweepMax = { { 0, 485, 109, 27 }, { 109, 485, 168, 27 } };

    // The setup buttons keep to the bottom as the window grows.
    const int bottom = juce::jmax (height, minimumHeight) - 28;
    b.saveSetupButton = { 0, bottom, 130, 28 };
    b.loadSetupButton = { 139, bottom, 138, 28 };
    return b;
}

SourceColumn::SourceColumn (Processor& p) : processor (p)
{
    auto& model = processor.model;

    for (int s = 0; s < numSources; ++s)
    {
        auto& box = sourceBoxes[(size_t) s];

        for (int preset = 0; preset < numFactoryPresets; ++preset)
            box.addItem (sourceLetter (s) + "  " + factoryPresets[(size_t) preset].name, preset + 1);

        box.setTextWhenNothingSelected ("Source " + sourceLetter (s));
        box.onChange = [this, s]
        {
            // The index is −1 when the box shows text that matches no item, such as a WAV or user
            // kick name written by syncSourceBoxes, so nothing is loaded.
            if (const int preset = sourceBoxes[(size_t) s].getSelectedItemIndex(); preset >= 0)
                processor.model.loadSource (s, preset);
        };
    }

    for (int s = 0; s < numSources; ++s)
    {
        auto& previous = previousArrows[(size_t) s];
        auto& next = nextArrows[(size_t) s];
        previous.setDirection (widgets::StepArrow::Direction::previous);
        previous.setTooltip ("Load the previous kick of the preset window's list into " + sourceLetter (s) + ".");
        next.setTooltip ("Load the next kick of the preset window's list into " + sourceLetter (s) + ".");
        previous.onClick = [this, s] { stepKick (s, -1); };
        next.onClick = [this, s] { stepKick (s, 1); };
    }

    morphLayoutBox.addItem ("Morph A / B", 1);
    morphLayoutBox.addItem ("Morph C / D", 2);
    morphLayoutBox.addItem ("Morph A / B / C / D", 3);
    // The model's layout is 0-based while the ids start at 1. setMorphLayout is handed the id (1 …
    // 3), not the model's value.
    morphLayoutBox.setSelectedId ((int) model.reader.morphLayout() + 1, juce::dontSendNotification);
    morphLayoutBox.onChange = [this]
    {
        if (const int choice = morphLayoutBox.getSelectedId(); choice > 0)
            processor.model.setMorphLayout (choice);
    };

    // Only the entries listed in shownGlobalSliders are labelled, attached and added; the other
    // entries of globalSliders stay unbound and hidden.
    for (int k : shownGlobalSliders)
    {
        auto& row = globalSliders[(size_t) k];
        row.label.setText (globalDescriptor (k).name, juce::dontSendNotification);
        row.setStyle (76, valueBoxHeight);
        row.attach (model, ParameterIds::global (k));
    }

    for (size_t i = 0; i < globalToggles.size(); ++i)
    {
        const int k = globalSwitches[i];
        globalToggles[i].setButtonText (globalDescriptor (k).name);
        // The attachment is stored at the same index as its toggle, and globalSwitches[i] gives
        // both their parameter.
        globalToggleAttachments[i] = model.attachControl (ParameterIds::global (k), globalToggles[i]);
    }

    sweepMaxSlider.label.setText ("Sweep max (s)", juce::dontSendNotification);
    sweepMaxSlider.setStyle (67, valueBoxHeight);
    sweepMaxSlider.slider.setTooltip ("Set the upper limit for the Sweep time slider, in seconds.");
    sweepMaxSlider.attach (model, ParameterIds::morphSweepMaximumSeconds);

    sweepTimeSlider.label.setText ("Sweep (s)", juce::dontSendNotification);
    sweepTimeSlider.setStyle (58, valueBoxHeight);
    // The sweep time has no attachment and is written through the model on each change.
    // syncSweepControls writes it back without notification, so syncing does not call this.
    sweepTimeSlider.slider.onValueChange = [this]
    { processor.model.setSweepSeconds ((float) sweepTimeSlider.slider.getValue()); };

    sweepButton.setButtonText ("Sweep");
    sweepButton.setTooltip ("Start from the current morph position or stop the sweep.");
    sweepButton.onClick = [this] { toggleSweep(); };

    saveSetupButton.setButtonText ("Save setup");
    loadSetupButton.setButtonText ("Load setup");

    addAndShowAll (sourceBoxes);
    addAndShowAll (previousArrows);
    addAndShowAll (nextArrows);
    addAndShow (morphLayoutBox, saveSetupButton, loadSetupButton);

    for (int k : shownGlobalSliders)
        addAndShow (globalSliders[(size_t) k].label, globalSliders[(size_t) k].slider);

    addAndShowAll (globalToggles);
    addAndShow (sweepMaxSlider.label, sweepMaxSlider.slider, sweepTimeSlider.label, sweepTimeSlider.slider, sweepButton);

    sweepStopper = std::make_unique<widgets::SweepStopper> (
        model,
        std::vector<juce::Slider*>{ &globalSliders[(size_t) gp::morph].slider, &globalSliders[(size_t) gp::lowMorph].slider });

    // Run once here so the slider's range and the button text are right before the owner's first
    // sync.
    syncSweepControls();
}

SourceColumn::~SourceColumn() = default;

void SourceColumn::resized()
{
    const auto b = layout (getHeight());

    for (size_t s = 0; s < sourceBoxes.size(); ++s)
    {
        sourceBoxes[s].setBounds (b.sourceBoxes[s]);
        previousArrows[s].setBounds (b.previousArrows[s]);
        nextArrows[s].setBounds (b.nextArrows[s]);
    }

    morphLayoutBox.setBounds (b.morphLayoutBox);

    for (size_t k = 0; k < shownGlobalSliders.size(); ++k)
    {
        auto& row = globalSliders[(size_t) shownGlobalSliders[k]];
        row.label.setBounds (b.globalRows[k].label);
        row.slider.setBounds (b.globalRows[k].slider);
    }

    for (size_t i = 0; i < globalToggles.size(); ++i)
        globalToggles[i].setBounds (b.globalToggles[i]);

    sweepTimeSlider.label.setBounds (b.sweepTime.label);
    sweepTimeSlider.slider.setBounds (b.sweepTime.slider);
    sweepButton.setBounds (b.sweepButton);
    sweepMaxSlider.label.setBounds (b.sweepMax.label);
    sweepMaxSlider.slider.setBounds (b.sweepMax.slider);
    saveSetupButton.setBounds (b.saveSetupButton);
    loadSetupButton.setBounds (b.loadSetupButton);
}

//==============================================================================
bool SourceColumn::sync()
{
    syncSweepControls();
    const bool samplesChanged = syncSourceBoxes();
    // The layout is set without notification so that syncing does not echo back into
    // setMorphLayout.
    morphLayoutBox.setSelectedId ((int) processor.model.reader.morphLayout() + 1, juce::dontSendNotification);
    return samplesChanged;
}

void SourceColumn::stepKick (int source, int direction)
{
    if (onStepKick != nullptr)
        onStepKick (source, direction);
}

void SourceColumn::toggleSweep()
{
    auto& model = processor.model;

    if (model.isSweepRunning())
    {
        model.stopSweep();
    }
    else
    {
        // The owner is told before startSweep, so it can prepare before the model's sweep begins.
        if (onSweepStarting != nullptr)
            onSweepStarting();

        model.startSweep();
    }

    // Synced at once so the button reads "Stop sweep" or "Sweep" without waiting for the next
    // sync.
    syncSweepControls();
}

void SourceColumn::syncSweepControls()
{
    auto& model = processor.model;
    const juce::String text = model.isSweepRunning() ? "Stop sweep" : "Sweep";

    if (sweepButton.getButtonText() != text)
        sweepButton.setButtonText (text);

    // The slider follows the values on every tick, so only finite numbers reach it
    // (a slider given NaN sees NaN ≠ NaN as a change and posts itself another update,
    // for ever): each value as its parameter's range reads it, NaN as its default.
    auto& slider = sweepTimeSlider.slider;
    const auto legalValue = [this] (const juce::String& id)
    {
        return (double) processor.parameters.getParameter (id)->getNormalisableRange().snapToLegalValue (
            processor.model.getParameterValue (id));
    };
    const double maximum = legalValue (ParameterIds::morphSweepMaximumSeconds);

    // The range is rebuilt only when the maximum changed. The skew midpoint sqrt(max × 0.5) is the
    // geometric mean of 0.5 and max: a maximum of 8 puts 2 s at the slider's centre.
    if (slider.getMinimum() != 0.5 || slider.getMaximum() != maximum)
    {
        slider.setRange (0.5, maximum, 0.1);
        slider.setSkewFactorFromMidPoint (std::sqrt (maximum * 0.5));
    }

    const double seconds = model.effectiveSweepSeconds();
    // A non-finite effective time falls back to the stored sweep seconds, snapped into range.
    slider.setValue (std::isfinite (seconds) ? seconds : legalValue (ParameterIds::morphSweepSeconds),
                     juce::dontSendNotification);
}

bool SourceColumn::syncSourceBoxes()
{
    bool samplesChanged = false;

    for (int s = 0; s < numSources; ++s)
    {
        auto sample = processor.loadSourceSample (s);
        // The preset index is clamped, so an out-of-range value still names a factory preset. The
        // name prefers the kick name, then the sample's name, then the preset's name.
        const auto preset = juce::jlimit (0, numFactoryPresets - 1, processor.model.presetOfSource (s));
        // A user kick is named by its own name, whether it plays a WAV or not.
        const auto kickName = processor.model.kickNameOfSource (s);
        const auto name = kickName.isNotEmpty() ? kickName
                          : sample != nullptr   ? juce::String (sample->name)
                                                : juce::String (factoryPresets[(size_t) preset].name);
        const auto text = sourceLetter (s) + "  " + name;
        auto& box = sourceBoxes[(size_t) s];

        if (box.getText() != text)
            box.setText (text, juce::dontSendNotification);

        // The comparison is between sample objects, not names. The new one is kept for the next
        // comparison, and any difference makes sync report true.
        if (sample != currentSamples[(size_t) s])
        {
            currentSamples[(size_t) s] = std::move (sample);
            samplesChanged = true;
        }
    }

    return samplesChanged;
}
} // namespace ombrel::editor::panels

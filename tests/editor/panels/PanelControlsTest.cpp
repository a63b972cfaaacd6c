/*
 * Tests the editor's panel controls as built by EditorFixture: button texts and tooltips, combo
 * box items, ids and starting selections, and what the source boxes show after a timer tick. It
 * also checks the styling and limits of labelled sliders, and that each fixed control is attached
 * to its parameter. Most checks are table-driven, with SCOPED_TRACE or streamed names identifying
 * the failing row.
 */
#include "editor/EditorTestSupport.h"

#include "presets/FactoryPresets.h"

using namespace ombrel::editor::widgets;

using vurutest::EditorFixture;
using vurutest::expectSliderAttached;
using vurutest::expectToggleAttached;

namespace
{
// Collects item texts by index, so both order and content are compared.
juce::StringArray itemTexts (const juce::ComboBox& box)
{
    juce::StringArray texts;
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add (box.getItemText (i));
    return texts;
}

std::vector<int> itemIds (const juce::ComboBox& box)
{
    std::vector<int> ids;
    for (int i = 0; i < box.getNumItems(); ++i)
        ids.push_back (box.getItemId (i));
    return ids;
}

// Gives the ids 1..n. JUCE combo box ids must be non-zero, and getSelectedId returns 0 when
// nothing is chosen, so consecutive items are expected to be numbered from 1.
std::vector<int> oneTo (int n)
{
    std::vector<int> ids;
    for (int i = 1; i <= n; ++i)
        ids.push_back (i);
    return ids;
}

} // namespace

TEST_F (EditorFixture, ButtonsCarryTheirTextsAndTooltips)
{
    auto& c = panels();

    // Each row holds a button, its expected text and its expected tooltip. An empty tooltip string
    // means the button must carry none.
    const std::vector<std::tuple<juce::Button*, juce::String, juce::String>> table{
        { &c.header.themeButton, "Theme", "" },
        { &c.auditions.previewButton, "Preview",
          "Preview the selected Mix or individual source. Click A, B, C or D to hear and edit that source." },
        { &c.auditions.saveWavButton, "Save WAV", "" },
        { &c.header.browsePresetsButton, "Browse presets", "" },
        { &c.header.wavLibraryButton, "WAV Library", "Browse Ableton WAVs, add folders, or import files into sources A to D." },
        { &c.pages.envelopeToggle, "Envelope", "" },
        { &c.pages.resetSourceButton, "Reset source",
          "Restore all settings for the selected preset or WAV. Undo restores your edits." },
        { &c.pages.resetCurveButton, "Reset curve", "" },
        { &c.pages.previewSoloButton, "Preview solo", "" },
        { &c.pages.muteLayerToggle, "Mute layer", "" },
        { &c.sources.saveSetupButton, "Save setup", "" },
        { &c.sources.loadSetupButton, "Load setup", "" },
        { &c.editBar.undoButton, "Undo", "" },
        { &c.editBar.redoButton, "Redo", "" },
        { &c.editBar.historyButton, "History", "" },
        { &c.pages.presetClickButton, "Preset click", "" },
        { &c.pages.removeBandButton, "Remove band", "" },
        { &c.auditions.randomButton, "Random", "" },
        { &c.auditions.dragWave, "Drag WAV", "" },
        { &c.frequencyBar.tiltToggle, "Tilt 4.5 dB/oct", "" },
        { &c.sources.sweepButton, "Sweep", "Start from the current morph position or stop the sweep." },
        { &c.timelineBar.loopToggle, "Loop", "Repeat with a direct blend from the last active kick to the first." },
        { &c.timelineBar.pingPongToggle, "Ping-pong", "With Loop on, retrace the same points in reverse before repeating." },
        { &c.auditions.auditionButtons[0], "Mix", "" },
        { &c.auditions.auditionButtons[1], "A", "" },
        { &c.auditions.auditionButtons[2], "B", "" },
        { &c.auditions.auditionButtons[3], "C", "" },
        { &c.auditions.auditionButtons[4], "D", "" },
        { &c.sources.globalToggles[0], "Split morph", "" },
        { &c.sources.globalToggles[1], "Match level", "" },
        { &c.sources.globalToggles[2], "Clean attack", "" },
        { &c.sources.globalToggles[3], "Key tracking", "" },
        { &c.sources.globalToggles[4], "Velocity", "" },
    };

    for (auto& [button, text, tooltip] : table)
    {
        EXPECT_EQ (button->getButtonText(), text);
        EXPECT_EQ (button->getTooltip(), tooltip) << text;
    }

    const char* pages[] = { "Pitch", "Body", "Click", "Grit", "Drive", "Filter", "EQ", "Clip", "Gain" };
    // Nine page buttons, checked in the order the pages array lists their names.
    for (size_t k = 0; k < 9; ++k)
        EXPECT_EQ (c.pages.pageButtons[k].getButtonText(), pages[k]);

    for (int s = 0; s < 4; ++s)
    {
        // 'A' + s gives the letters A to D for sources 0 to 3.
        const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + s));
        EXPECT_EQ (c.timelineBar.includeToggles[(size_t) s].getButtonText(), letter);
        EXPECT_EQ (c.timelineBar.includeToggles[(size_t) s].getTooltip(),
                   "Include " + letter + " in the four-source morph and sweep.");
        // These toggles do not flip themselves on click, so whatever state they show is set by
        // code outside the button.
        EXPECT_FALSE (c.timelineBar.includeToggles[(size_t) s].getClickingTogglesState());
    }

    EXPECT_EQ (c.sources.sweepMaxSlider.slider.getTooltip(), "Set the upper limit for the Sweep time slider, in seconds.");
    EXPECT_FALSE (c.pages.envelopeToggle.getToggleState());
    EXPECT_FALSE (c.frequencyBar.tiltToggle.getToggleState());
}

TEST_F (EditorFixture, ComboBoxesHoldTheirItemsIdsAndFirstSelections)
{
    auto& c = panels();

    for (int s = 0; s < 4; ++s)
    {
        const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + s));
        auto& box = c.sources.sourceBoxes[(size_t) s];
        juce::StringArray expected;

        for (auto& preset : ombrel::factoryPresets)
            expected.add (letter + "  " + preset.name);

        EXPECT_EQ (itemTexts (box), expected);
        // Sixteen ids, one per listed factory preset.
        EXPECT_EQ (itemIds (box), oneTo (16));
        EXPECT_EQ (box.getSelectedId(), 0) << "nothing is chosen before the first tick";
        EXPECT_EQ (box.getTextWhenNothingSelected(), "Source " + letter);
    }

    struct BoxCase
    {
        juce::ComboBox* box;
        juce::StringArray items;
        int selectedId;
    };

    const BoxCase table[] = {
        { &c.sources.morphLayoutBox,
          { "Morph A / B", "Morph C / D", "Morph A / B / C / D" },
          (int) processor.model.reader.morphLayout() + 1 },
        { &c.editBar.editSourceBox, { "Edit source A", "Edit source B", "Edit source C", "Edit source D" }, 1 },
        { &c.editBar.driveLayerBox, { "Drive layer 1", "Drive layer 2", "Drive layer 3" }, 1 },
        { &c.editBar.zoomBox, { "Full kick", "First 100 ms", "First 25 ms", "First 10 ms", "First 5 ms" }, 1 },
        { &c.editBar.gainBandBox, { "Gain band 1", "Gain band 2", "Gain band 3", "Gain band 4" }, 1 },
        { &c.frequencyBar.spectrumRangeBox, { "Whole kick", "Zoom window", "Gain band" }, 2 },
    };

    for (auto& row : table)
    {
        EXPECT_EQ (itemTexts (*row.box), row.items);
        EXPECT_EQ (itemIds (*row.box), oneTo (row.items.size())) << row.items[0];
        EXPECT_EQ (row.box->getSelectedId(), row.selectedId) << row.items[0];
    }
}

TEST_F (EditorFixture, TheFirstTickShowsEachSourcesPresetAndTheMorphLayout)
{
    auto& c = panels();
    // Turning the four-source morph on and then ticking the editor should switch the layout box to
    // id 3, "Morph A / B / C / D".
    vurutest::setParameter (processor, ombrel::ParameterIds::fourSourceMorph, 1.0f);
    editor->timerCallback();

    for (int s = 0; s < 4; ++s)
    {
        const int preset = processor.model.presetOfSource (s);
        // A source holding factory preset p selects item p + 1.
        EXPECT_EQ (c.sources.sourceBoxes[(size_t) s].getSelectedId(), preset + 1) << s;
        EXPECT_EQ (c.sources.sourceBoxes[(size_t) s].getText(), juce::String::charToString ((juce::juce_wchar) ('A' + s)) + "  "
                                                                    + ombrel::factoryPresets[(size_t) preset].name);
    }

    EXPECT_EQ (c.sources.morphLayoutBox.getSelectedId(), 3);

    // A WAV shows its name, which is no item of the box.
    processor.installSourceSample (2, vurutest::makeWave (0.1f, 480));
    editor->timerCallback();
    EXPECT_EQ (c.sources.sourceBoxes[2].getText(), "C  test.wav");
    EXPECT_EQ (c.sources.sourceBoxes[2].getSelectedId(), 0);
    EXPECT_TRUE (vurutest::undoHistoryIsEmpty (processor));
}

TEST_F (EditorFixture, SlidersShowLabelsAndEditableValueBoxes)
{
    auto& c = panels();

    struct SliderCase
    {
        LabelledSlider* row;
        juce::String label;
        int boxWidth;
    };

    // Value box widths are 76 px for most rows, 67 px for sweep max and 58 px for sweep time.
    const SliderCase table[] = {
        { &c.sources.globalSliders[0], "Morph", 76 },        { &c.sources.globalSliders[1], "Low morph", 76 },
        { &c.sources.globalSliders[2], "Crossover", 76 },    { &c.sources.globalSliders[8], "Output", 76 },
        { &c.sources.globalSliders[9], "Pitch jitter", 76 }, { &c.sources.sweepMaxSlider, "Sweep max (s)", 67 },
        { &c.sources.sweepTimeSlider, "Sweep (s)", 58 },     { &c.pages.pageSliders[0], "Fundamental", 76 },
        { &c.pages.pageSliders[1], "Start pitch", 76 },      { &c.pages.pageSliders[2], "Pitch fall", 76 },
    };

    for (auto& row : table)
    {
        SCOPED_TRACE (row.label);
        auto& slider = row.row->slider;
        EXPECT_EQ (row.row->label.getText(), row.label);
        EXPECT_TRUE (vurutest::shownIn (*editor, row.row->label));
        EXPECT_TRUE (vurutest::shownIn (*editor, slider));
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxRight);
        EXPECT_EQ (slider.getTextBoxWidth(), row.boxWidth);
        EXPECT_EQ (slider.getTextBoxHeight(), 23);
        EXPECT_TRUE (slider.isTextBoxEditable());
    }

    // Globals 3 … 7 are switches: their sliders never show.
    for (int k = 3; k <= 7; ++k)
        EXPECT_FALSE (vurutest::shownIn (*editor, c.sources.globalSliders[(size_t) k].slider)) << k;

    // The sweep time follows the sweep maximum: 0.5 s up to it, in 0.1 s steps, √(max / 2) mid-track.
    const auto maximum = processor.model.getParameterValue (ombrel::ParameterIds::morphSweepMaximumSeconds);
    // The sweep slider's range and skew follow the current sweep maximum parameter, not a fixed
    // range.
    auto& sweep = c.sources.sweepTimeSlider.slider;
    EXPECT_DOUBLE_EQ (sweep.getMinimum(), 0.5);
    EXPECT_DOUBLE_EQ (sweep.getMaximum(), maximum);
    EXPECT_DOUBLE_EQ (sweep.getInterval(), 0.1);
    EXPECT_NEAR (sweep.proportionOfLengthToValue (0.5), std::sqrt (maximum * 0.5), 1.0e-6 * maximum);
    // The slider snaps to a 0.1 s interval, so it may differ from the model's effective sweep time
    // by up to half a step. The tolerance allows 0.05 plus a little slack.
    EXPECT_NEAR (sweep.getValue(), processor.model.effectiveSweepSeconds(), 0.051);
}

TEST_F (EditorFixture, EveryFixedAttachmentMovesExactlyItsParameterAndFollowsIt)
{
    auto& c = panels();

    // Globals 0, 1, 2, 8 and 9 are the slider parameters, while 3 to 7 belong to the five toggles
    // below.
    for (int k : { 0, 1, 2, 8, 9 })
        expectSliderAttached (processor, c.sources.globalSliders[(size_t) k].slider, ombrel::ParameterIds::global (k));

    expectSliderAttached (processor, c.sources.sweepMaxSlider.slider, ombrel::ParameterIds::morphSweepMaximumSeconds);

    // Toggle i drives global parameter 3 + i.
    for (int i = 0; i < 5; ++i)
        expectToggleAttached (processor, c.sources.globalToggles[(size_t) i], ombrel::ParameterIds::global (3 + i));

    expectToggleAttached (processor, c.timelineBar.loopToggle, ombrel::ParameterIds::morphSweepLoop);
    expectToggleAttached (processor, c.timelineBar.pingPongToggle, ombrel::ParameterIds::morphSweepPingPong);

    // Pitch page, source A.
    for (int k = 0; k < 3; ++k)
        expectSliderAttached (processor, c.pages.pageSliders[(size_t) k].slider, ombrel::ParameterIds::source (0, k));
}

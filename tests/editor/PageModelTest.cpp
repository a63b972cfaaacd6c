/*
 * Checks the editor's page table against what the user can reach: for every page, drive layer,
 * gain band, WAV or synthesised source and edit source, which controls show, which parameter each
 * slider row is bound to, and that getting there never changes a parameter or opens an undo step.
 * expectedRows holds the table, giveEverySourceItsOwnValues makes each source's values distinct so
 * that a row bound to the wrong source shows, and expectView checks one state. Every step goes
 * through clicks and combo choices, then pumps the message loop so that asynchronous notifications
 * run before a check.
 */
#include "EditorTestSupport.h"

using namespace ombrel::editor::window;

using vurutest::EditorFixture;
using vurutest::expectSliderAttached;
using vurutest::expectToggleAttached;

namespace
{
// Marks a row that must be hidden; expectView checks that it is not shown and skips its value.
constexpr int none = -1;

/** The page-slider rows, written out per page as the page table lists them. */
std::array<int, 5> expectedRows (int page, int layer, int band, bool wav)
{
    // Pages run from 0 to 8, and the default branch is page 8. Only page 4 reads layer (0–2) and
    // only page 8 reads band (0–3); the other pages ignore both, so callers pass 0 there.
    switch (page)
    {
        case 0: return { 0, 1, 2, none, none };
        // With a WAV loaded, page 1's first row shows index 72 ("WAV duration") and its second row
        // is hidden. Synthesised, the page shows 3 and 4; rows 2 and 3 stay the same either way.
        case 1: return wav ? std::array<int, 5>{ 72, none, 61, 62, none } : std::array<int, 5>{ 3, 4, 61, 62, none };
        case 2: return { 5, 6, 28, 29, 30 };
        case 3: return { 7, 8, 33, 34, none };
        case 4:
        {
            const std::array<std::array<int, 5>, 3> layers{
                { { 9, 10, 19, none, none }, { 20, 21, 22, none, none }, { 23, 24, 25, none, none } }
            };
            return layers[(size_t) layer];
        }
        case 5: return { 11, none, none, none, none };
        case 6: return { 12, 13, none, none, none };
        case 7: return { 14, 15, none, none, none };
        default:
        {
            const std::array<std::array<int, 5>, 4> bands{
                { { 16, 17, 18, none, none }, { 63, 64, 65, none, none }, { 66, 67, 68, none, none }, { 69, 70, 71, none, none } }
            };
            return bands[(size_t) band];
        }
    }
}

/** Every per-source parameter set so that the same index differs between sources. */
void giveEverySourceItsOwnValues (Processor& p)
{
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < ombrel::numSourceParameters; ++i)
        {
            auto* param = p.parameters.getParameter (ombrel::ParameterIds::source (s, i));
            param->beginChangeGesture();
            // Source s gets s × 0.25 + 0.125 plus 0.0015 per index, so sources sit a quarter apart
            // and each index differs slightly. For example, source 1 at index 10 gives 0.39, and
            // source 3 at index 72 gives 0.983, still within the normalised 0–1 range. The gesture
            // around each set makes it arrive as a host-style change.
            param->setValueNotifyingHost ((float) s * 0.25f + 0.125f + 0.0015f * (float) i);
            param->endChangeGesture();
        }
}

// Layer and band are zero-based, as expectedRows takes them; describe prints them one-based to
// match the combo boxes.
struct ViewState
{
    int source, page, layer, band;
    bool wav;

    juce::String describe() const
    {
        return "source " + juce::String (source) + ", page " + juce::String (page) + ", layer " + juce::String (layer + 1)
               + ", band " + juce::String (band + 1) + (wav ? ", WAV" : ", synthesised");
    }
};

/** The controls of one state against the page table: visibility, labels, and each
    shown row showing its own parameter's value.
*/
void expectView (Processor& p, Editor& e, const ViewState& v)
{
    SCOPED_TRACE (v.describe());
    auto& c = e.getPanels();
    const auto rows = expectedRows (v.page, v.layer, v.band, v.wav);

    ASSERT_EQ (e.getCurrentPage(), v.page);
    ASSERT_EQ (e.getEditSource(), v.source);

    // The layer box shows only on page 4 and the band box only on page 8; the other controls
    // follow the same per-page table.
    EXPECT_EQ (c.editBar.driveLayerBox.isVisible(), v.page == 4);
    EXPECT_EQ (c.editBar.gainBandBox.isVisible(), v.page == 8);
    EXPECT_EQ (c.pages.presetClickButton.isVisible(), v.page == 2);
    EXPECT_EQ (c.pages.removeBandButton.isVisible(), v.page == 8);
    EXPECT_EQ (c.pages.muteLayerToggle.isVisible(), v.page == 2 || v.page == 3);
    EXPECT_EQ (c.pages.previewSoloButton.isVisible(), v.page == 2 || v.page == 3);
    EXPECT_EQ (c.pages.envelopeToggle.isVisible(), v.page <= 1 || v.page == 4);
    EXPECT_EQ (c.pages.resetCurveButton.isVisible(), v.page <= 1 || v.page == 4);
    // On pages 4 and 8 the history button is expected at y = 12; on every other page it lines up
    // with the drive layer box's top.
    EXPECT_EQ (c.editBar.historyButton.getY(), (v.page == 4 || v.page == 8) ? 12 : c.editBar.driveLayerBox.getY());

    // Exactly one of the nine tabs is toggled on: the current page's.
    for (size_t k = 0; k < 9; ++k)
        EXPECT_EQ (c.pages.pageButtons[k].getToggleState(), (int) k == v.page) << k;

    for (size_t k = 0; k < 5; ++k)
    {
        auto& row = c.pages.pageSliders[k];
        const int index = rows[k];
        // shownIn also walks up the parents, so a row on a hidden panel counts as not shown.
        EXPECT_EQ (vurutest::shownIn (e, row.slider), index != none) << "row " << k;
        EXPECT_EQ (vurutest::shownIn (e, row.label), index != none) << "row " << k;

        if (index == none)
            continue;

        EXPECT_EQ (row.label.getText(), ombrel::parameterDescriptor (index).name) << "row " << k;

        const auto id = ombrel::ParameterIds::source (v.source, index);
        const float expected = p.model.getParameterValue (id);
        // The tolerance scales with the value, so large ranges such as durations are not held to
        // an absolute 1e-5.
        EXPECT_NEAR (row.slider.getValue(), expected, 1.0e-5 * std::max (1.0f, std::abs (expected)))
            << "row " << k << " shows " << id;

        // The value identifies the source: the other sources hold other values here.
        for (int other = 0; other < 4; ++other)
            if (other != v.source && ombrel::sourceParameterInfo (index).kind != ombrel::ParameterKind::toggle)
                EXPECT_NE (row.slider.getValue(), p.model.getParameterValue (ombrel::ParameterIds::source (other, index)))
                    << "row " << k << " index " << index;
    }
}
} // namespace

// Band rows share one name across bands (index 16 and 63 read the same), so a row's label never
// carries the band number.
TEST (PageLabels, BandRowsReadTheCataloguesNamesWithoutANumber)
{
    EXPECT_EQ (ombrel::parameterDescriptor (16).name, "Gain point time");
    EXPECT_EQ (ombrel::parameterDescriptor (63).name, "Gain point time");
    EXPECT_EQ (ombrel::parameterDescriptor (67).name, "Point gain");
    EXPECT_EQ (ombrel::parameterDescriptor (71).name, "Point width");
    EXPECT_EQ (ombrel::parameterDescriptor (72).name, "WAV duration");
}

/** The whole page table: 9 pages × 3 drive layers × 4 gain bands × WAV or not × edit
    source A–D, reached through the controls the user has (tabs, boxes, audition
    buttons). No step changes a parameter or opens an undo step.
*/
TEST_F (EditorFixture, ThePageTableHoldsForEveryPageLayerBandWavAndSource)
{
    auto& c = panels();
    // Flushing and clearing after the values are set keeps these changes out of the baseline's
    // undo history, so checkNothingChanged sees only what navigation does.
    giveEverySourceItsOwnValues (processor);
    processor.parameters.copyState();
    processor.undoManager.clearUndoHistory();

    int statesChecked = 0;

    for (bool wav : { false, true })
    {
        for (int s = 0; s < 4; ++s)
            processor.installSourceSample (s, wav ? vurutest::makeWave (0.2f, 4800) : nullptr);

        // The editor notices installed samples only on a timer tick, so one runs here before the
        // baseline is taken and the WAV rows are checked.
        editor->timerCallback(); // the tick that notices the samples
        const auto baseline = vurutest::allParameterValues (processor);

        // Pumps first, so that any asynchronous change a control posted has landed before the
        // values and the undo history are compared.
        const auto checkNothingChanged = [&] (const char* step)
        {
            vurutest::pumpMessages();
            EXPECT_EQ (vurutest::changedParameters (processor, baseline, vurutest::allParameterValues (processor)),
                       juce::StringArray())
                << step;
            EXPECT_TRUE (vurutest::undoHistoryIsEmpty (processor)) << step;
        };

        for (int page = 0; page < 9; ++page)
        {
            vurutest::click (c.pages.pageButtons[(size_t) page]);
            checkNothingChanged ("page tab");

            for (int layer = 0; layer < 3; ++layer)
            {
                vurutest::choose (c.editBar.driveLayerBox, layer + 1);
                checkNothingChanged ("drive layer");

                for (int band = 0; band < 4; ++band)
                {
                    vurutest::choose (c.editBar.gainBandBox, band + 1);
                    checkNothingChanged ("gain band");

                    // Rebinding to every source in turn, alternately through the
                    // edit-source box and through the audition buttons.
                    for (int s = 0; s < 4; ++s)
                    {
                        // Using (s + band) % 2 means each source is reached through both paths
                        // across the bands. Audition button s + 1 is used because button 0 is Mix.
                        if ((s + band) % 2 == 0)
                            vurutest::choose (c.editBar.editSourceBox, s + 1);
                        else
                            vurutest::click (c.auditions.auditionButtons[(size_t) s + 1]);

                        checkNothingChanged ("edit source");
                        expectView (processor, *editor, { s, page, layer, band, wav });
                        ++statesChecked;
                    }
                }
            }
        }
    }

    // 9 × 3 × 4 × 2 × 4 = 864 states, one per innermost pass.
    EXPECT_EQ (statesChecked, 9 * 3 * 4 * 2 * 4);
}

/** Each binding of the table by behaviour: moving the row's slider changes exactly
    the expected parameter of the edit source; the mute toggle likewise.
*/
TEST_F (EditorFixture, EveryPageBindingMovesExactlyItsParameter)
{
    auto& c = panels();

    for (bool wav : { false, true })
        for (int s = 0; s < 4; ++s)
        {
            for (int t = 0; t < 4; ++t)
                processor.installSourceSample (t, wav ? vurutest::makeWave (0.2f, 4800) : nullptr);

            editor->timerCallback();
            vurutest::choose (c.editBar.editSourceBox, s + 1);

            for (int page = 0; page < 9; ++page)
            {
                vurutest::click (c.pages.pageButtons[(size_t) page]);
                // Page 4 is checked for each of its 3 drive layers and page 8 for each of its 4
                // gain bands; every other page once.
                const int variants = page == 4 ? 3 : page == 8 ? 4 : 1;

                for (int variant = 0; variant < variants; ++variant)
                {
                    if (page == 4)
                        vurutest::choose (c.editBar.driveLayerBox, variant + 1);
                    if (page == 8)
                        vurutest::choose (c.editBar.gainBandBox, variant + 1);

                    const auto rows = expectedRows (page, page == 4 ? variant : 0, page == 8 ? variant : 0, wav);
                    const ViewState state{ s, page, page == 4 ? variant : 0, page == 8 ? variant : 0, wav };
                    SCOPED_TRACE (state.describe());

                    for (size_t k = 0; k < 5; ++k)
                        if (rows[k] != none)
                            expectSliderAttached (processor, c.pages.pageSliders[k].slider, ombrel::ParameterIds::source (s, rows[k]));

                    // On page 2 the mute toggle is bound to index 35, and on page 3 to index 36.
                    if (page == 2 || page == 3)
                        expectToggleAttached (processor, c.pages.muteLayerToggle,
                                              ombrel::ParameterIds::source (s, page == 2 ? 35 : 36));
                }
            }
        }
}

TEST_F (EditorFixture, AuditionAndEditSourceFollowEachOtherWithoutSound)
{
    auto& c = panels();
    const auto before = vurutest::allParameterValues (processor);

    // Button 2 is B: the preview selection counts Mix as 0, while the edit source is zero-based
    // (1) and the box's item ID one-based (2).
    vurutest::click (c.auditions.auditionButtons[2]); // B
    EXPECT_EQ (editor->getPreviewSelection(), 2);
    EXPECT_EQ (editor->getEditSource(), 1);
    EXPECT_EQ (c.editBar.editSourceBox.getSelectedId(), 2);

    vurutest::choose (c.editBar.editSourceBox, 4); // D: the audition follows
    EXPECT_EQ (editor->getPreviewSelection(), 4);

    vurutest::click (c.auditions.auditionButtons[0]); // Mix
    vurutest::choose (c.editBar.editSourceBox, 3);
    // With Mix auditioned, changing the edit source leaves the preview on Mix, while the edit
    // source still moves.
    EXPECT_EQ (editor->getPreviewSelection(), 0) << "Mix stays Mix";
    EXPECT_EQ (editor->getEditSource(), 2);

    // After a tick, only the Mix button shows as toggled, even though C is the edit source.
    editor->timerCallback();
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ (c.auditions.auditionButtons[k].getToggleState(), k == 0) << k;

    EXPECT_EQ (vurutest::allParameterValues (processor), before);
    EXPECT_TRUE (vurutest::undoHistoryIsEmpty (processor));
}

TEST_F (EditorFixture, ViewOnlyControlsChangeNoParameter)
{
    auto& c = panels();
    const auto before = vurutest::allParameterValues (processor);

    vurutest::choose (c.editBar.zoomBox, 3);
    vurutest::choose (c.frequencyBar.spectrumRangeBox, 1);
    vurutest::click (c.frequencyBar.tiltToggle);
    EXPECT_TRUE (c.frequencyBar.tiltToggle.getToggleState());
    vurutest::click (c.pages.envelopeToggle);
    EXPECT_TRUE (c.pages.envelopeToggle.getToggleState());
    editor->timerCallback();
    vurutest::pumpMessages();

    EXPECT_EQ (vurutest::allParameterValues (processor), before);
    EXPECT_TRUE (vurutest::undoHistoryIsEmpty (processor));
}

/** Peak of the next few blocks the processor renders. */
static float peakOfNextBlocks (Processor& p, int blocks = 8)
{
    // Each block starts from a cleared buffer, so the peak measures only what the processor wrote;
    // only channel 0 is read.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    float peak = 0.0f;

    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        peak = std::max (peak, buffer.getMagnitude (0, 0, 512));
    }

    return peak;
}

TEST_F (EditorFixture, AuditionButtonsChooseWhatPreviewPlaysWithoutSoundingThemselves)
{
    auto& c = panels();

    vurutest::click (c.auditions.auditionButtons[3]); // C
    EXPECT_EQ (peakOfNextBlocks (processor), 0.0f) << "choosing a source starts no sound";

    vurutest::click (c.auditions.previewButton);
    EXPECT_GT (peakOfNextBlocks (processor), 0.01f);

    // Preview solo plays the edit source's click alone on "Click".
    vurutest::click (c.pages.pageButtons[2]);
    int blocks = 0;
    // Renders one block at a time until the preview has died away, giving up after 4000 blocks.
    // The following assert then needs eight more silent blocks, so sound from the solo click
    // cannot be confused with the earlier preview.
    while (peakOfNextBlocks (processor, 1) > 0.0f && blocks < 4000)
        ++blocks;
    ASSERT_EQ (peakOfNextBlocks (processor), 0.0f) << "the kick rang out";
    vurutest::click (c.pages.previewSoloButton);
    EXPECT_GT (peakOfNextBlocks (processor), 0.0f);
}

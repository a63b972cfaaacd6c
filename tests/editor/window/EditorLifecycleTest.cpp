/*
 * Tests how the editor lives alongside its processor. A page slider stays attached through a host
 * restore that happens mid-drag. A page change rebinds only the rows whose parameter changes.
 * Capture is on only while an editor exists. The saved theme is applied when an editor is built
 * and whenever one is chosen. Fifty open/close cycles while another thread renders leave the audio
 * identical to a run with no editor. GestureCounter listens to the processor and counts gesture
 * begins and ends per host index, and mouseAt builds left-button events that drive sliders
 * directly.
 */
#include "editor/EditorTestSupport.h"

#include "theme/ThemeStore.h"

#include <atomic>
#include <thread>

using namespace ombrel::editor::window;

using vurutest::EditorFixture;

namespace
{
/** Counts the host-facing gesture calls per parameter index. */
struct GestureCounter : juce::AudioProcessorListener
{
    // Keyed by host parameter index; operator[] inserts a zero for an index never seen, so reading
    // the count of a parameter with no gesture gives 0.
    std::map<int, int> begins, ends;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }
};

// Turns a parameter ID into the index the listener callbacks report; the ID must exist, since the
// returned parameter is dereferenced.
int hostIndexOf (Processor& p, const juce::String& id)
{
    return p.parameters.getParameter (id)->getParameterIndex();
}

/** A left-button mouse event on a component, at a local position. */
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition, bool dragged)
{
    // One click, with the press position and dragged flag passed through, so later events read as
    // a continuation of the press at downPosition.
    return vurutest::mouseEvent (c, position, juce::ModifierKeys::leftButtonModifier, 1, dragged, downPosition);
}
} // namespace

TEST_F (EditorFixture, APageSliderDraggedThroughAHostRestoreKeepsItsAttachmentAndGesture)
{
    auto& slider = panels().pages.pageSliders[0].slider; // Pitch: A Fundamental
    const auto id = ombrel::ParameterIds::source (0, 0);
    ASSERT_NE (panels().pages.pageSliders[0].attachment, nullptr);
    // attachmentsMade counts the attachments this row has built; comparing it after the restore
    // shows whether the attachment was recreated.
    const int attachmentsBefore = panels().pages.pageSliders[0].attachmentsMade;

    juce::MemoryBlock saved;
    // The snapshot is taken before the drag, so restoring it puts back the pre-drag state while
    // the gesture is still open.
    processor.getStateInformation (saved);

    GestureCounter gestures;
    // Added before mouseDown so exactly this drag's gesture is counted.
    processor.addListener (&gestures);

    const auto track = slider.getLocalBounds().toFloat();
    // The press sits 20 px in from the track's left end at its vertical centre; the drag then
    // moves 30 and later 60 px to the right from it.
    const juce::Point<float> down (track.getX() + 20.0f, track.getCentreY());
    slider.mouseDown (mouseAt (slider, down, down, false));
    slider.mouseDrag (mouseAt (slider, down.translated (30.0f, 0.0f), down, true));
    // The value after the first 30 px; the final check requires it to change again after the
    // restore, proving the drag still writes this parameter.
    const float duringDrag = processor.model.getParameterValue (id);

    // The host restores its project mid-drag, which also gives source B a WAV: the
    // next tick re-evaluates the page while the drag goes on.
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    processor.installSourceSample (1, vurutest::makeWave (0.1f, 480));
    // The timer tick and the page refresh are run by hand, so the page is re-evaluated while the
    // drag is still open.
    editor->timerCallback();
    editor->refreshPageControls();
    // Delivers any messages the restore and the sample install posted, before the checks.
    vurutest::pumpMessages();

    EXPECT_EQ (panels().pages.pageSliders[0].attachmentsMade, attachmentsBefore) << "kept, not recreated";
    EXPECT_EQ (panels().pages.pageSliders[0].attachedId, id);

    slider.mouseDrag (mouseAt (slider, down.translated (60.0f, 0.0f), down, true));
    slider.mouseUp (mouseAt (slider, down.translated (60.0f, 0.0f), down, true));
    vurutest::pumpMessages();
    processor.removeListener (&gestures);

    const int index = hostIndexOf (processor, id);
    // Exactly one begin and one end: the restore neither ended the gesture early nor started a
    // second one.
    EXPECT_EQ (gestures.begins[index], 1);
    EXPECT_EQ (gestures.ends[index], 1);
    EXPECT_NE (processor.model.getParameterValue (id), duringDrag) << "the drag went on editing the parameter";
    // After mouseUp the model and the slider agree within 1e-3, so the kept attachment forwarded
    // the last drag position.
    EXPECT_NEAR (processor.model.getParameterValue (id), slider.getValue(), 1.0e-3);

    // Any key other than index means some other parameter received a gesture.
    for (auto& [other, count] : gestures.begins)
        EXPECT_EQ (other, index) << "no other parameter saw a gesture";
}

TEST_F (EditorFixture, ChangingPageRebindsOnlyTheRowsWhoseParameterChanges)
{
    auto& c = panels();
    vurutest::click (c.pages.pageButtons[1]); // Body: 3, 4, 61, 62
    const int tailFadeAttachments = c.pages.pageSliders[2].attachmentsMade;
    const int durationAttachments = c.pages.pageSliders[0].attachmentsMade;

    processor.installSourceSample (0, vurutest::makeWave (0.1f, 480));
    // With a WAV in source A, row 2 keeps parameter 61, so its attachment count must not move,
    // while row 0 switches from 3 to 72 and gains exactly one attachment.
    editor->timerCallback(); // the WAV rows: 72, —, 61, 62

    EXPECT_EQ (c.pages.pageSliders[2].attachmentsMade, tailFadeAttachments);
    EXPECT_EQ (c.pages.pageSliders[2].attachedId, ombrel::ParameterIds::source (0, 61));
    EXPECT_EQ (c.pages.pageSliders[0].attachedId, ombrel::ParameterIds::source (0, 72));
    EXPECT_EQ (c.pages.pageSliders[0].attachmentsMade, durationAttachments + 1);
    // Row 1 has no parameter in the WAV layout, so it is hidden.
    EXPECT_FALSE (c.pages.pageSliders[1].slider.isVisible());
}

TEST (EditorLifecycle, CaptureStartsFreshWhenTheEditorOpensAndStopsWhenItCloses)
{
    Processor processor;
    processor.prepareToPlay (48000.0, 512);
    auto& capture = processor.getCaptureBuffer();

    // A block left over from an earlier editor.
    capture.enabled = true;
    capture.ready = true;
    capture.enabled = false;

    {
        // Building the editor must enable capture and clear ready.
        Editor editor (processor);
        EXPECT_TRUE (capture.enabled.load());
        EXPECT_FALSE (capture.ready.load()) << "the stale block is discarded";

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        // A note-on at sample 0 of the first block only; the buffer is cleared after each block so
        // the note is not retriggered.
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);

        for (int b = 0; b < 8; ++b)
        {
            processor.processBlock (buffer, midi);
            midi.clear();
        }

        // 8 blocks of 512 make 4096 samples, so the eighth block completes the capture.
        EXPECT_TRUE (capture.ready.load()) << "eight blocks fill the 4096 samples";
    }

    // Destroying the editor turns capture off and drops the block it filled.
    EXPECT_FALSE (capture.enabled.load());
    EXPECT_FALSE (capture.ready.load());
}

TEST (EditorLifecycle, TheEditorStartsInTheSavedTheme)
{
    Processor processor;
    const studio::ThemeColours night{ "Night", juce::Colour (0xFF101010), juce::Colour (0xFFFF8800), juce::Colour (0xFFAABBCC) };

    {
        Editor editor (processor);
        // With no saved theme file, the editor falls back to the first built-in theme.
        EXPECT_EQ (editor.getTheme().getThemeName(), "Vesk Green") << "no file: the first built-in";
        EXPECT_EQ (&editor.getLookAndFeel(), &editor.getTheme());
        // The theme object is the look-and-feel of the editor and of its child buttons, so
        // recolouring it reaches them.
        EXPECT_EQ (&editor.getPanels().auditions.previewButton.getLookAndFeel(), &editor.getTheme());
    }

    // Each new editor reads the saved choice when it is built, so only the editor built after this
    // call is affected.
    ASSERT_TRUE (studio::saveThemeChoice (night, true));

    {
        Editor editor (processor);
        EXPECT_EQ (editor.getTheme().getThemeName(), "Night");
        EXPECT_EQ (editor.getTheme().getColours().accent, night.accent);
        // The preview button's on colour follows the custom accent, showing that the theme colours
        // reach child components.
        EXPECT_EQ (editor.getPanels().auditions.previewButton.findColour (juce::TextButton::buttonOnColourId), night.accent);
    }

    ASSERT_TRUE (studio::saveThemeChoice (studio::builtInThemes()[2], false));
    Editor editor (processor);
    EXPECT_EQ (editor.getTheme().getThemeName(), "Violet");
    // Deleting the file means later tests start with no saved choice.
    studio::themesFile().deleteFile();
}

TEST (EditorLifecycle, ChoosingAThemeSavesItAndRecoloursTheEditor)
{
    Processor processor;
    Editor editor (processor);
    const auto& ocean = studio::builtInThemes()[1];

    // Recolours the live editor and writes the choice to the themes file in one call.
    ASSERT_TRUE (editor.applyAndSaveTheme (ocean, false));
    EXPECT_EQ (editor.getTheme().getThemeName(), "Ocean");
    EXPECT_EQ (editor.getPanels().timelineBar.loopToggle.findColour (juce::ToggleButton::tickColourId), ocean.accent);

    auto root = studio::loadThemesXml();
    EXPECT_EQ (root->getStringAttribute ("selected"), "Ocean");
    // For a built-in theme the file holds only the selected name, with no colour elements.
    EXPECT_EQ (root->getNumChildElements(), 0) << "a built-in stores only its name";
    studio::themesFile().deleteFile();
}

/** The same note pattern every time: a kick every 40 blocks, walking up an octave. */
static void renderBlock (Processor& p, juce::AudioBuffer<float>& buffer, int block, std::vector<float>& out)
{
    // A fresh MIDI buffer each block, so only this block's note is sent.
    juce::MidiBuffer midi;

    // Blocks 0, 40, 80 and so on get a note at sample 7, pitched 36 + (block / 40) % 12: block 80
    // plays 38, and block 480 wraps back to 36. The pattern depends only on the block number, so
    // the reference run reproduces it.
    if (block % 40 == 0)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (block / 40) % 12, (juce::uint8) 100), 7);

    // Cleared so each block's output comes only from the processor's render.
    buffer.clear();
    p.processBlock (buffer, midi);
    // Only channel 0 is recorded for the comparison.
    out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
}

/** Fifty editors opened and closed while another thread renders: the output is the
    same sample for sample as without any editor, and nothing crashes or leaks.
*/
TEST (EditorLifecycle, FiftyOpenCloseCyclesWhileAudioRendersLeaveTheSoundUnchanged)
{
    constexpr int blockSize = 256;

    Processor processor;
    processor.prepareToPlay (48000.0, blockSize);
    std::atomic<bool> stop{ false };
    std::atomic<int> blocksRendered{ 0 };
    std::vector<float> rendered;

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            // Reserves room for 1 << 22 samples, 16384 blocks of 256, up front.
            rendered.reserve (1 << 22);

            for (int b = 0; ! stop.load(); ++b)
            {
                renderBlock (processor, buffer, b, rendered);
                // Counts completed blocks; the reference run later renders exactly this many.
                blocksRendered.store (b + 1);
            }
        });

    for (int cycle = 0; cycle < 50; ++cycle)
    {
        // The test owns the editor through the unique_ptr.
        auto editor = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<Editor*> (editor.get()), nullptr);
        editor->setSize (1313, 911);
        // Runs the message loop for 5 ms so the editor's timers can fire.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5); // a few timer ticks
        EXPECT_TRUE (processor.getCaptureBuffer().enabled.load());
        // Called before the reset, as a host would; once it runs, capture must already be off.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        EXPECT_FALSE (processor.getCaptureBuffer().enabled.load());
    }

    // Read before stopping, so it counts only the blocks rendered while the cycles ran.
    const int renderedDuringCycles = blocksRendered.load();
    stop = true;
    // After the join, rendered and blocksRendered no longer change.
    audio.join();
    EXPECT_GT (renderedDuringCycles, 40) << "the audio thread ran while the editors came and went";

    Processor reference;
    reference.prepareToPlay (48000.0, blockSize);
    std::vector<float> expected;
    juce::AudioBuffer<float> buffer (2, blockSize);

    // The reference renders the same number of blocks with the same MIDI and no editor.
    for (int b = 0; b < blocksRendered.load(); ++b)
        renderBlock (reference, buffer, b, expected);

    ASSERT_EQ (rendered.size(), expected.size());
    // Exact equality: any effect an editor had on the processor would show as a difference.
    EXPECT_TRUE (rendered == expected) << "the editors changed the sound";
    // Guards against both outputs being silent, which would make the comparison meaningless.
    EXPECT_GT (*std::max_element (expected.begin(), expected.end()), 0.1f);
}

#include "editor/EditorTestSupport.h"

#include "editor/window/EditorPainting.h"
#include "engine/SourceRender.h"

#include <limits>

using namespace ombrel::editor::displays;
using namespace ombrel::editor::window;

using vurutest::EditorFixture;

namespace
{
/** An editor whose displays count their renders. */
struct DisplayRefresh : public EditorFixture
{
    int renders = 0;
    double nowMs = 10000.0;

    void SetUp() override
    {
        open (Ticks::byTest); // only the ticks a test makes: the message loop it pumps must not tick too
        displays().onRendered = [this] (const DisplayFrame&) { ++renders; };
        processor.model.setSweepClock ([this] { return nowMs; });
    }

    EditorDisplays& displays() { return editor->getDisplays(); }

    /** Renders counted over one timer tick (waiting for the render it asked for). */
    int rendersInOneTick()
    {
        renders = 0;
        editor->timerCallback();
        EXPECT_TRUE (displays().waitForRender());
        return renders;
    }

    /** What the displays should show now: the curves of a fresh render. */
    DisplayFrame expectedFrame()
    {
        DisplayRenderer renderer;
        const auto request = displays().makeRequest (displays().getViewState());
        const auto buffer = processor.renderVuru (request.selection, -1, 0, request.note);
        DisplayFrame frame;
        renderer.compute (buffer.getReadPointer (0), buffer.getNumSamples(), request, frame);
        return frame;
    }

    void expectShowsCurrentKick()
    {
        const auto& frame = displays().getFrame();
        ASSERT_NE (frame, nullptr);
        const auto expected = expectedFrame();
        EXPECT_EQ (frame->numSamples, expected.numSamples);
        EXPECT_EQ (frame->viewDurationMs, expected.viewDurationMs);
        EXPECT_EQ (frame->waveform, expected.waveform);
        EXPECT_EQ (frame->spectrum, expected.spectrum);
        EXPECT_EQ (frame->samplesInView, expected.samplesInView);
        EXPECT_EQ (frame->waveformExtents.numColumns, expected.waveformExtents.numColumns);
        EXPECT_EQ (frame->waveformExtents.low, expected.waveformExtents.low);
        EXPECT_EQ (frame->waveformExtents.high, expected.waveformExtents.high);
    }

    void setRaw (const juce::String& id, float value) { processor.parameters.getRawParameterValue (id)->store (value); }
};

bool allFinite (const DisplayFrame& frame)
{
    return std::all_of (frame.waveform.begin(), frame.waveform.end(), [] (float v) { return std::isfinite (v); })
           && std::all_of (frame.spectrum.begin(), frame.spectrum.end(), [] (float v) { return std::isfinite (v); })
           && std::isfinite (frame.viewDurationMs);
}
} // namespace

TEST_F (DisplayRefresh, FirstTickRendersThenAnIdleTickDoesNot)
{
    EXPECT_EQ (displays().getFrame(), nullptr);
    EXPECT_EQ (rendersInOneTick(), 1);
    expectShowsCurrentKick();
    EXPECT_FALSE (editor->getNeedsRefresh());

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (rendersInOneTick(), 0);
}

/** The waveform's column extents follow the plot's width: a new size renders once,
    the same size set again renders nothing.
*/
TEST_F (DisplayRefresh, ANewEditorWidthRendersOnceForItsPlot)
{
    EXPECT_EQ (rendersInOneTick(), 1);
    const int before = displays().getFrame()->waveformExtents.numColumns;

    editor->setSize (1500, 1000);
    EXPECT_EQ (rendersInOneTick(), 1);
    EXPECT_NE (displays().getFrame()->waveformExtents.numColumns, before);
    EXPECT_EQ (displays().getFrame()->waveformExtents.numColumns,
               PlotMaths::plotArea (displays().waveformView.getLocalBounds()).getWidth());
    expectShowsCurrentKick();

    editor->setSize (1500, 1000);
    editor->resized();
    EXPECT_EQ (rendersInOneTick(), 0);
}

/** Every value the snapshot holds, changed alone, costs exactly one render, and the
    displays then show the kick as it sounds now.
*/
TEST_F (DisplayRefresh, EachSnapshotFieldChangedAloneRendersOnce)
{
    using namespace ombrel;
    ASSERT_EQ (rendersInOneTick(), 1);

    struct Case
    {
        const char* what;
        std::function<void()> change;
    };

    std::vector<Case> cases;

    for (int s = 0; s < numSources; ++s)
        for (int index : { (int) sp::duration, 7, 50, 104 })
            cases.push_back ({ "source value", [this, s, index]
                               {
                                   const auto id = ParameterIds::source (s, index);
                                   auto* param = processor.parameters.getParameter (id);
                                   vurutest::setParameter (processor, id,
                                                           param->convertFrom0to1 (param->getValue() > 0.5f ? 0.2f : 0.8f));
                               } });

    for (int k = 0; k < numGlobalParameters; ++k)
        cases.push_back ({ "global", [this, k]
                           {
                               const auto id = ParameterIds::global (k);
                               auto* param = processor.parameters.getParameter (id);
                               vurutest::setParameter (processor, id,
                                                       param->convertFrom0to1 (param->getValue() > 0.5f ? 0.1f : 0.9f));
                           } });

    cases.push_back ({ "layout", [this] { vurutest::setParameter (processor, ParameterIds::fourSourceMorph, 0.0f); } });
    cases.push_back ({ "pair", [this] { vurutest::setParameter (processor, ParameterIds::morphPair, 1.0f); } });
    cases.push_back ({ "include mask", [this] { vurutest::setParameter (processor, ParameterIds::morphEnable (2), 0.0f); } });
    cases.push_back ({ "WAV sample", [this] { processor.installSourceSample (3, vurutest::makeWave (0.3f, 2400)); } });
    cases.push_back ({ "displayed note", [this]
                       {
                           // Key tracking is on from the global case above only if it went on; set both here.
                           if (processor.model.getParameterValue (ParameterIds::global (gp::keyTracking)) < 0.5f)
                           {
                               vurutest::setParameter (processor, ParameterIds::global (gp::keyTracking), 1.0f);
                               editor->timerCallback();
                               displays().waitForRender();
                           }

                           juce::MidiBuffer midi;
                           midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
                           juce::AudioBuffer<float> audio (2, 64);
                           processor.processBlock (audio, midi);
                       } });

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.change();
        EXPECT_EQ (rendersInOneTick(), 1);
        expectShowsCurrentKick();
        EXPECT_EQ (rendersInOneTick(), 0);
    }

    EXPECT_EQ (displays().getSnapshot().displayedNote, 48);
}

TEST_F (DisplayRefresh, AValueSetToWhatItAlreadyIsRendersNothing)
{
    ASSERT_EQ (rendersInOneTick(), 1);
    const auto id = ombrel::ParameterIds::source (1, ombrel::sp::duration);
    vurutest::setParameter (processor, id, processor.model.getParameterValue (id));
    EXPECT_EQ (rendersInOneTick(), 0);

    // Key tracking off: a new note changes nothing shown.
    vurutest::setParameter (processor, ombrel::ParameterIds::global (ombrel::gp::keyTracking), 0.0f);
    ASSERT_EQ (rendersInOneTick(), 1);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 100), 0);
    juce::AudioBuffer<float> audio (2, 64);
    processor.processBlock (audio, midi);
    EXPECT_EQ (rendersInOneTick(), 0);
}

TEST_F (DisplayRefresh, ControlsThatAskForARefreshRenderOnce)
{
    auto& c = panels();
    ASSERT_EQ (rendersInOneTick(), 1);

    vurutest::choose (c.editBar.zoomBox, 5);
    EXPECT_EQ (rendersInOneTick(), 1);
    EXPECT_EQ (displays().getFrame()->viewDurationMs, 5.0f);
    EXPECT_EQ (displays().viewDurationMs(), 5.0f);
    vurutest::choose (c.editBar.zoomBox, 1);
    EXPECT_EQ (rendersInOneTick(), 1);
    // The default mix: four sources, morph 0.25 between A and B, so the longer of the two.
    const float longer = std::max (ombrel::sourceEnd (processor.model.currentSourceSettings (0)),
                                   ombrel::sourceEnd (processor.model.currentSourceSettings (1)));
    EXPECT_EQ (displays().viewDurationMs(), longer);
    EXPECT_EQ (displays().getFrame()->viewDurationMs, displays().viewDurationMs());
    vurutest::choose (c.editBar.zoomBox, 5);
    EXPECT_EQ (rendersInOneTick(), 1);
    EXPECT_EQ (rendersInOneTick(), 0);

    vurutest::click (c.frequencyBar.tiltToggle);
    EXPECT_EQ (rendersInOneTick(), 1);
    expectShowsCurrentKick();

    vurutest::choose (c.frequencyBar.spectrumRangeBox, 1);
    EXPECT_EQ (rendersInOneTick(), 1);
    expectShowsCurrentKick();

    vurutest::click (c.auditions.auditionButtons[2]); // source B alone
    EXPECT_EQ (rendersInOneTick(), 1);
    expectShowsCurrentKick();
    EXPECT_EQ (rendersInOneTick(), 0);
}

TEST_F (DisplayRefresh, AWavLoadShowsWithinOneTick)
{
    vurutest::click (panels().auditions.auditionButtons[1]); // source A alone
    ASSERT_EQ (rendersInOneTick(), 1);
    const auto before = *displays().getFrame();

    processor.model.loadWav (0, vurutest::makeWave (0.6f, 9600));
    EXPECT_EQ (rendersInOneTick(), 1);
    expectShowsCurrentKick();
    EXPECT_NE (displays().getFrame()->waveform, before.waveform);
    EXPECT_EQ (displays().getSnapshot().samples[0], processor.loadSourceSample (0).get());

    // Another WAV with the same length and the same defaults: only the sample differs.
    processor.installSourceSample (0, vurutest::makeWave (-0.6f, 9600));
    EXPECT_EQ (rendersInOneTick(), 1);
    expectShowsCurrentKick();
}

/** A host may send NaN: drawn soundly, and rendered once, not on every tick. */
TEST_F (DisplayRefresh, ANaNParameterRendersOnceAndDrawsFinitePoints)
{
    ASSERT_EQ (rendersInOneTick(), 1);

    for (auto id : { ombrel::ParameterIds::source (0, ombrel::sp::fundamental), ombrel::ParameterIds::global (ombrel::gp::output),
                     ombrel::ParameterIds::source (0, ombrel::sp::duration) })
    {
        SCOPED_TRACE (id);
        setRaw (id, std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ (rendersInOneTick(), 1);
        EXPECT_TRUE (allFinite (*displays().getFrame()));
        EXPECT_EQ (rendersInOneTick(), 0);
        EXPECT_EQ (rendersInOneTick(), 0);
    }

    // Painting the NaN frame draws (no non-finite path reaches the rasteriser).
    auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_TRUE (image.isValid());
}

TEST_F (DisplayRefresh, TheDirectReturnShowsWithinOneTick)
{
    ASSERT_EQ (rendersInOneTick(), 1);
    vurutest::setParameter (processor, ombrel::ParameterIds::global (ombrel::gp::morph), 0.0f);
    processor.model.startSweep();
    ASSERT_TRUE (processor.model.isSweepRunning());
    editor->timerCallback();
    displays().waitForRender(); // a render this tick asked for must not finish inside the next count

    nowMs = 10000.0 + 4666.7; // half-way back from D to A
    processor.model.sweepStep();
    EXPECT_EQ (rendersInOneTick(), 1);
    EXPECT_NEAR (displays().getSnapshot().returnBlend, 0.5f, 2e-3f);
    EXPECT_EQ (EditorPainting::timelineTitle (displays().getSnapshot().returnBlend), "MORPH TIMELINE  /  DIRECT RETURN");

    // While it runs, each step re-renders on the next tick.
    nowMs += 100.0;
    processor.model.sweepStep();
    EXPECT_EQ (rendersInOneTick(), 1);

    processor.model.stopSweep();
    editor->timerCallback();
    EXPECT_EQ (EditorPainting::timelineTitle (displays().getSnapshot().returnBlend), "MORPH TIMELINE  /  DRAG B, C AND D");
}

TEST_F (DisplayRefresh, ASweepsFramesMixTheKeptLanesAndStillShowTheKickExactly)
{
    using namespace ombrel;
    ASSERT_EQ (rendersInOneTick(), 1);
    EXPECT_FALSE (displays().getFrame()->mixedKeptLanes) << "the first render has no lanes to keep yet";

    processor.model.startSweep();

    // Steps across A → B → C, the return included: only the morph moves.
    for (int step = 0; step < 12; ++step)
    {
        SCOPED_TRACE (step);
        nowMs += 450.0;
        processor.model.sweepStep();
        ASSERT_EQ (rendersInOneTick(), 1);
        EXPECT_TRUE (displays().getFrame()->mixedKeptLanes);
        expectShowsCurrentKick();
    }

    // An edit of a source changes its lane: rendered again.
    vurutest::setParameter (processor, ParameterIds::source (1, sp::drive), 0.7f);
    ASSERT_EQ (rendersInOneTick(), 1);
    EXPECT_FALSE (displays().getFrame()->mixedKeptLanes);
    expectShowsCurrentKick();

    processor.model.stopSweep();
}

TEST_F (DisplayRefresh, TheAnalyserDrainsTheCaptureBufferAndItsBarsFall)
{
    // A loud 1 kHz sine through the capture buffer.
    auto& capture = processor.getCaptureBuffer();
    ASSERT_TRUE (capture.enabled.load());

    for (int n = 0; n < CaptureBuffer::size; ++n)
        capture.push ((float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / 48000.0), 48000.0f);

    ASSERT_TRUE (capture.ready.load());
    editor->timerCallback();
    EXPECT_FALSE (capture.ready.load()); // taken, so the audio thread fills the next block

    const auto levels = displays().getAnalyser().getLevels();
    EXPECT_GT (levels[19], 0.97f); // 1 kHz sits in band 19
    EXPECT_LT (levels[5], 0.2f);

    editor->timerCallback(); // no new block: the bars fall one step
    EXPECT_NEAR (displays().getAnalyser().getLevels()[19], levels[19] - 0.047f, 1.0e-5f);

    for (int i = 0; i < 25; ++i)
        editor->timerCallback();

    const auto& after = displays().getAnalyser().getLevels();
    EXPECT_TRUE (std::all_of (after.begin(), after.end(), [] (float v) { return v == 0.0f; }));
}

TEST_F (DisplayRefresh, ZeroSizeEditorAreasDrawWithoutDividingByZero)
{
    editor->timerCallback();
    displays().setAreas ({ 0, 0, 0, 0 }, { 10, 10, 0, 0 }, { 5, 5, 3, 2 }, { 0, 0, 0, 84 });

    for (auto* view : std::initializer_list<juce::Component*>{ &displays().waveformView, &displays().spectrumView,
                                                               &displays().morphField, &displays().timeline })
    {
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        view->paint (g);
    }

    // A press in an empty field sets a finite value.
    const auto morphId = ombrel::ParameterIds::global (ombrel::gp::morph);
    displays().morphField.mouseDown (vurutest::mouseEvent (displays().morphField, { 0.0f, 0.0f }));
    EXPECT_TRUE (std::isfinite (processor.model.getParameterValue (morphId)));
}

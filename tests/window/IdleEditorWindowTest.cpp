// The editor in a real window paints nothing while nothing changes, and each kind of
// change repaints the part of the window that shows it. A transparent component
// over the whole editor is painted for every region the window repaints, so it
// records what was repainted.

#include "editor/window/Editor.h"
#include "plugin/CaptureBuffer.h"
#include "plugin/ParameterTable.h"
#include "plugin/Processor.h"
#include "theme/ThemeStore.h"

#include "WindowTestSupport.h"
#include "plugin/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace ombrel::editor::window;

namespace
{
using namespace vurutest;

/** On top of everything, taking no mouse: records which 8 px cells of the editor
    each paint covers (a paint's clip may be several rectangles, so its bounds alone
    would overstate it).
*/
struct PaintRecorder : juce::Component
{
    static constexpr int cell = 8;

    PaintRecorder()
    {
        setInterceptsMouseClicks (false, false);
        setOpaque (false);
    }

    void paint (juce::Graphics& g) override
    {
        const auto bounds = g.getClipBounds();

        for (int y = bounds.getY() / cell * cell; y < bounds.getBottom(); y += cell)
            for (int x = bounds.getX() / cell * cell; x < bounds.getRight(); x += cell)
                if (const juce::Rectangle<int> r (x, y, cell, cell); g.clipRegionIntersects (r))
                    painted.push_back (r);
    }

    bool isEmpty() const { return painted.empty(); }

    bool intersects (juce::Rectangle<int> area) const
    {
        return std::any_of (painted.begin(), painted.end(), [&] (auto r) { return r.intersects (area); });
    }

    std::vector<juce::Rectangle<int>> painted;
};

struct IdleEditorWindow : testing::Test
{
    Processor processor;
    std::unique_ptr<Editor> editor;
    PaintRecorder recorder;
    int renders = 0;
    double nowMs = 10000.0;

    void SetUp() override
    {
        studio::themesFile().deleteFile();
        processor.prepareToPlay (48000.0, 512);
        processor.model.setSweepClock ([this] { return nowMs; });
        editor = std::make_unique<Editor> (processor);
        editor->addAndMakeVisible (recorder);
        recorder.setBounds (editor->getLocalBounds());
        editor->getDisplays().onRendered = [this] (const auto&) { ++renders; };
        showAsWindow (*editor);

        // Only the test's ticks from here on; the first ones render and show the kick.
        editor->stopTimer();
        tick();
        tick();
        pump (200);
    }

    void TearDown() override
    {
        editor->removeChildComponent (&recorder);
        editor.reset();
        pump (100);
        studio::themesFile().deleteFile();
    }

    /** One tick as the timer would run it, the render it asked for taken and painted. */
    void tick()
    {
        editor->timerCallback();
        editor->getDisplays().waitForRender();
        pump (20);
    }

    /** Pumps until nothing paints for 100 ms (up to 5 s): on a busy display the
        window's late exposes land here, not in what a case records.
    */
    void waitForQuiet()
    {
        for (int i = 0; i < 50; ++i)
        {
            recorder.painted.clear();
            pump (100);

            if (recorder.isEmpty())
                return;
        }
    }

    void startRecording()
    {
        recorder.painted.clear();
        renders = 0;
    }

    /** Nothing painted away from the area (to the recorder's 8 px cells). */
    bool paintedWithin (juce::Rectangle<int> area) const
    {
        return std::all_of (recorder.painted.begin(), recorder.painted.end(), [&] (auto r) { return r.intersects (area); });
    }

    /** Every cell of the editor painted: a whole-window repaint. */
    bool paintedEverywhere() const
    {
        for (int y = 0; y < editor->getHeight(); y += PaintRecorder::cell)
            for (int x = 0; x < editor->getWidth(); x += PaintRecorder::cell)
                if (! recorder.intersects ({ x, y, 1, 1 }))
                    return false;

        return true;
    }

    juce::String paintedBounds() const
    {
        juce::Rectangle<int> bounds;

        for (auto r : recorder.painted)
            bounds = bounds.isEmpty() ? r : bounds.getUnion (r);

        return bounds.toString();
    }
};
} // namespace

TEST_F (IdleEditorWindow, ManyIdleTicksPaintAndRenderNothing)
{
    ASSERT_NE (editor->getPeer(), nullptr);
    waitForQuiet();
    startRecording();

    for (int i = 0; i < 100; ++i)
    {
        editor->timerCallback();
        pump (5);
    }

    EXPECT_EQ (renders, 0);
    EXPECT_TRUE (recorder.isEmpty()) << paintedBounds();
    EXPECT_EQ (editor->getTickPacer().getHz(), TickPacer::restingHz);

    // The recorder does see a repaint (so an empty record means nothing was painted).
    editor->repaint (10, 10, 5, 5);
    pump (50);
    EXPECT_TRUE (recorder.intersects ({ 10, 10, 5, 5 }));
}

TEST_F (IdleEditorWindow, EachChangeRepaintsWhatShowsIt)
{
    namespace ParameterIds = ombrel::ParameterIds;
    namespace gp = ombrel::gp;

    struct Case
    {
        const char* what;
        std::function<void (int attempt)> change;        // a different value on each attempt
        std::function<juce::Rectangle<int>()> mustPaint; // painted in full
        std::function<juce::Rectangle<int>()> within;    // nothing painted outside
        int renders;
    };

    const auto timeline = [this] { return editor->getTimelineArea(); };
    const auto spectrum = [this] { return editor->getSpectrumArea(); };
    const auto waveform = [this] { return editor->getWaveformArea(); };
    const auto field = [this] { return editor->getMorphFieldArea(); };
    const auto everywhere = [this] { return editor->getLocalBounds(); };

    const Case cases[] = {
        { "a sweep point: the timeline alone, no render",
          [this] (int attempt) { setParameter (processor, ParameterIds::sweepPoint (2), 0.55f + 0.1f * (float) attempt); },
          timeline, timeline, 0 },
        { "the sweep time: the timeline's labels, no render",
          [this] (int attempt) { setParameter (processor, ParameterIds::morphSweepSeconds, 7.5f + (float) attempt); }, timeline,
          everywhere, 0 },
        { "host automation of Morph: field, waveform and spectrum, one render",
          [this] (int attempt) { setParameter (processor, ParameterIds::global (gp::morph), 0.8f - 0.1f * (float) attempt); },
          field, everywhere, 1 },
        { "a source value: the plots, one render",
          [this] (int attempt)
          { setParameter (processor, ParameterIds::source (0, ombrel::sp::duration), 300.0f + 20.0f * (float) attempt); },
          waveform, everywhere, 1 },
        { "a captured block: the spectrum alone, no render",
          [this] (int)
          {
              auto& capture = processor.getCaptureBuffer();

              for (int n = 0; n < CaptureBuffer::size; ++n)
                  capture.push ((float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / 48000.0), 48000.0f);
          },
          spectrum, spectrum, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        for (int attempt = 0; attempt < 2; ++attempt)
        {
            // Let the analyser's bars fall to rest before each case.
            for (int i = 0; i < 40; ++i)
                tick();

            waitForQuiet();
            startRecording();
            c.change (attempt);
            tick();
            tick();

            // A busy display can expose the whole window at any moment (seen under the
            // sanitizers): such a record is taken again with a fresh change. A change
            // that itself repaints everything does so again, and fails.
            if (attempt == 0 && paintedEverywhere())
                continue;

            EXPECT_EQ (renders, c.renders);
            EXPECT_TRUE (recorder.intersects (c.mustPaint())) << paintedBounds();
            EXPECT_TRUE (paintedWithin (c.within())) << paintedBounds();

            if (c.renders > 0)
            {
                EXPECT_TRUE (recorder.intersects (waveform()));
                EXPECT_TRUE (recorder.intersects (spectrum()));
            }

            break;
        }
    }
}

TEST_F (IdleEditorWindow, ASweepStepRepaintsOnlyThePlayheadOfTheTimeline)
{
    setParameter (processor, ombrel::ParameterIds::global (ombrel::gp::morph), 0.0f);
    processor.model.startSweep();
    ASSERT_TRUE (processor.model.isSweepRunning());
    tick();
    tick();
    EXPECT_EQ (editor->getTickPacer().getHz(), TickPacer::sweepHz);

    const auto area = editor->getTimelineArea();
    const auto strip = [&] (float position)
    { return ombrel::editor::displays::Timeline::playheadArea (position, area.getWidth()) + area.getPosition(); };

    for (int step = 1; step <= 3; ++step)
    {
        SCOPED_TRACE (step);
        waitForQuiet();
        const float before = processor.model.getTimelinePosition();
        nowMs += 200.0;
        processor.model.sweepStep();
        const float after = processor.model.getTimelinePosition();
        ASSERT_GT (after, before);

        startRecording();
        tick();

        // The field and the plots follow Morph; of the timeline only the two strips.
        EXPECT_EQ (renders, 1);
        EXPECT_TRUE (recorder.intersects (editor->getMorphFieldArea()));
        EXPECT_TRUE (recorder.intersects (editor->getWaveformArea()));

        const auto oldStrip = strip (before), newStrip = strip (after);
        EXPECT_TRUE (recorder.intersects (oldStrip));
        EXPECT_TRUE (recorder.intersects (newStrip));

        for (auto r : recorder.painted)
            if (area.contains (r))
                EXPECT_TRUE (r.intersects (oldStrip) || r.intersects (newStrip))
                    << r.toString() << " away from " << oldStrip.toString() << " and " << newStrip.toString();
    }

    processor.model.stopSweep();
}

TEST_F (IdleEditorWindow, TheMouseInTheWindowWakesARestingTimer)
{
    editor->startTimerHz (TickPacer::activeHz);

    for (int i = 0; i < TickPacer::quietTicksBeforeResting + 5; ++i)
        editor->timerCallback();

    ASSERT_EQ (editor->getTimerInterval(), 1000 / TickPacer::restingHz);

    // A move over a control on a panel reaches the pacer through the window.
    const auto& button = editor->getPanels().sources.sweepButton;
    const auto centre = editor->getLocalArea (&button, button.getLocalBounds()).getCentre();
    mouseThroughPeer (*editor->getPeer(), centre, {}, juce::Time::currentTimeMillis());
    mouseThroughPeer (*editor->getPeer(), centre + juce::Point<int> (2, 0), {}, juce::Time::currentTimeMillis() + 20);

    EXPECT_EQ (editor->getTickPacer().getHz(), TickPacer::activeHz);
    EXPECT_EQ (editor->getTimerInterval(), 1000 / TickPacer::activeHz);
    editor->stopTimer();
}

#include "editor/EditorTestSupport.h"
#include "support/ColourDistance.h"

using namespace ombrel::editor;
using namespace ombrel::editor::displays;

using vurutest::EditorFixture;

using vurutest::sumDistance;

namespace
{
/** A pixel inside a small window around (x, y) that a line of this colour covers at least half. */
bool lineNear (const juce::Image& image, int x, int y, juce::Colour line, juce::Colour ground, int reach = 3)
{
    for (int dy = -reach; dy <= reach; ++dy)
        if (sumDistance (image.getPixelAt (x, y + dy), line) * 2 < sumDistance (ground, line))
            return true;

    return false;
}

/** An editor playing a kick: the analyser fed, the sweep running on a clock the test holds. */
struct DisplayPictures : public EditorFixture
{
    double nowMs = 10000.0;
    juce::AudioBuffer<float> kick;

    void SetUp() override
    {
        open (Ticks::byTest);
        processor.model.setSweepClock ([this] { return nowMs; });
        kick = processor.renderVuru (0, -1, 0, 36);
    }

    EditorDisplays& displays() { return editor->getDisplays(); }

    void feedAnalyser()
    {
        auto& capture = processor.getCaptureBuffer();

        for (int n = 0; n < CaptureBuffer::size; ++n)
            capture.push (kick.getSample (0, n % kick.getNumSamples()), 48000.0f);
    }

    juce::Image frameNow()
    {
        editor->timerCallback();
        EXPECT_TRUE (displays().waitForRender());
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }
};
} // namespace

TEST_F (DisplayPictures, EveryPageShowsTheKickItsAnalyserMorphPointMarkersAndPlayhead)
{
    const auto& theme = editor->getTheme().getColours();

    // The sweep runs from A, held at 45 % of the timeline (between B and C).
    vurutest::setParameter (processor, ombrel::ParameterIds::global (ombrel::gp::morph), 0.0f);
    processor.model.startSweep();
    nowMs += 0.45 * 1000.0 * processor.model.effectiveSweepSeconds();
    processor.model.sweepStep();
    ASSERT_NEAR (processor.model.getTimelinePosition(), 0.45f, 1.0e-3f);

    const std::pair<int, int> sizes[] = { { 920, 722 }, { 1800, 1100 } };

    for (auto [width, height] : sizes)
        for (int page = 0; page < numPages; ++page)
        {
            editor->setSize (width, height);
            SCOPED_TRACE (juce::String (pageNames()[(size_t) page]) + " at " + juce::String (width));
            vurutest::click (panels().pages.pageButtons[(size_t) page]);
            feedAnalyser();
            const auto image = frameNow();
            const auto& snapshot = displays().getSnapshot();
            const auto& frame = *displays().getFrame();
            ASSERT_TRUE (vuru::test::saveArtefact (image, "displays-" + juce::String (pageNames()[(size_t) page]).toLowerCase()
                                                              + "-" + juce::String (width) + ".png")
                             .existsAsFile());

            // The morph point (or the texture point on the pads), filled in the accent.
            const auto field = editor->getMorphFieldArea();
            float bx = snapshot.globals[ombrel::gp::morph], by = 0.5f;

            if (page == clickPage || page == gritPage)
            {
                const int xIndex = page == clickPage ? ombrel::sp::clickTextureX : ombrel::sp::gritTextureX;
                bx = snapshot.sources[0][(size_t) xIndex] * 0.5f + 0.5f;
                by = snapshot.sources[0][(size_t) xIndex + 1] * 0.5f + 0.5f;
            }

            const float cx = (float) field.getX() + (float) field.getWidth() * bx;
            const float cy = (float) field.getBottom() - (float) field.getHeight() * by;
            EXPECT_LE (sumDistance (image.getPixelAt ((int) cx, (int) cy), theme.accent), 6)
                << "morph point at " << cx << ", " << cy;

            // Timeline: every marker in the accent, the playhead in the contrast colour.
            const auto timeline = editor->getTimelineArea();
            const auto axis = Timeline::axisFor (timeline.getWidth());
            const auto arrivals = processor.model.computeArrivals();
            const int ay = timeline.getY() + 45;

            for (int k = 0; k < 4; ++k)
            {
                const int mx = (int) ((float) timeline.getX() + axis.x + arrivals[(size_t) k] * axis.width);
                EXPECT_LE (sumDistance (image.getPixelAt (mx, ay), theme.accent), 6) << "marker " << k;
            }

            const float playhead = (float) timeline.getX() + axis.x + axis.width * processor.model.getTimelinePosition();
            EXPECT_LE (sumDistance (image.getPixelAt ((int) playhead, ay + 8), theme.contrast()), 6) << "playhead";
            EXPECT_GT (sumDistance (image.getPixelAt ((int) playhead + 6, ay + 8), theme.contrast()), 100)
                << "beside the playhead";

            // The waveform: its curve passes through its points, and nothing is drawn above the plot.
            // Drawn as column extents, a point shows in the pixel column that holds its sample.
            const auto wave = PlotMaths::plotArea (editor->getWaveformArea());
            const auto fill = theme.mix (0.025f);
            const bool columns = WaveformExtents::drawsExtents (frame.samplesInView, frame.waveformExtents.numColumns);

            for (int i : { 5, 40, 150, 300, 450, 570 })
            {
                const auto p = PlotMaths::curvePoint (wave, i, PlotMaths::numWaveformPoints, frame.waveform[(size_t) i]);
                const auto sample = (long long) i * frame.samplesInView / PlotMaths::numWaveformPoints;
                const int x = columns ? wave.getX() + (int) (sample * wave.getWidth() / frame.samplesInView) : juce::roundToInt (p.x);
                EXPECT_TRUE (lineNear (image, x, juce::roundToInt (p.y), theme.contrast(), fill))
                    << "waveform point " << i << " at " << p.toString() << ", column x " << x;
            }

            for (int x = wave.getX(); x < wave.getRight(); ++x)
                ASSERT_LE (sumDistance (image.getPixelAt (x, wave.getY() - 2), fill), 3) << "above the waveform plot at x " << x;

            // The spectrum curve in the secondary colour wherever it is inside the plot.
            const auto spectrum = PlotMaths::plotArea (editor->getSpectrumArea());

            for (int i : { 30, 90, 180, 270 })
            {
                const float v = frame.spectrum[(size_t) i];

                if (v <= 0.03f || v >= 0.97f)
                    continue;

                const auto p = PlotMaths::curvePoint (spectrum, i, PlotMaths::numSpectrumPoints, v);
                EXPECT_TRUE (lineNear (image, juce::roundToInt (p.x), juce::roundToInt (p.y), theme.secondary, fill))
                    << "spectrum point " << i << " at " << p.toString();
            }
        }
}

/** The bars are the accent at 72 % over whatever lies under them. */
TEST_F (DisplayPictures, AnalyserBarsCoverTheSpectrumInTheAccent)
{
    const auto& theme = editor->getTheme().getColours();
    feedAnalyser();
    const auto withBars = frameNow();
    const auto levels = displays().getAnalyser().getLevels();

    for (int i = 0; i < 30; ++i) // no new block: the bars fall away
        editor->timerCallback();

    const auto withoutBars = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto plot = PlotMaths::plotArea (editor->getSpectrumArea());
    int probed = 0;

    for (int j = 0; j < PlotMaths::numBands; ++j)
    {
        const auto bar = PlotMaths::barArea (plot, j, levels[(size_t) j]);

        if (bar.getHeight() < 4.0f)
            continue;

        const int x = juce::roundToInt (bar.getCentreX()), y = (int) bar.getBottom() - 2;
        const auto expected = withoutBars.getPixelAt (x, y).overlaidWith (theme.accent.withAlpha (0.72f));
        EXPECT_LE (sumDistance (withBars.getPixelAt (x, y), expected), 6) << "band " << j;
        ++probed;
    }

    EXPECT_GE (probed, 10); // a kick lights most of the bands
}

/** Where a pixel column spans many samples it is filled from its lowest to its highest
    sample; where it spans one or fewer (the first 10 ms), the line runs through the points.
*/
TEST_F (DisplayPictures, TheWaveformShowsEachColumnsExtentsOrTheLineWhenZoomedIn)
{
    const auto& theme = editor->getTheme().getColours();
    const auto fill = theme.mix (0.025f);
    editor->setSize (1800, 1100);
    vurutest::click (panels().pages.pageButtons[(size_t) drivePage]); // no curve drawn over the kick
    auto image = frameNow();
    ASSERT_TRUE (vuru::test::saveArtefact (image, "waveform-extents-1800.png").existsAsFile());

    const auto plot = PlotMaths::plotArea (editor->getWaveformArea());
    const auto* frame = displays().getFrame().get();
    const auto& extents = frame->waveformExtents;
    ASSERT_EQ (extents.numColumns, plot.getWidth());
    ASSERT_TRUE (WaveformExtents::drawsExtents (frame->samplesInView, extents.numColumns));
    int tall = 0;

    for (int c = 0; c < extents.numColumns; ++c)
    {
        const auto bar = PlotMaths::columnBar (plot, c, extents.low[(size_t) c], extents.high[(size_t) c]);

        if (bar.getHeight() < 8.0f)
            continue;

        // Both ends of a tall column are covered: a line through 576 points misses most of them.
        const int x = (int) bar.getX();
        ASSERT_LE (sumDistance (image.getPixelAt (x, (int) bar.getY() + 1), theme.contrast()), 40) << "top of column " << c;
        ASSERT_LE (sumDistance (image.getPixelAt (x, (int) bar.getBottom() - 2), theme.contrast()), 40)
            << "bottom of column " << c;
        ++tall;
    }

    EXPECT_GE (tall, 50) << "the default kick's body spans many pixels in its first columns";

    vurutest::choose (panels().editBar.zoomBox, 5); // the first 5 ms: 240 samples over more columns
    image = frameNow();
    ASSERT_TRUE (vuru::test::saveArtefact (image, "waveform-line-1800.png").existsAsFile());
    frame = displays().getFrame().get();
    EXPECT_FALSE (WaveformExtents::drawsExtents (frame->samplesInView, frame->waveformExtents.numColumns))
        << frame->samplesInView << " samples over " << frame->waveformExtents.numColumns << " columns";

    for (int i : { 5, 40, 150, 300, 450, 570 })
    {
        const auto p = PlotMaths::curvePoint (plot, i, PlotMaths::numWaveformPoints, frame->waveform[(size_t) i]);
        EXPECT_TRUE (lineNear (image, juce::roundToInt (p.x), juce::roundToInt (p.y), theme.contrast(), fill))
            << "waveform point " << i << " at " << p.toString();
    }
}

/** The playhead is drawn where the last tick saw it: a tick repaints only the strips
    of its old and new place, and the model's own timer may move it before the paint.
*/
TEST_F (DisplayPictures, ThePlayheadIsDrawnWhereTheLastTickSawIt)
{
    const auto& theme = editor->getTheme().getColours();
    vurutest::setParameter (processor, ombrel::ParameterIds::global (ombrel::gp::morph), 0.0f);
    processor.model.startSweep();

    const auto stepTo = [this] (double fraction)
    {
        nowMs = 10000.0 + fraction * 1000.0 * processor.model.effectiveSweepSeconds();
        processor.model.sweepStep();
    };

    stepTo (0.3);
    frameNow(); // the tick sees the playhead at 30 %
    const auto seen = processor.model.getTimelinePosition();
    stepTo (0.6); // moved by the model, no tick since
    ASSERT_GT (processor.model.getTimelinePosition() - seen, 0.2f);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto timeline = editor->getTimelineArea();
    const auto axis = Timeline::axisFor (timeline.getWidth());
    const int y = timeline.getY() + 45 + 8;
    const auto xAt = [&] (float position) { return (int) ((float) timeline.getX() + axis.x + axis.width * position); };

    EXPECT_LE (sumDistance (image.getPixelAt (xAt (seen), y), theme.contrast()), 6) << "where the tick saw it";
    EXPECT_GT (sumDistance (image.getPixelAt (xAt (processor.model.getTimelinePosition()), y), theme.contrast()), 100)
        << "not where the model has moved it since";
}

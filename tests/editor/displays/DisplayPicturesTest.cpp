#include "editor/EditorTestSupport.h"

using namespace ombrel::editor;
using namespace ombrel::editor::displays;

using vurutest::EditorFixture;

namespace
{
int distance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
}

/** A pixel inside a small window around (x, y) that a line of this colour covers at least half. */
bool lineNear (const juce::Image& image, int x, int y, juce::Colour line, juce::Colour ground, int reach = 3)
{
    for (int dy = -reach; dy <= reach; ++dy)
        if (distance (image.getPixelAt (x, y + dy), line) * 2 < distance (ground, line))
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
            EXPECT_LE (distance (image.getPixelAt ((int) cx, (int) cy), theme.accent), 6)
                << "morph point at " << cx << ", " << cy;

            // Timeline: every marker in the accent, the playhead in the contrast colour.
            const auto timeline = editor->getTimelineArea();
            const auto axis = Timeline::axisFor (timeline.getWidth());
            const auto arrivals = processor.model.computeArrivals();
            const int ay = timeline.getY() + 45;

            for (int k = 0; k < 4; ++k)
            {
                const int mx = (int) ((float) timeline.getX() + axis.x + arrivals[(size_t) k] * axis.width);
                EXPECT_LE (distance (image.getPixelAt (mx, ay), theme.accent), 6) << "marker " << k;
            }

            const float playhead = (float) timeline.getX() + axis.x + axis.width * processor.model.getTimelinePosition();
            EXPECT_LE (distance (image.getPixelAt ((int) playhead, ay + 8), theme.contrast()), 6) << "playhead";
            EXPECT_GT (distance (image.getPixelAt ((int) playhead + 6, ay + 8), theme.contrast()), 100) << "beside the playhead";

            // The waveform: its curve passes through its points, and nothing is drawn above the plot.
            const auto wave = PlotMaths::plotArea (editor->getWaveformArea());
            const auto fill = theme.mix (0.025f);

            for (int i : { 5, 40, 150, 300, 450, 570 })
            {
                const auto p = PlotMaths::curvePoint (wave, i, PlotMaths::numWaveformPoints, frame.waveform[(size_t) i]);
                EXPECT_TRUE (lineNear (image, juce::roundToInt (p.x), juce::roundToInt (p.y), theme.contrast(), fill))
                    << "waveform point " << i << " at " << p.toString();
            }

            for (int x = wave.getX(); x < wave.getRight(); ++x)
                ASSERT_LE (distance (image.getPixelAt (x, wave.getY() - 2), fill), 3) << "above the waveform plot at x " << x;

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
        EXPECT_LE (distance (withBars.getPixelAt (x, y), expected), 6) << "band " << j;
        ++probed;
    }

    EXPECT_GE (probed, 10); // a kick lights most of the bands
}

// The waveform panel's overlays in a snapshot of the editor: pixels probed at
// points computed from the drawing geometry (envelope points, graph points and
// the ring of the one being dragged, markers, clip lines), never compared with a
// stored picture. The pictures are kept under build/artefacts for a person to look at.

#include "editor/EditorTestSupport.h"
#include "editor/PageModel.h"
#include "editor/displays/GraphMaths.h"
#include "support/ColourDistance.h"

#include <map>

using namespace ombrel::editor;
using namespace ombrel::editor::displays;

using namespace ombrel;

using vurutest::sumDistance;

namespace
{
/** The colour is nearer to `wanted` than a fifth of the way from `ground`. */
bool looksLike (juce::Colour pixel, juce::Colour wanted, juce::Colour ground)
{
    return sumDistance (pixel, wanted) * 5 < sumDistance (ground, wanted);
}

struct GraphOverlay : public vurutest::EditorFixture
{
    void SetUp() override
    {
        open (Ticks::byTest);
        vurutest::click (panels().auditions.auditionButtons[1]); // the waveform shows source A
    }

    const studio::ThemeColours& colours() { return editor->getTheme().getColours(); }
    WaveformView& panel() { return editor->getDisplays().waveformView; }
    juce::Point<int> origin() { return editor->getWaveformArea().getPosition(); }
    void set (int index, float value) { vurutest::setParameter (processor, ParameterIds::source (0, index), value); }

    void page (int p) { vurutest::click (panels().pages.pageButtons[(size_t) p]); }

    /** The editor as it draws now, after a tick and its render; kept as a picture. */
    juce::Image picture (const juce::String& name)
    {
        editor->timerCallback();
        EXPECT_TRUE (editor->getDisplays().waitForRender());
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        EXPECT_TRUE (vuru::test::saveArtefact (image, name + ".png").existsAsFile());
        return image;
    }

    GraphMaths::Geometry geometry()
    {
        const auto in = panel().overlayInput();
        return in.geometry;
    }

    juce::Colour at (const juce::Image& image, juce::Point<float> local)
    {
        const auto p = local.roundToInt() + origin();
        return image.getPixelAt (p.x, p.y);
    }

    /** How many pixels in a ring around a point look like the colour. */
    int ringPixels (const juce::Image& image, juce::Point<float> centre, float inner, float outer, juce::Colour colour)
    {
        int n = 0;
        const auto c = centre + origin().toFloat();

        for (int y = (int) (c.y - outer) - 1; y <= (int) (c.y + outer) + 1; ++y)
            for (int x = (int) (c.x - outer) - 1; x <= (int) (c.x + outer) + 1; ++x)
            {
                const float r = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom (c);

                if (r >= inner && r <= outer && looksLike (image.getPixelAt (x, y), colour, colours().mix (0.025f)))
                    ++n;
            }

        return n;
    }
};
} // namespace

TEST_F (GraphOverlay, EnvelopePointsAreDrawnWhereTheyAreHit)
{
    for (int p : { pitchPage, bodyPage, drivePage })
    {
        SCOPED_TRACE (p);
        page (p);

        if (! panels().pages.envelopeToggle.getToggleState())
            vurutest::click (panels().pages.envelopeToggle);

        const auto image = picture (juce::String ("graph-envelope-") + pageNames()[(size_t) p]);
        const int base = PageModel::envelopeBase (p);
        const auto points = GraphMaths::envelopePoints (geometry(), panel().overlayInput().values, base);

        for (const auto& point : points)
            EXPECT_TRUE (looksLike (at (image, point), colours().accent, colours().mix (0.025f))) << point.toString();

        // Halfway along the segment from point 1 to point 2 the line is drawn too.
        const auto middle = (points[1] + points[2]) * 0.5f;
        EXPECT_GT (ringPixels (image, middle, 0.0f, 1.5f, colours().accent), 0);
    }
}

TEST_F (GraphOverlay, GraphPointsShowAndTheDraggedOneHasTheThickRing)
{
    page (pitchPage);
    const float times[] = { 0.15f, 0.35f, 0.6f };
    const float offsets[] = { 12.0f, -5.0f, 3.0f };

    for (int j = 0; j < 3; ++j)
    {
        set (GraphMaths::slotTimeIndex (pitchPage, j), times[j]);
        set (GraphMaths::slotValueIndex (pitchPage, j), offsets[j]);
    }

    editor->timerCallback();
    const auto in = panel().overlayInput();
    const auto pointAt = [&] (int j)
    { return GraphMaths::slotPosition (in.geometry, in.page, in.values, in.playsWav, in.displayedNote, j); };

    // Press on point 1 and hold: it is the one being dragged.
    const auto press = vurutest::mouseEvent (panel(), pointAt (1));
    panel().mouseDown (press);
    ASSERT_EQ (panel().graph.getSelectedGraphPoint(), 1);

    const auto image = picture ("graph-pitch-points-dragging");
    const auto ground = colours().mix (0.025f);

    for (int j = 0; j < 3; ++j)
    {
        SCOPED_TRACE (j);
        const auto centre = pointAt (j);
        EXPECT_TRUE (looksLike (at (image, centre), colours().contrast(), ground));
        EXPECT_GT (ringPixels (image, centre, 4.4f, 5.6f, colours().accent), 8);

        // Only the dragged point's ring reaches 6 px out; the curve through the others
        // crosses that circle in two places at most.
        const int outer = ringPixels (image, centre, 5.9f, 6.4f, colours().accent);

        if (j == 1)
            EXPECT_GT (outer, 10);
        else
            EXPECT_LE (outer, 4);
    }

    panel().mouseUp (press);
    EXPECT_EQ (panel().graph.getSelectedGraphPoint(), -1);
}

TEST_F (GraphOverlay, MarkersAndClipLinesSitAtTheirTimesAndLevels)
{
    const auto ground = colours().mix (0.025f);

    struct Case
    {
        int page;
        const char* name;
    };

    set (sp::clickStart, 3.0f);
    set (sp::clickCut, 30.0f);
    set (sp::gritDuration, 60.0f);
    set (sp::tailFade, 80.0f);
    set (sp::clipCeiling, 0.6f);
    set (sp::gainPointTime, 40.0f);
    set (sp::pointGain, 6.0f);
    set (sp::gainPointTime2, 120.0f); // band 2
    set (sp::gainPointTime2 + 1, -9.0f);
    vurutest::choose (panels().editBar.gainBandBox, 2);

    for (const Case c : { Case{ clickPage, "click" }, Case{ gritPage, "grit" }, Case{ bodyPage, "body" },
                          Case{ gainPage, "gain" }, Case{ clipPage, "clip" } })
    {
        SCOPED_TRACE (c.name);
        page (c.page);
        const auto image = picture (juce::String ("graph-markers-") + c.name);
        const auto in = panel().overlayInput();
        const auto& plot = in.geometry.plot;
        const auto list = GraphMaths::markers (c.page, in.values, in.selectedBand);

        for (const auto& marker : list)
        {
            SCOPED_TRACE (marker.label);
            const auto x = GraphMaths::markerX (in.geometry, marker.timeMs);
            ASSERT_TRUE (x.has_value());
            const auto colour = marker.accent ? colours().accent : colours().secondary;

            // Most of the line's column below its label shows the marker's colour.
            int covered = 0, probed = 0;

            for (int y = plot.getY() + 16; y < plot.getBottom(); y += 3, ++probed)
                covered += looksLike (image.getPixelAt (*x + origin().x, y + origin().y), colour, ground) ? 1 : 0;

            EXPECT_GT (covered * 10, probed * 7) << covered << " of " << probed;
        }

        const auto expectedCount =
            std::map<int, size_t>{ { clickPage, 2 }, { gritPage, 1 }, { bodyPage, 1 }, { gainPage, 2 }, { clipPage, 0 } }.at (
                c.page);
        EXPECT_EQ (list.size(), expectedCount);

        if (c.page == clipPage)
        {
            for (int y : GraphMaths::clipLineYs (plot, in.values[sp::clipCeiling]))
                for (int x : { plot.getX() + 2, plot.getCentreX(), plot.getRight() - 3 })
                    EXPECT_TRUE (looksLike (image.getPixelAt (x + origin().x, y + origin().y), colours().secondary, ground))
                        << x << ", " << y;
        }

        if (c.page == bodyPage)
        {
            // The fade curve ends on the plot's floor at the sound's end.
            const auto fade = GraphMaths::fadeCurve (in.geometry, in.values[sp::tailFade], in.values[sp::fadeCurve]);
            EXPECT_GT (ringPixels (image, fade[16], 0.0f, 1.5f, colours().secondary), 0);
        }
    }
}

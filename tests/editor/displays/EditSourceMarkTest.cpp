// Which source the waveform panel edits while the "Mix" audition view plays all of
// them: the end of that source's own kick is marked on the time axis, so that a
// point landing at the end of a shorter kick is no surprise (the panel's title,
// which names the source, is checked beside the editor's painting). Pixels are probed at the computed marker position; the
// picture is kept under build/artefacts for a person to look at.

#include "editor/EditorTestSupport.h"
#include "editor/displays/GraphMaths.h"
#include "engine/SourceRender.h"
#include "support/ColourDistance.h"

using namespace ombrel::editor;
using namespace ombrel::editor::displays;

using vurutest::sumDistance;

namespace
{
struct EditSourceMark : public vurutest::EditorFixture
{
    void SetUp() override { open (Ticks::byTest); }

    WaveformView& panel() { return editor->getDisplays().waveformView; }

    juce::Image picture (const juce::String& name)
    {
        editor->timerCallback();
        EXPECT_TRUE (editor->getDisplays().waitForRender());
        editor->timerCallback();
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        EXPECT_TRUE (vuru::test::saveArtefact (image, name + ".png").existsAsFile());
        return image;
    }

    /** How many of the probes down the lower part of column x (in the view) show the colour. */
    int probesShowing (const juce::Image& image, int x, juce::Colour colour)
    {
        const auto plot = panel().overlayInput().geometry.plot;
        const auto origin = editor->getWaveformArea().getPosition();
        int hits = 0;

        for (int k = 0; k < 10; ++k)
        {
            const int y = plot.getY() + plot.getHeight() * (60 + 3 * k) / 100;
            hits += sumDistance (image.getPixelAt (x + origin.x, y + origin.y), colour) < 30 ? 1 : 0;
        }

        return hits;
    }
};
} // namespace

TEST_F (EditSourceMark, TheEndOfTheEditSourcesShorterKickIsMarkedInTheMixView)
{
    // D ends at 120 ms; the mix plays A and B, which last longer.
    vurutest::setParameter (processor, ombrel::ParameterIds::source (3, ombrel::sp::duration), 120.0f);
    vurutest::setParameter (processor, ombrel::ParameterIds::source (0, ombrel::sp::duration), 700.0f);
    vurutest::click (panels().auditions.auditionButtons[0]);
    vurutest::choose (panels().editBar.editSourceBox, 4);
    ASSERT_EQ (editor->getEditSource(), 3);
    ASSERT_EQ (editor->getPreviewSelection(), 0);

    const auto image = picture ("waveform-mix-editing-d");
    const auto in = panel().overlayInput();
    ASSERT_TRUE (in.markKickEnd);

    const float endMs = ombrel::sourceEnd (in.values);
    ASSERT_LT (endMs, in.geometry.viewMs); // inside the plot, well before its right edge
    const auto x = GraphMaths::kickEndX (in.geometry, in.values);
    ASSERT_TRUE (x.has_value());
    EXPECT_EQ (*x, juce::roundToInt (in.geometry.timeToX (endMs)));

    const auto mark = editor->getTheme().getColours().contrast();
    EXPECT_GE (probesShowing (image, *x, mark), 8);     // the mark runs down the plot
    EXPECT_LE (probesShowing (image, *x + 6, mark), 2); // and is a line, not a band

    // Viewing D alone: the kick shown is D's own, and no mark is drawn.
    vurutest::click (panels().auditions.auditionButtons[4]);
    const auto alone = picture ("waveform-d-alone");
    EXPECT_FALSE (panel().overlayInput().markKickEnd);
    EXPECT_LE (probesShowing (alone, *x, mark), 2);
}

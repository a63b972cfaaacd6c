// The user's zoom: the whole editor drawn larger on top of the host's scale, its
// layout in its own units, the window around it following, remembered for the user.

#include "editor/EditorTestSupport.h"

#include "support/ColourDistance.h"
#include "theme/ThemeStore.h"

using namespace ombrel::editor;
using vurutest::EditorBench;

namespace
{
using vurutest::channelDistance;

/** Stands in for a host's window around the editor: like the plug-in wrappers, it
    takes the size the editor covers, transform included, whenever the editor moves
    or resizes.
*/
struct HostWindow : juce::Component, juce::ComponentListener
{
    explicit HostWindow (juce::Component& editorToHold) : editor (editorToHold)
    {
        addAndMakeVisible (editor);
        editor.addComponentListener (this);
        follow();
    }

    ~HostWindow() override
    {
        editor.removeComponentListener (this);
        removeChildComponent (&editor);
    }

    void componentMovedOrResized (juce::Component&, bool, bool) override { follow(); }

    void follow()
    {
        const auto covered = getLocalArea (&editor, editor.getLocalBounds());
        setSize (covered.getRight(), covered.getBottom());
    }

    juce::Component& editor;
};

} // namespace

TEST (EditorZoom, EveryZoomScalesTheWholeEditorAndTheWindowFollowsWithTheLayoutInItsOwnUnits)
{
    studio::themesFile().deleteFile();
    EditorBench bench (EditorBench::Ticks::byTest);
    auto host = std::make_unique<HostWindow> (*bench.editor);
    const auto layoutBefore = bench.editor->getWaveformArea();
    EXPECT_EQ (bench.editor->getZoomPercent(), 100);
    EXPECT_EQ (host->getWidth(), window::EditorLayout::defaultWidth);

    for (int zoom : studio::zoomChoices())
    {
        SCOPED_TRACE (zoom);
        bench.editor->setZoom (zoom, true);
        const float scale = (float) zoom / 100.0f;

        EXPECT_EQ (bench.editor->getWidth(), window::EditorLayout::defaultWidth) << "the editor keeps its own size";
        EXPECT_EQ (bench.editor->getWaveformArea(), layoutBefore) << "and its layout";
        // The window covers every pixel the editor covers.
        EXPECT_EQ (host->getWidth(), (int) std::ceil (window::EditorLayout::defaultWidth * scale));
        EXPECT_EQ (host->getHeight(), (int) std::ceil (window::EditorLayout::defaultHeight * scale));
        EXPECT_EQ (studio::zoomPercentOf (*studio::readThemesFile()), zoom) << "remembered for the user";
    }

    // The host's own scale for its display comes first; the zoom is on top of it.
    bench.editor->setZoom (150, true);
    bench.editor->setScaleFactor (2.0f);
    EXPECT_EQ (host->getWidth(), juce::roundToInt (window::EditorLayout::defaultWidth * 3.0f));
    EXPECT_EQ (bench.editor->getZoomPercent(), 150);
    bench.editor->setZoom (100, false);
    EXPECT_EQ (host->getWidth(), window::EditorLayout::defaultWidth * 2);
    bench.editor->setScaleFactor (1.0f);

    // A new editor opens at the zoom remembered last.
    bench.editor->setZoom (125, true);
    host.reset();
    bench.close();
    EditorBench reopened (EditorBench::Ticks::byTest);
    EXPECT_EQ (reopened.editor->getZoomPercent(), 125);
    EXPECT_FALSE (reopened.editor->getTransform().isOnlyTranslation());
    studio::themesFile().deleteFile();
}

/** The editor at 200 %, as the host's window shows it, probed at points of the layout
    worked out at twice their size; saved for a person to look at.
*/
TEST (EditorZoom, AtTwoHundredPercentEveryPartIsDrawnAtTwiceItsPlace)
{
    studio::themesFile().deleteFile();
    EditorBench bench (EditorBench::Ticks::byTest);
    bench.editor->timerCallback();
    ASSERT_TRUE (bench.editor->getDisplays().waitForRender());
    HostWindow host (*bench.editor);
    bench.editor->setZoom (200, false);
    ASSERT_EQ (host.getWidth(), 2 * window::EditorLayout::defaultWidth);

    const auto image = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);
    vuru::test::saveArtefact (image, "editor-zoom-200.png");
    const auto& theme = bench.editor->getTheme().getColours();

    EXPECT_LE (channelDistance (image.getPixelAt (10, 10), theme.mix (0.07f)), 2) << "header";
    EXPECT_LE (channelDistance (image.getPixelAt (10, 2 * 54 + 1), theme.mix (0.26f)), 2) << "header line, twice as thick";

    for (auto area : { bench.editor->getWaveformArea(), bench.editor->getSpectrumArea(), bench.editor->getTimelineArea() })
    {
        SCOPED_TRACE (area.toString());
        EXPECT_LE (channelDistance (image.getPixelAt (2 * area.getX() + 1, 2 * area.getCentreY()), theme.mix (0.26f)), 2)
            << "left edge";
        EXPECT_LE (channelDistance (image.getPixelAt (2 * area.getX() - 3, 2 * area.getCentreY()), theme.background), 2)
            << "outside";
        EXPECT_LE (channelDistance (image.getPixelAt (2 * area.getRight() - 2, 2 * area.getCentreY()), theme.mix (0.26f)), 2)
            << "right edge";
    }

    // A value box's outline at twice its place.
    auto& row = bench.panels().pages.pageSliders[0];
    juce::Label* box = nullptr;

    for (auto* child : row.slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;

    ASSERT_NE (box, nullptr);
    const auto boxArea = bench.inEditor (*box);
    EXPECT_LE (channelDistance (image.getPixelAt (2 * boxArea.getCentreX(), 2 * boxArea.getY()), theme.mix (0.26f)), 2);
    EXPECT_LE (channelDistance (image.getPixelAt (2 * boxArea.getX() + 4, 2 * boxArea.getCentreY()), theme.mix (0.025f)), 2);
}

// Pictures of the texts that used to run into each other, for review under
// build/artefacts/: the "Body" page's hint and "Fade" label, the click and grit
// fields' words, and the waveform's axis at "First 10 ms"; at the default and the
// largest size. The placement itself is checked as rectangles in TextPlacementTest.

#include "editor/EditorTestSupport.h"
#include "editor/displays/MorphField.h"
#include "editor/window/EditorLayout.h"

using namespace ombrel::editor;
using namespace ombrel::editor::displays;

namespace
{
struct TextPictures : public vurutest::EditorFixture
{
    void SetUp() override { open (Ticks::byTest); }

    juce::Image frameNow()
    {
        editor->timerCallback();
        EXPECT_TRUE (editor->getDisplays().waitForRender());
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }

    void showPage (int page)
    {
        vurutest::click (panels().pages.pageButtons[(size_t) page]);
        vurutest::pumpMessages();
    }
};
} // namespace

TEST_F (TextPictures, FixedTextsOnEveryAffectedPage)
{
    const std::pair<int, int> sizes[] = { { window::EditorLayout::defaultWidth, window::EditorLayout::defaultHeight },
                                          { window::EditorLayout::maximumWidth, window::EditorLayout::maximumHeight } };

    for (auto [width, height] : sizes)
    {
        editor->setSize (width, height);
        const auto b = window::EditorLayout::compute (width, height);
        const auto suffix = "-" + juce::String (width) + ".png";

        showPage (bodyPage);
        auto image = frameNow();
        ASSERT_TRUE (
            vuru::test::saveArtefact (image.getClippedImage (b.waveformArea), "text-body-waveform" + suffix).existsAsFile());

        showPage (clickPage);
        image = frameNow();
        ASSERT_TRUE (
            vuru::test::saveArtefact (image.getClippedImage (b.morphFieldArea), "text-click-field" + suffix).existsAsFile());

        // No grid line runs through a word: the words' boxes hold no grid-line colour.
        const auto grid = editor->getTheme().getColours().mix (0.26f);
        const auto texts = MorphField::texts (clickPage, 2, b.morphFieldArea.getWidth(), b.morphFieldArea.getHeight());

        for (const auto& label : texts.labels)
            for (int y = label.area.getY(); y < label.area.getBottom(); ++y)
                for (int x = label.area.getX(); x < label.area.getRight(); ++x)
                    ASSERT_NE (image.getPixelAt (b.morphFieldArea.getX() + x, b.morphFieldArea.getY() + y), grid)
                        << label.text << " at " << x << "," << y;

        showPage (gritPage);
        image = frameNow();
        ASSERT_TRUE (
            vuru::test::saveArtefact (image.getClippedImage (b.morphFieldArea), "text-grit-field" + suffix).existsAsFile());

        showPage (pitchPage);
        vurutest::choose (panels().editBar.zoomBox, 4); // "First 10 ms"
        image = frameNow();
        ASSERT_TRUE (vuru::test::saveArtefact (image, "text-editor-10ms" + suffix).existsAsFile());
        vurutest::choose (panels().editBar.zoomBox, 1);
    }
}

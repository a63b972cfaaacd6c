#include "editor/EditorTestSupport.h"

#include "theme/ThemeStore.h"

using namespace ombrel::editor;

using vurutest::EditorFixture;

namespace
{
/** True when two colours differ by at most `tolerance` in every channel. */
bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, const char* what,
                                    int tolerance = 2)
{
    const auto actual = image.getPixelAt (x, y);

    if (near (actual, expected, tolerance))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << what << " at (" << x << ", " << y << "): " << actual.toDisplayString (false)
                                         << ", expected " << expected.toDisplayString (false);
}

/** The face colour a themed button draws at a height inside it. */
juce::Colour buttonFaceAt (juce::Colour base, juce::Rectangle<int> button, int y)
{
    const float top = 0.65f, bottom = (float) button.getHeight() - 0.65f;
    const float proportion = juce::jlimit (0.0f, 1.0f, ((float) y + 0.5f - top) / (bottom - top));
    return base.brighter (0.15f).interpolatedWith (base.darker (0.1f), proportion);
}
} // namespace

/** Every page at the smallest and largest size in every built-in theme, probed at
    points worked out from the layout and saved as PNG for a human to look at.
*/
TEST_F (EditorFixture, EveryPageDrawsItsHeaderPanelsAndTabInEveryTheme)
{
    auto& c = panels();
    editor->timerCallback();
    // The plots are in every picture: the first render is shown before the first one.
    ASSERT_TRUE (editor->getDisplays().waitForRender());

    const std::pair<int, int> sizes[] = { { 920, 722 }, { 1800, 1100 } };
    int saved = 0;

    for (auto& theme : studio::builtInThemes())
    {
        ASSERT_TRUE (editor->applyAndSaveTheme (theme, false));

        for (auto [width, height] : sizes)
        {
            editor->setSize (width, height);

            for (int page = 0; page < 9; ++page)
            {
                vurutest::click (c.pages.pageButtons[(size_t) page]);

                // A click flashes the button down for 100 ms; the mouse has long gone.
                for (auto& tab : c.pages.pageButtons)
                    tab.setState (juce::Button::buttonNormal);

                SCOPED_TRACE (theme.name + ", " + juce::String (width) + " x " + juce::String (height) + ", page "
                              + juce::String (page));

                const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
                ASSERT_EQ (image.getWidth(), width);

                // Header band and its dividing line; the window background below it.
                EXPECT_TRUE (pixelIs (image, 5, 5, theme.mix (0.07f), "header"));
                EXPECT_TRUE (pixelIs (image, width - 5, 40, theme.mix (0.07f), "header, right end"));
                EXPECT_TRUE (pixelIs (image, 5, 54, theme.mix (0.26f), "header line"));
                EXPECT_TRUE (pixelIs (image, 10, 300, theme.background, "background"));
                EXPECT_TRUE (pixelIs (image, 310, 300, theme.background, "gap between the columns"));

                // Panels: field inside, outline on the edges.
                for (auto area : { editor->getMorphFieldArea(), editor->getWaveformArea(), editor->getSpectrumArea(),
                                   editor->getTimelineArea() })
                {
                    EXPECT_TRUE (pixelIs (image, area.getX() + 20, area.getBottom() - 12, theme.mix (0.025f), "panel field"));
                    EXPECT_TRUE (pixelIs (image, area.getX() + 6, area.getY() + 4, theme.mix (0.025f), "panel field, top left"));
                    EXPECT_TRUE (pixelIs (image, area.getX(), area.getCentreY(), theme.mix (0.26f), "panel left edge"));
                    EXPECT_TRUE (pixelIs (image, area.getRight() - 1, area.getCentreY(), theme.mix (0.26f), "panel right edge"));
                    EXPECT_TRUE (
                        pixelIs (image, area.getCentreX(), area.getBottom() - 1, theme.mix (0.26f), "panel bottom edge"));
                    EXPECT_TRUE (pixelIs (image, area.getX() - 3, area.getCentreY(), theme.background, "outside the panel"));
                }

                // The current tab is filled with the accent, the others with the button face.
                for (int k = 0; k < 9; ++k)
                {
                    const auto tab = inEditor (c.pages.pageButtons[(size_t) k]);
                    const int y = 5;
                    const auto base = k == page ? theme.accent : theme.mix (0.07f);
                    EXPECT_TRUE (pixelIs (image, tab.getX() + 4, tab.getY() + y, buttonFaceAt (base, tab, y),
                                          k == page ? "toggled tab" : "tab", 3))
                        << "tab " << k;
                    EXPECT_TRUE (pixelIs (image, tab.getX() + tab.getWidth() / 2, tab.getY(),
                                          k == page ? theme.accent : theme.mix (0.26f), "tab outline", 40))
                        << "tab " << k;
                }

                ASSERT_TRUE (vuru::test::saveArtefact (image, "editor-" + theme.name.replace (" ", "-").toLowerCase() + "-"
                                                                  + juce::String (pageNames()[(size_t) page]).toLowerCase() + "-"
                                                                  + juce::String (width) + "x" + juce::String (height) + ".png")
                                 .existsAsFile());
                ++saved;
            }
        }
    }

    EXPECT_EQ (saved, 4 * 2 * 9);
    studio::themesFile().deleteFile();
}

TEST_F (EditorFixture, TheBuiltInLogoDecodesAndIsDrawnInTheHeader)
{
    const auto& logo = editor->getLogo();
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 180);
    EXPECT_EQ (logo.getHeight(), 180);

    // The logo's ring is drawn in the default accent inside (22, 7, 42, 42).
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto accent = studio::builtInThemes()[0].accent;
    int accentPixels = 0;

    for (int y = 7; y < 49; ++y)
        for (int x = 22; x < 64; ++x)
            accentPixels += near (image.getPixelAt (x, y), accent, 30) ? 1 : 0;

    EXPECT_GT (accentPixels, 40);

    for (int y = 7; y < 49; ++y)
        for (int x = 300; x < 320; ++x)
            ASSERT_FALSE (near (image.getPixelAt (x, y), accent, 30)) << "nothing of the logo outside its box";
}

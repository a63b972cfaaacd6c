// The editor says it is opaque, so the host paints nothing behind it: its own
// paint must cover every pixel, the background going around the panels and each
// panel's field covering its interior, in every theme, size and scale.

#include "editor/EditorTestSupport.h"

#include "editor/window/EditorPainting.h"
#include "theme/ThemeColours.h"

using ombrel::editor::window::EditorPainting::panelInterior;

namespace
{
/** Pixels of the image still holding the colour it was filled with before painting. */
int untouchedPixels (const juce::Image& image, juce::Colour before)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += pixels.getPixelColour (x, y) == before ? 1 : 0;

    return count;
}
} // namespace

TEST (EditorBackground, TheEditorsOwnPaintCoversEveryPixelInEveryThemeSizeAndScale)
{
    using ombrel::editor::window::EditorLayout::defaultHeight, ombrel::editor::window::EditorLayout::defaultWidth;
    using ombrel::editor::window::EditorLayout::maximumHeight, ombrel::editor::window::EditorLayout::maximumWidth;

    struct Case
    {
        const char* what;
        juce::Point<int> size;
        float scale;
    };

    const Case cases[] = {
        { "default size", { defaultWidth, defaultHeight }, 1.0f },
        { "largest size", { maximumWidth, maximumHeight }, 1.0f },
        { "an odd size at 125 %", { defaultWidth + 137, defaultHeight + 91 }, 1.25f },
        { "default size at 150 %", { defaultWidth, defaultHeight }, 1.5f },
    };

    // A colour no theme paints with.
    const auto before = juce::Colour (0xffff00ff);

    for (const auto& theme : studio::builtInThemes())
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (theme.name + ", " + c.what);
            vurutest::EditorBench bench (vurutest::EditorBench::Ticks::byTest, c.size);
            auto& editor = *bench.editor;
            editor.getTheme().applyColours (theme);

            juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.size.x * c.scale),
                               juce::roundToInt ((float) c.size.y * c.scale), false);
            image.clear (image.getBounds(), before);

            {
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (c.scale));
                editor.paint (g);
            }

            EXPECT_EQ (untouchedPixels (image, before), 0);

            // Between the panels the background shows, inside them the field.
            const auto field = panelInterior (editor.getWaveformArea()).getCentre();
            const auto gap = editor.getWaveformArea().getTopLeft() - juce::Point<int> (2, 2);
            EXPECT_EQ (
                image.getPixelAt (juce::roundToInt ((float) field.x * c.scale), juce::roundToInt ((float) field.y * c.scale)),
                theme.mix (0.025f));
            EXPECT_EQ (image.getPixelAt (juce::roundToInt ((float) gap.x * c.scale), juce::roundToInt ((float) gap.y * c.scale)),
                       theme.background);
        }
    }
}

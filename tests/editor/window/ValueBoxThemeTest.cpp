// Every value box, label and field the editor shows is drawn in the theme's colours,
// whichever theme the editor opened with and whichever page shows a control first.

#include "editor/EditorTestSupport.h"

#include "support/ColourDistance.h"
#include "theme/ThemeStore.h"

using namespace ombrel::editor;
using vurutest::EditorBench;

namespace
{
using vurutest::channelDistance;

/** The value box (the slider's own label) of a slider, when it has one. */
juce::Label* valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

/** Every slider the editor shows, at any depth. */
std::vector<juce::Slider*> shownSliders (juce::Component& editor)
{
    std::vector<juce::Slider*> found;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && vurutest::shownIn (editor, *slider))
                found.push_back (slider);

            visit (*child);
        }
    };
    visit (editor);
    return found;
}

/** Checks one value box in a snapshot of the editor: outline on its top edge, the
    field's fill beside its text, and text in the theme's text colour.
*/
::testing::AssertionResult boxIsThemed (const juce::Image& image, juce::Rectangle<int> box, const studio::ThemeColours& theme)
{
    const auto outline = theme.mix (0.26f), fill = theme.mix (0.025f), text = theme.contrast();
    const auto edge = image.getPixelAt (box.getCentreX(), box.getY());
    const auto inside = image.getPixelAt (box.getX() + 2, box.getCentreY());

    if (channelDistance (edge, outline) > 3)
        return ::testing::AssertionFailure()
               << "outline " << edge.toDisplayString (false) << ", expected " << outline.toDisplayString (false);

    if (channelDistance (inside, fill) > 3)
        return ::testing::AssertionFailure()
               << "fill " << inside.toDisplayString (false) << ", expected " << fill.toDisplayString (false);

    // The glyphs' cores reach the text colour; take the pixel of the interior that
    // lies farthest from the fill.
    auto farthest = fill;

    for (int y = box.getY() + 2; y < box.getBottom() - 2; ++y)
        for (int x = box.getX() + 2; x < box.getRight() - 2; ++x)
            if (const auto p = image.getPixelAt (x, y); channelDistance (p, fill) > channelDistance (farthest, fill))
                farthest = p;

    if (channelDistance (farthest, text) > 60)
        return ::testing::AssertionFailure()
               << "text " << farthest.toDisplayString (false) << ", expected " << text.toDisplayString (false);

    return ::testing::AssertionSuccess();
}

studio::ThemeColours lightTemplate()
{
    return { "Paper", juce::Colour (0xfff0f0f0), juce::Colour (0xff0060c0), juce::Colour (0xff404040) };
}

/** The four built-in themes and a light template a user saved. */
std::vector<studio::ThemeColours> themesToTry()
{
    std::vector<studio::ThemeColours> themes (studio::builtInThemes().begin(), studio::builtInThemes().end());
    themes.push_back (lightTemplate());
    return themes;
}

bool isTemplate (const studio::ThemeColours& theme)
{
    return ! studio::isBuiltInThemeName (theme.name);
}

/** Shows every page at the smallest and the largest size and checks each value box
    shown; saves one picture per theme and size for a person to look at.
*/
void expectEveryValueBoxThemed (EditorBench& bench, const studio::ThemeColours& theme, const juce::String& pictureName)
{
    using namespace ombrel::editor::window;
    const std::pair<int, int> sizes[] = { { EditorLayout::defaultWidth, EditorLayout::defaultHeight },
                                          { EditorLayout::maximumWidth, EditorLayout::maximumHeight } };
    int checked = 0;

    for (auto [width, height] : sizes)
    {
        bench.editor->setSize (width, height);

        for (int page = 0; page < numPages; ++page)
        {
            vurutest::click (bench.panels().pages.pageButtons[(size_t) page]);
            SCOPED_TRACE (theme.name + ", " + juce::String (width) + " x " + juce::String (height) + ", page "
                          + pageNames()[(size_t) page]);

            const auto image = bench.editor->createComponentSnapshot (bench.editor->getLocalBounds(), true, 1.0f);

            for (auto* slider : shownSliders (*bench.editor))
            {
                auto* box = valueBoxOf (*slider);

                if (box == nullptr || ! box->isVisible())
                    continue;

                EXPECT_TRUE (boxIsThemed (image, bench.inEditor (*box), theme))
                    << "value box at " << bench.inEditor (*box).toString() << " showing " << box->getText();
                ++checked;
            }

            if (page == 1)
                vuru::test::saveArtefact (image, pictureName + "-" + juce::String (width) + "x" + juce::String (height) + ".png");
        }
    }

    // Every page shows value boxes: the source column's rows at least.
    EXPECT_GT (checked, 2 * numPages * 4);
}

juce::String pictureNameOf (const studio::ThemeColours& theme, const char* how)
{
    return "value-boxes-" + theme.name.replace (" ", "-").toLowerCase() + "-" + how;
}
} // namespace

/** The theme saved before the editor opens (a restart of the app) reaches every box. */
TEST (ValueBoxTheme, EveryValueBoxTakesTheThemeTheEditorOpensWith)
{
    for (const auto& theme : themesToTry())
    {
        ASSERT_TRUE (studio::saveThemeChoice (theme, isTemplate (theme)));
        EditorBench bench (EditorBench::Ticks::byTest);
        expectEveryValueBoxThemed (bench, theme, pictureNameOf (theme, "at-start"));
    }

    studio::themesFile().deleteFile();
}

/** A theme chosen while the editor is open reaches every box, also on pages first shown
    after the change.
*/
TEST (ValueBoxTheme, EveryValueBoxTakesAThemeChosenWhileTheEditorIsOpen)
{
    const auto themes = themesToTry();

    for (size_t k = 0; k < themes.size(); ++k)
    {
        // The editor opens with another theme, on the first page.
        const auto& before = themes[(k + 1) % themes.size()];
        ASSERT_TRUE (studio::saveThemeChoice (before, isTemplate (before)));
        EditorBench bench (EditorBench::Ticks::byTest);

        ASSERT_TRUE (bench.editor->applyAndSaveTheme (themes[k], isTemplate (themes[k])));
        expectEveryValueBoxThemed (bench, themes[k], pictureNameOf (themes[k], "chosen"));
    }

    studio::themesFile().deleteFile();
}

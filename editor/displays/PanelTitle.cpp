/*
 * Provides the panel titles' shared font and area, and the morph field's title text, so the code
 * drawing the titles and the displays keeping clear of them use the same geometry.
 */
#include "PanelTitle.h"

#include "editor/PageModel.h"

namespace ombrel::editor::displays
{
juce::Font panelTitleFont()
{
    return { juce::Font::getDefaultMonospacedFontName(), 11.0f, juce::Font::bold };
}

juce::Rectangle<int> panelTitleArea (juce::Rectangle<int> panel) noexcept
{
    // The height is capped by the panel's own height.
    return { panel.getX() + 10, panel.getY(), juce::jmax (0, panel.getWidth() - 20), juce::jmin (panel.getHeight(), 23) };
}

juce::String morphFieldTitle (int page, int morphLayout)
{
    if (page == clickPage)
        return "CLICK FIELD";

    if (page == gritPage)
        return "GRIT FIELD";

    // Any layout value other than 1 or 2 gets the A / B title.
    switch (morphLayout)
    {
        case 2: return "MORPH";
        case 1: return "C / D MORPH";
        default: return "A / B MORPH";
    }
}
} // namespace ombrel::editor::displays

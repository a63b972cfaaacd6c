#pragma once

#include "ThemeColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace studio
{
/** The look-and-feel of the editor and its windows: holds the current theme and
    maps it onto the colour ids of the standard widgets.
*/
class Theme : public juce::LookAndFeel_V4
{
public:
    /** Starts with the first built-in theme applied. */
    Theme();
    ~Theme() override;

    /** Takes over the theme's name and colours and sets the widget colour ids.
        Callers then send a look-and-feel change to the components using it.
    */
    void applyColours (const ThemeColours& theme);

    const ThemeColours& getColours() const noexcept { return colours; }
    const juce::String& getThemeName() const noexcept { return colours.name; }

    juce::Colour contrast() const noexcept { return colours.contrast(); }
    juce::Colour accentContrast() const noexcept { return colours.accentContrast(); }
    juce::Colour mix (float proportion) const noexcept { return colours.mix (proportion); }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The framework's box, with its icon drawn whole inside the box (the framework
        lets it run off the top-left corner, under the title).
    */
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;

    /** Where an alert box of the given size draws its icon: a square inside the box,
        left of the text, which starts `alertTextIndent` from the left edge.
    */
    static juce::Rectangle<int> alertIconArea (juce::Rectangle<int> box);
    static constexpr int alertTextIndent = 80;

private:
    ThemeColours colours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Theme)
};

/** The colours to draw with under a look-and-feel: the theme's own when it is a
    Theme, otherwise the first built-in theme.
*/
const ThemeColours& themeColoursOf (const juce::LookAndFeel& lookAndFeel);
} // namespace studio

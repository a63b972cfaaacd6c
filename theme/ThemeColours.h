#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

namespace studio
{
/** A named colour theme: the three colours every window is drawn from, and the
    colours derived from them.
*/
struct ThemeColours
{
    juce::String name;
    juce::Colour background, accent, secondary;

    /** Black or white, whichever stands out against the background. */
    juce::Colour contrast() const noexcept { return background.contrasting (1.0f); }

    /** Black or white, whichever stands out against the accent. */
    juce::Colour accentContrast() const noexcept { return accent.contrasting (1.0f); }

    /** The background moved toward contrast() by the given proportion (0 … 1).
        In use: 0.025 fields, 0.07 panels and button faces, 0.14 row separators,
        0.26 outlines and selected rows, 0.67 dimmed text.
    */
    juce::Colour mix (float proportion) const noexcept { return background.interpolatedWith (contrast(), proportion); }
};

/** The built-in themes, in menu order. The first is the default and the palette
    of last resort.
*/
const std::array<ThemeColours, 4>& builtInThemes();

/** True when the name is one of the built-in themes (case-sensitive). */
bool isBuiltInThemeName (const juce::String& name);

/** Reads "RRGGBB" (surrounding white space and leading '#' characters ignored)
    as an opaque colour; nothing when the text is not exactly six hex digits.
*/
std::optional<juce::Colour> parseHexColour (const juce::String& text);

/** Six upper-case hex digits RRGGBB, the form colours are stored in. */
juce::String toHexText (juce::Colour colour);
} // namespace studio

/*
 * Holds the built-in palettes and converts colours to and from the six hex digits used by the
 * themes file and the template dialog.
 */
#include "ThemeColours.h"

namespace studio
{
const std::array<ThemeColours, 4>& builtInThemes()
{
    // Built once on the first call and returned by reference, so the array lasts for the rest of
    // the program; its first entry is the default palette.
    static const std::array<ThemeColours, 4> themes {
        { { "Vesk Green", juce::Colour (0xFF020806), juce::Colour (0xFF66F59A), juce::Colour (0xFFB8FFD0) },
          { "Ocean", juce::Colour (0xFF071320), juce::Colour (0xFF68CCFF), juce::Colour (0xFFA3E3EE) },
          { "Violet", juce::Colour (0xFF170D23), juce::Colour (0xFFD7A0FF), juce::Colour (0xFFF6ACCE) },
          { "Copper", juce::Colour (0xFF1C1919), juce::Colour (0xFFE9AD70), juce::Colour (0xFFD79A81) } }
    };

    return themes;
}

bool isBuiltInThemeName (const juce::String& name)
{
    for (auto& theme : builtInThemes())
        if (theme.name == name)
            return true;

    return false;
}

std::optional<juce::Colour> parseHexColour (const juce::String& text)
{
    auto digits = text.trim();

    // Every leading '#' is stripped, so "##a1b2c3" passes as well; the length check below then
    // sees only the digits.
    while (digits.startsWithChar ('#'))
        digits = digits.substring (1);

    if (digits.length() != 6 || ! digits.containsOnly ("0123456789abcdefABCDEF"))
        return std::nullopt;

    // Six digits fit in 24 bits, and OR-ing in the 0xFF alpha byte makes the colour opaque:
    // "A1B2C3" becomes 0xFFA1B2C3.
    return juce::Colour ((juce::uint32) (0xFF000000u | (juce::uint32) digits.getHexValue32()));
}

juce::String toHexText (juce::Colour colour)
{
    // Passing false leaves out the alpha byte, giving the six digits that parseHexColour reads
    // back.
    return colour.toDisplayString (false);
}
} // namespace studio

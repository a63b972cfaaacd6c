#pragma once

#include "ThemeColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace studio
{
/** The theme button's menu: "Create colour template...", a separator, then every
    theme of the list, ticked when its name is the current theme's. An item's ID
    is its list position plus firstThemeItemId.
*/
namespace ThemeMenu
{
    constexpr int createTemplateItemId = 1;
    constexpr int firstThemeItemId = 2;

    juce::PopupMenu build (const std::vector<ThemeColours>& themes, const juce::String& currentThemeName);

    /** The theme an item ID picks from the list, or nullptr (dismissed, the create item, out of range). */
    const ThemeColours* themeForItem (const std::vector<ThemeColours>& themes, int itemId);
} // namespace ThemeMenu
} // namespace studio

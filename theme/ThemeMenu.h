#pragma once

#include "ThemeColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace studio
{
/** The theme button's menu: "Create colour template...", a separator, then every
    theme of the list, ticked when its name is the current theme's, then a separator
    and the "Zoom" submenu with the zoom choices ("75 %" ... "200 %"), the current
    one ticked. A theme item's ID is its list position plus firstThemeItemId; a zoom
    item's is its position among the choices plus firstZoomItemId.
*/
namespace ThemeMenu
{
    constexpr int createTemplateItemId = 1;
    constexpr int firstThemeItemId = 2;
    constexpr int firstZoomItemId = 100000; // after any number of templates

    juce::PopupMenu build (const std::vector<ThemeColours>& themes, const juce::String& currentThemeName,
                           int currentZoomPercent = 100);

    /** The zoom in percent an item ID picks, or 0 when it is no zoom item. */
    int zoomForItem (int itemId);

    /** The theme an item ID picks from the list, or nullptr (dismissed, the create item, out of range). */
    const ThemeColours* themeForItem (const std::vector<ThemeColours>& themes, int itemId);
} // namespace ThemeMenu
} // namespace studio

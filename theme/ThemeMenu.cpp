/*
 * Builds the theme button's popup menu and maps a chosen item ID back to a theme or a zoom. Both
 * directions use the ID ranges fixed in the header, so they agree.
 */
#include "ThemeMenu.h"

#include "ThemeStore.h"

namespace studio::ThemeMenu
{
juce::PopupMenu build (const std::vector<ThemeColours>& themes, const juce::String& currentThemeName, int currentZoomPercent)
{
    juce::PopupMenu menu;
    menu.addItem (createTemplateItemId, "Create colour template...");
    menu.addSeparator();

    // IDs follow list order, so themeForItem must be given the same vector the menu was built
    // from.
    for (size_t i = 0; i < themes.size(); ++i)
        menu.addItem (firstThemeItemId + (int) i, themes[i].name, true, themes[i].name == currentThemeName);

    juce::PopupMenu zoom;
    const auto& choices = zoomChoices();

    // The third choice, 125, gets ID 100002 and the label "125 %".
    for (size_t i = 0; i < choices.size(); ++i)
        zoom.addItem (firstZoomItemId + (int) i, juce::String (choices[i]) + " %", true, choices[i] == currentZoomPercent);

    menu.addSeparator();
    menu.addSubMenu ("Zoom", zoom);
    return menu;
}

int zoomForItem (int itemId)
{
    const auto position = itemId - firstZoomItemId;
    const auto& choices = zoomChoices();
    // A dismissed menu returns 0, which gives a negative position here, so the result is 0 as for
    // any other non-zoom ID.
    return position >= 0 && position < (int) choices.size() ? choices[(size_t) position] : 0;
}

const ThemeColours* themeForItem (const std::vector<ThemeColours>& themes, int itemId)
{
    const auto position = itemId - firstThemeItemId;

    if (position < 0 || position >= (int) themes.size())
        return nullptr;

    return &themes[(size_t) position];
}
} // namespace studio::ThemeMenu

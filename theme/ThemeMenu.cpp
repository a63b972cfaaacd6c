#include "ThemeMenu.h"

namespace studio::ThemeMenu
{
juce::PopupMenu build (const std::vector<ThemeColours>& themes, const juce::String& currentThemeName)
{
    juce::PopupMenu menu;
    menu.addItem (createTemplateItemId, "Create colour template...");
    menu.addSeparator();

    for (size_t i = 0; i < themes.size(); ++i)
        menu.addItem (firstThemeItemId + (int) i, themes[i].name, true, themes[i].name == currentThemeName);

    return menu;
}

const ThemeColours* themeForItem (const std::vector<ThemeColours>& themes, int itemId)
{
    const auto position = itemId - firstThemeItemId;

    if (position < 0 || position >= (int) themes.size())
        return nullptr;

    return &themes[(size_t) position];
}
} // namespace studio::ThemeMenu

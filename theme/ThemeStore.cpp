#include "ThemeStore.h"

#include "common/OutsideText.h"
#include "common/LibraryFolder.h"

namespace studio
{
namespace
{
    const juce::Identifier rootTag { "OmbrelVuruThemes" };
    const juce::Identifier themeTag { "Theme" };
    const juce::Identifier selectedAttribute { "selected" };
    const juce::Identifier nameAttribute { "name" };
    const juce::Identifier backgroundAttribute { "background" };
    const juce::Identifier accentAttribute { "accent" };
    const juce::Identifier secondaryAttribute { "secondary" };
} // namespace

juce::File themesFile()
{
    return getLibraryFolder().getChildFile ("Themes.xml");
}

std::unique_ptr<juce::XmlElement> loadThemesXml (const juce::File& file)
{
    if (auto root = ombrel::parseOutsideXmlFile (file); root != nullptr && ombrel::hasExactTag (*root, rootTag.toString()))
        return root;

    return std::make_unique<juce::XmlElement> (rootTag);
}

std::vector<ThemeColours> readThemeList (const juce::XmlElement& root)
{
    std::vector<ThemeColours> list (builtInThemes().begin(), builtInThemes().end());

    for (auto* child : root.getChildIterator())
    {
        if (! ombrel::hasExactTag (*child, themeTag.toString()))
            continue;

        const auto name = child->getStringAttribute (nameAttribute).trim();
        const auto background = parseHexColour (child->getStringAttribute (backgroundAttribute));
        const auto accent = parseHexColour (child->getStringAttribute (accentAttribute));
        const auto secondary = parseHexColour (child->getStringAttribute (secondaryAttribute));

        if (name.isNotEmpty() && background && accent && secondary)
            list.push_back ({ name, *background, *accent, *secondary });
    }

    return list;
}

void applySelectedTheme (Theme& theme, const juce::XmlElement& root)
{
    if (! root.hasAttribute (selectedAttribute))
        return;

    const auto selected = root.getStringAttribute (selectedAttribute);

    for (auto& entry : readThemeList (root))
        if (entry.name == selected)
            theme.applyColours (entry);
}

bool saveThemeChoice (const ThemeColours& choice, bool storeTemplate, const juce::File& file)
{
    auto root = loadThemesXml (file);

    if (storeTemplate)
    {
        juce::XmlElement* element = nullptr;

        for (auto* child : root->getChildIterator())
        {
            if (! ombrel::hasExactTag (*child, themeTag.toString()))
                continue;

            if (child->getStringAttribute (nameAttribute) == choice.name)
            {
                element = child;
                break;
            }
        }

        if (element == nullptr)
            element = root->createNewChildElement (themeTag);

        element->setAttribute (nameAttribute, choice.name);
        element->setAttribute (backgroundAttribute, toHexText (choice.background));
        element->setAttribute (accentAttribute, toHexText (choice.accent));
        element->setAttribute (secondaryAttribute, toHexText (choice.secondary));
    }

    root->setAttribute (selectedAttribute, choice.name);

    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;

    return root->writeTo (file);
}

bool applyAndSaveTheme (Theme& theme,
                        juce::Component& editor,
                        const juce::Array<juce::ResizableWindow*>& toolWindows,
                        const ThemeColours& choice,
                        bool storeTemplate,
                        const juce::File& file)
{
    if (! saveThemeChoice (choice, storeTemplate, file))
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                "Colour template",
                                                "The template settings could not be saved.",
                                                "OK",
                                                &editor);
        return false;
    }

    theme.applyColours (choice);
    editor.sendLookAndFeelChange();

    for (auto* window : toolWindows)
    {
        if (window == nullptr)
            continue;

        window->setColour (juce::ResizableWindow::backgroundColourId, choice.background);
        window->sendLookAndFeelChange();
    }

    return true;
}
} // namespace studio

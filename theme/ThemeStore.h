#pragma once

#include "Theme.h"

#include <memory>
#include <vector>

namespace studio
{
/** "Themes.xml" in the library folder: the user's colour templates and the name
    of the theme chosen last.
*/
juce::File themesFile();

/** The root element of the themes file, or a new empty "OmbrelVuruThemes"
    element when the file is missing, unreadable, not XML or has another root.
*/
std::unique_ptr<juce::XmlElement> loadThemesXml (const juce::File& file = themesFile());

/** The built-in themes in order, then every valid "Theme" child of the root in
    document order. A child needs a name that is not blank and three valid
    colours; any other child is left out.
*/
std::vector<ThemeColours> readThemeList (const juce::XmlElement& root);

/** Startup choice: applies every listed theme whose name equals the root's
    "selected" attribute, in list order, so the last match wins. When nothing
    matches the theme keeps what it holds.
*/
void applySelectedTheme (Theme& theme, const juce::XmlElement& root);

/** Records the choice in the themes file: its name as "selected" and, when
    asked, its colours as the template of that name (overwritten, or appended
    when new). Everything else in the file is kept. False when the folder or the
    file could not be written; the file is then unchanged.
*/
bool saveThemeChoice (const ThemeColours& choice, bool storeTemplate, const juce::File& file = themesFile());

/** Saves the choice, then applies it to the theme, sends a look-and-feel change
    to the editor and gives each tool window that exists (null entries are
    skipped) the new background. When saving fails, shows the "Colour template"
    warning attached to the editor and leaves the theme as it was.
*/
bool applyAndSaveTheme (Theme& theme,
                        juce::Component& editor,
                        const juce::Array<juce::ResizableWindow*>& toolWindows,
                        const ThemeColours& choice,
                        bool storeTemplate,
                        const juce::File& file = themesFile());
} // namespace studio

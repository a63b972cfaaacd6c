#pragma once

#include "Theme.h"

#include <array>
#include <memory>
#include <vector>

namespace studio
{
/** "Themes.xml" in the library folder: the user's colour templates and the name
    of the theme chosen last.
*/
juce::File themesFile();

/** The root element of the themes file; a new empty "OmbrelVuruThemes" element
    when the file is missing. nullptr when the file exists but does not read as a
    themes document (unreadable, empty, not XML, another root): that file is the
    user's, and it is never written over.
*/
std::unique_ptr<juce::XmlElement> readThemesFile (const juce::File& file = themesFile());

/** The root element of the themes file, or a new empty "OmbrelVuruThemes"
    element when the file is missing, unreadable, not XML or has another root.
*/
std::unique_ptr<juce::XmlElement> loadThemesXml (const juce::File& file = themesFile());

/** What the editor shows and starts with: the themes file's root element when it
    reads (or is missing); when it does not, the choices and templates saved since
    the plug-in was loaded, which are kept in memory only (see storeThemeChoice).
*/
std::unique_ptr<juce::XmlElement> loadThemesInUse (const juce::File& file = themesFile());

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

enum class ThemeSaveResult
{
    saved,          ///< the themes file holds the choice
    fileUnreadable, ///< the file exists but does not read: kept as it is, the choice kept in memory
    failed          ///< the folder or the file could not be written; nothing changed
};

/** Records the choice in the themes file: its name as "selected" and, when
    asked, its colours as the template of that name (overwritten, or appended
    when new). The file is read again under the user-file lock first (another copy
    of the plug-in may have saved templates since), and everything else in it is
    kept; it is written with writeFileSafely, so on failure it is unchanged. A file
    that exists but does not read is never written: the choice is then recorded in
    memory for loadThemesInUse until the plug-in is unloaded.
*/
ThemeSaveResult storeThemeChoice (const ThemeColours& choice, bool storeTemplate, const juce::File& file = themesFile());

/** Remembers the editor's zoom ("zoom", in percent) in the themes file the way
    storeThemeChoice remembers a theme: read again under the lock, everything else
    kept, and in memory only while the file does not read.
*/
ThemeSaveResult storeZoom (int percent, const juce::File& file = themesFile());

/** The zooms the editor offers, in percent, smallest first. */
const std::array<int, 5>& zoomChoices();

/** The zoom the root remembers when it is one of zoomChoices(), otherwise 100. */
int zoomPercentOf (const juce::XmlElement& root);

/** storeThemeChoice, true when the file was written. */
bool saveThemeChoice (const ThemeColours& choice, bool storeTemplate, const juce::File& file = themesFile());

/** Saves the choice, then applies it to the theme, sends a look-and-feel change
    to the editor and gives each tool window that exists (null entries are
    skipped) the new background. When saving fails, shows the "Colour template"
    warning attached to the editor and leaves the theme as it was (false). When
    the themes file could not be read, it applies the choice all the same and
    says so in the same warning's style (true).
*/
bool applyAndSaveTheme (Theme& theme, juce::Component& editor, const juce::Array<juce::ResizableWindow*>& toolWindows,
                        const ThemeColours& choice, bool storeTemplate, const juce::File& file = themesFile());
} // namespace studio

/*
 * Reads and writes the themes file: an XML root with a "selected" name, an optional "zoom" and a
 * "Theme" child for each user template. Loading turns the root into the built-in list followed by
 * the valid templates. Saving goes through storeChange, which takes the user-file lock, reads the
 * file again, applies one edit and writes the whole document. When an existing file does not
 * parse, edits go instead to a process-wide map of XML text keyed by path; loadThemesInUse reads
 * that map back, and the next successful write clears it.
 */
#include "ThemeStore.h"
#include "ThemedAlert.h"

#include "common/LibraryFolder.h"
#include "common/OutsideText.h"
#include "common/SafeFileWriter.h"
#include "common/UserFileLock.h"

#include <functional>
#include <map>
#include <mutex>

namespace studio
{
namespace
{
    const juce::Identifier rootTag{ "OmbrelVuruThemes" };
    const juce::Identifier themeTag{ "Theme" };
    const juce::Identifier selectedAttribute{ "selected" };
    const juce::Identifier nameAttribute{ "name" };
    const juce::Identifier backgroundAttribute{ "background" };
    const juce::Identifier accentAttribute{ "accent" };
    const juce::Identifier secondaryAttribute{ "secondary" };
    const juce::Identifier zoomAttribute{ "zoom" };

    /** The choices made while a themes file could not be read, as the text of a
        themes document by the file's path: they last until the plug-in is unloaded,
        and the user's file stays as it is. Text, not elements, so that nothing with
        a leak counter outlives the framework's own statics.
    */
    struct UnsavedChoices
    {
        std::mutex mutex;
        std::map<juce::String, juce::String> byPath;
    };

    UnsavedChoices& unsavedChoices()
    {
        // A function-local static, built on first use, so every caller in the process shares one
        // map.
        static UnsavedChoices choices;
        return choices;
    }

    /** The choice as "selected" and, when asked, its colours as the template of
        that name (overwritten, or appended when new).
    */
    void recordChoice (juce::XmlElement& root, const ThemeColours& choice, bool storeTemplate)
    {
        if (storeTemplate)
        {
            juce::XmlElement* element = nullptr;

            // The first matching child is reused, so any later children with the same name are
            // left as they are.
            for (auto* child : root.getChildIterator())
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
                element = root.createNewChildElement (themeTag);

            element->setAttribute (nameAttribute, choice.name);
            // Colours are stored without '#' or alpha, for example "A1B2C3", which readThemeList
            // parses back.
            element->setAttribute (backgroundAttribute, toHexText (choice.background));
            element->setAttribute (accentAttribute, toHexText (choice.accent));
            element->setAttribute (secondaryAttribute, toHexText (choice.secondary));
        }

        // Set even when storeTemplate is false, so choosing a built-in theme changes only this
        // attribute.
        root.setAttribute (selectedAttribute, choice.name);
    }
} // namespace

juce::File themesFile()
{
    return getLibraryFolder().getChildFile ("Themes.xml");
}

std::unique_ptr<juce::XmlElement> readThemesFile (const juce::File& file)
{
    if (! file.exists())
        return std::make_unique<juce::XmlElement> (rootTag);

    if (auto root = ombrel::parseOutsideXmlFile (file); root != nullptr && ombrel::hasExactTag (*root, rootTag.toString()))
        return root;

    // Reached for an existing file that does not parse or has another root; storeChange takes
    // nullptr as the signal not to write.
    return nullptr;
}

std::unique_ptr<juce::XmlElement> loadThemesXml (const juce::File& file)
{
    if (auto root = readThemesFile (file))
        return root;

    return std::make_unique<juce::XmlElement> (rootTag);
}

std::unique_ptr<juce::XmlElement> loadThemesInUse (const juce::File& file)
{
    if (auto root = readThemesFile (file))
        return root;

    auto& unsaved = unsavedChoices();
    const std::lock_guard<std::mutex> guard (unsaved.mutex);

    // The kept text is used only while the file fails to read; once the file reads again, the
    // branch above returns it first.
    if (const auto kept = unsaved.byPath.find (file.getFullPathName()); kept != unsaved.byPath.end())
        if (auto root = juce::parseXML (kept->second))
            return root;

    return std::make_unique<juce::XmlElement> (rootTag);
}

std::vector<ThemeColours> readThemeList (const juce::XmlElement& root)
{
    // Built-ins come first, so template positions start after them; a template that shares a
    // built-in's name is still appended.
    std::vector<ThemeColours> list (builtInThemes().begin(), builtInThemes().end());

    for (auto* child : root.getChildIterator())
    {
        if (! ombrel::hasExactTag (*child, themeTag.toString()))
            continue;

        // A missing attribute reads as an empty string, which fails the checks below, so that
        // child is dropped.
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

    // A template named like a built-in comes later in the list, so its colours are the ones left
    // applied.
    for (auto& entry : readThemeList (root))
        if (entry.name == selected)
            theme.applyColours (entry);
}

namespace
{
    /** Makes one change to the themes file under its lock, on the file as it is now;
        when the file does not read, to the choices kept in memory instead.
    */
    ThemeSaveResult storeChange (const juce::File& file, const std::function<void (juce::XmlElement&)>& change)
    {
        // createDirectory also succeeds when the folder already exists, so this fails only when
        // the folder cannot be made.
        if (! file.getParentDirectory().createDirectory().wasOk())
            return ThemeSaveResult::failed;

        // Read again under the lock: another copy of the plug-in may have saved its own
        // templates since this one read the file.
        const ombrel::UserFileLock fileLock (file);

        if (! fileLock.isLocked())
            return ThemeSaveResult::failed;

        // nullptr here means the file exists but does not parse; a missing file gives an empty
        // root, which is written below.
        auto root = readThemesFile (file);
        auto& unsaved = unsavedChoices();

        if (root == nullptr)
        {
            const std::lock_guard<std::mutex> guard (unsaved.mutex);
            // operator[] inserts an empty entry on first use, which the isEmpty test treats as
            // having no kept document.
            auto& kept = unsaved.byPath[file.getFullPathName()];
            auto inMemory = kept.isEmpty() ? nullptr : juce::parseXML (kept);

            if (inMemory == nullptr)
                inMemory = std::make_unique<juce::XmlElement> (rootTag);

            change (*inMemory);
            // Stored back as text, so each later change builds on the earlier ones made while the
            // file could not be read.
            kept = inMemory->toString();
            return ThemeSaveResult::fileUnreadable;
        }

        change (*root);

        // The whole document is written, so attributes and children that the change did not touch
        // are kept.
        if (! ombrel::writeFileSafely (file,
                                       [&root] (juce::OutputStream& out)
                                       {
                                           root->writeTo (out);
                                           return true;
                                       }))
            return ThemeSaveResult::failed;

        // The file now holds the change, so the kept copy is dropped and loadThemesInUse reads the
        // file again.
        const std::lock_guard<std::mutex> guard (unsaved.mutex);
        unsaved.byPath.erase (file.getFullPathName());
        return ThemeSaveResult::saved;
    }
} // namespace

ThemeSaveResult storeThemeChoice (const ThemeColours& choice, bool storeTemplate, const juce::File& file)
{
    return storeChange (file, [&] (juce::XmlElement& root) { recordChoice (root, choice, storeTemplate); });
}

ThemeSaveResult storeZoom (int percent, const juce::File& file)
{
    // Any integer is written; zoomPercentOf later reads a value outside zoomChoices, such as 110,
    // as 100.
    return storeChange (file, [percent] (juce::XmlElement& root) { root.setAttribute (zoomAttribute, percent); });
}

const std::array<int, 5>& zoomChoices()
{
    static const std::array<int, 5> choices{ 75, 100, 125, 150, 200 };
    return choices;
}

int zoomPercentOf (const juce::XmlElement& root)
{
    // Compared as text after trimming, so " 125 " matches but "125.0" does not and gives 100.
    const auto text = root.getStringAttribute (zoomAttribute).trim();

    for (int choice : zoomChoices())
        if (text == juce::String (choice))
            return choice;

    return 100;
}

bool saveThemeChoice (const ThemeColours& choice, bool storeTemplate, const juce::File& file)
{
    return storeThemeChoice (choice, storeTemplate, file) == ThemeSaveResult::saved;
}

bool applyAndSaveTheme (Theme& theme, juce::Component& editor, const juce::Array<juce::ResizableWindow*>& toolWindows,
                        const ThemeColours& choice, bool storeTemplate, const juce::File& file)
{
    const auto saved = storeThemeChoice (choice, storeTemplate, file);

    // On failure the theme is not applied, so the editor goes on showing what the file holds.
    if (saved == ThemeSaveResult::failed)
    {
        showColourTemplateWarning ("The template settings could not be saved.", &editor);
        return false;
    }

    // The warning does not block, so the choice is applied below while the warning is showing.
    if (saved == ThemeSaveResult::fileUnreadable)
        showColourTemplateWarning (
            "The themes file could not be read, so it is left as it is and this choice lasts until the instrument is closed.",
            &editor);

    // Colours are set first and the change notices sent after, so components repaint with the new
    // colours.
    theme.applyColours (choice);
    editor.sendLookAndFeelChange();

    for (auto* window : toolWindows)
    {
        if (window == nullptr)
            continue;

        // A colour set on the window itself takes precedence over its look-and-feel, so the
        // background is set on the window.
        window->setColour (juce::ResizableWindow::backgroundColourId, choice.background);
        window->sendLookAndFeelChange();
    }

    return true;
}
} // namespace studio

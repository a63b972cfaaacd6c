// The per-user files in the library folder ("Themes.xml", "Wave folders.txt")
// and Live's log, each read from a file holding the input.

#include "ReaderChecks.h"

#include "common/LibraryFolder.h"
#include "common/OutsideText.h"
#include "theme/ThemeStore.h"
#include "wav/WaveScanner.h"

#include <string_view>

namespace vurufuzz
{
namespace
{
    /** Lines as the files define them: LF, CR LF or a lone CR ends a line. */
    juce::StringArray splitLines (const juce::String& text)
    {
        juce::StringArray lines;
        juce::String current;
        auto p = text.getCharPointer();

        while (! p.isEmpty())
        {
            const auto c = p.getAndAdvance();

            if (c == '\r' || c == '\n')
            {
                // A CR directly followed by LF is one break: the LF is consumed here so it does
                // not make an extra empty line. For example, "a\r\nb" gives ["a", "b"], while
                // "a\r\rb" gives ["a", "", "b"].
                if (c == '\r' && *p == '\n')
                    ++p;

                // Empty lines between two breaks are kept as empty strings. The callers decide
                // what to do with them.
                lines.add (current);
                current.clear();
            }
            else
            {
                current += juce::String::charToString (c);
            }
        }

        // A last line without a break is kept, but text ending in a break adds no empty trailing
        // line. So "a\n" yields one line and empty text yields none.
        if (current.isNotEmpty())
            lines.add (current);

        return lines;
    }

    /** "RRGGBB" after trimming and dropping leading '#' characters. */
    std::optional<juce::uint32> hexColour (const juce::String& text)
    {
        auto t = text.trim();

        // Every leading '#' is removed, so "##102030" reads the same as "102030".
        while (t.startsWithChar ('#'))
            t = t.substring (1);

        // Exactly six hex digits must remain. "fff" and "1020304" both give nullopt.
        if (t.length() != 6 || ! t.containsOnly ("0123456789abcdefABCDEF"))
            return std::nullopt;

        // Alpha is forced to opaque, so "102030" gives 0xff102030.
        return 0xff000000u | (juce::uint32) t.getHexValue32();
    }

    bool sameEntry (const studio::ThemeColours& a, const studio::ThemeColours& b)
    {
        return a.name == b.name && a.background == b.background && a.accent == b.accent && a.secondary == b.secondary;
    }

    // Returns an empty string when the lists match. Otherwise it reports the first difference,
    // checking the count before any entry, and compares entries by position.
    juce::String compareLists (const std::vector<studio::ThemeColours>& actual, const std::vector<studio::ThemeColours>& expected)
    {
        if (actual.size() != expected.size())
            return juce::String ((int) actual.size()) + " themes listed instead of " + juce::String ((int) expected.size());

        for (size_t i = 0; i < actual.size(); ++i)
            if (! sameEntry (actual[i], expected[i]))
                return "theme " + juce::String ((int) i) + " is \"" + actual[i].name + "\" instead of \"" + expected[i].name
                       + "\"";

        return {};
    }

    // The list is taken by value, so the caller's copy is untouched. Every entry with the name is
    // removed, not only the first.
    std::vector<studio::ThemeColours> withoutName (std::vector<studio::ThemeColours> list, const juce::String& name)
    {
        list.erase (std::remove_if (list.begin(), list.end(), [&] (auto& t) { return t.name == name; }), list.end());
        return list;
    }
} // namespace

juce::String checkThemesFile (const uint8_t* data, size_t size)
{
    static const auto file = scratchFolder().getChildFile ("Themes.xml");

    // An input that cannot be written to disk is skipped, not reported as a problem.
    if (! writeInput (file, data, size))
        return {};

    const auto doc = ombrel::parseOutsideXmlFile (file);
    // mustUse holds only when the outside parser yields an OmbrelVuruThemes root. In that case the
    // loaded root must match it. Otherwise the loader must fall back to an empty element of that
    // tag.
    const bool mustUse = doc != nullptr && doc->getTagName() == "OmbrelVuruThemes";
    const auto root = studio::loadThemesXml (file);

    if (root == nullptr || root->getTagName() != "OmbrelVuruThemes")
        return "the themes file did not read as an OmbrelVuruThemes element";

    if (mustUse ? ! root->isEquivalentTo (doc.get(), false) : (root->getNumAttributes() != 0 || root->getNumChildElements() != 0))
        return "the themes file did not read as its own root";

    // The built-ins, then every "Theme" with a name and three valid colours.
    std::vector<studio::ThemeColours> expected (studio::builtInThemes().begin(), studio::builtInThemes().end());

    // Only "Theme" children count, in file order, after the built-ins.
    for (auto* child : root->getChildIterator())
    {
        if (child->getTagName() != "Theme")
            continue;

        const auto name = child->getStringAttribute ("name").trim();
        const auto background = hexColour (child->getStringAttribute ("background"));
        const auto accent = hexColour (child->getStringAttribute ("accent"));
        const auto secondary = hexColour (child->getStringAttribute ("secondary"));

        // A theme with no name after trimming, or with any colour that fails hexColour, is
        // silently left out rather than refused.
        if (name.isNotEmpty() && background && accent && secondary)
            expected.push_back ({ name, juce::Colour (*background), juce::Colour (*accent), juce::Colour (*secondary) });
    }

    const auto list = studio::readThemeList (*root);

    if (auto problem = compareLists (list, expected); problem.isNotEmpty())
        return problem;

    // Startup: the last listed theme named by "selected" wins; otherwise nothing changes.
    auto& theme = keptBetweenInputs<studio::Theme>();
    // Built-in entry 2 is applied first, so an absent or unmatched "selected" must leave it in
    // place.
    const auto& start = studio::builtInThemes()[2];
    theme.applyColours (start);
    studio::applySelectedTheme (theme, *root);

    auto wanted = start;

    // The loop runs over every entry, so with duplicate names the last match wins. Names in the
    // list are trimmed, but the attribute is compared as written.
    if (root->hasAttribute ("selected"))
        for (auto& entry : expected)
            if (entry.name == root->getStringAttribute ("selected"))
                wanted = entry;

    if (! sameEntry (theme.getColours(), wanted))
        return "the startup theme is \"" + theme.getThemeName() + "\" instead of \"" + wanted.name + "\"";

    // These fixed colours let the saved entry be recognised exactly afterwards.
    const studio::ThemeColours choice{ "Fuzz template", juce::Colour (0xff102030), juce::Colour (0xffa0b0c0),
                                       juce::Colour (0xff405060) };

    if (! mustUse)
    {
        // A file that does not read is the user's: never written over, and the
        // choice lasts in memory while the plug-in is loaded.
        if (studio::storeThemeChoice (choice, true, file) != studio::ThemeSaveResult::fileUnreadable)
            return "a themes file that does not read was not kept";

        juce::MemoryBlock after;
        file.loadFileAsData (after);

        // Compared as views: MemoryBlock's own equality hands memcmp a null pointer
        // when both blocks are empty.
        const std::string_view afterBytes (static_cast<const char*> (after.getData()), after.getSize());

        // The unreadable file must be byte for byte what was written, including when both are
        // empty.
        if (afterBytes != std::string_view (reinterpret_cast<const char*> (data), size))
            return "a themes file that does not read was changed";

        // The in-memory themes must select the choice and list it with the same colours.
        const auto inUse = studio::loadThemesInUse (file);
        const auto inUseList = studio::readThemeList (*inUse);

        if (inUse->getStringAttribute ("selected") != choice.name
            || std::none_of (inUseList.begin(), inUseList.end(), [&] (auto& t) { return sameEntry (t, choice); }))
            return "the choice made while the themes file does not read is not in use";

        return {};
    }

    // Saving a template keeps every other template and element of the file.
    bool hadChoice = false;

    // Records whether a Theme of the choice's name already exists. Saving then replaces that
    // element instead of adding one, which sets the expected element count.
    for (auto* child : root->getChildIterator())
        hadChoice = hadChoice || (child->getTagName() == "Theme" && child->getStringAttribute ("name") == choice.name);

    if (! studio::saveThemeChoice (choice, true, file))
        return "the themes file could not be rewritten";

    const auto saved = studio::loadThemesXml (file);
    const auto savedList = studio::readThemeList (*saved);

    if (saved->getStringAttribute ("selected") != choice.name)
        return "the rewritten file does not select the saved template";

    // For example, a root with 3 children and no "Fuzz template" must become 4 elements. One that
    // already has that name stays at 3.
    if (saved->getNumChildElements() != root->getNumChildElements() + (hadChoice ? 0 : 1))
        return "the rewritten file holds " + juce::String (saved->getNumChildElements()) + " elements instead of "
               + juce::String (root->getNumChildElements() + (hadChoice ? 0 : 1));

    // The choice's name is removed from both lists, because its entry was replaced or appended.
    // The remaining themes must stay in the same order.
    if (auto problem = compareLists (withoutName (savedList, choice.name), withoutName (expected, choice.name));
        problem.isNotEmpty())
        return "after saving a template: " + problem;

    if (std::none_of (savedList.begin(), savedList.end(), [&] (auto& t) { return sameEntry (t, choice); }))
        return "the saved template is not listed";

    return {};
}

juce::String checkWaveFoldersFile (const uint8_t* data, size_t size)
{
    static const auto file = scratchFolder().getChildFile ("Wave folders.txt");
    // The rewrite goes to a separate file, so the input file stays as the reader saw it.
    static const auto rewritten = scratchFolder().getChildFile ("Wave folders rewritten.txt");

    if (! writeInput (file, data, size))
        return {};

    const auto folders = readWaveFoldersFile (file);

    // Lines without the byte-order marks they start with; blank ones are dropped.
    juce::StringArray expected;

    for (auto line : splitLines (ombrel::textFromOutsideFile (file)))
    {
        // U+FEFF is stripped repeatedly at the start of every line, not only the first line.
        while (line.startsWithChar ((juce::juce_wchar) 0xfeff))
            line = line.substring (1);

        // Kept lines are not trimmed; only lines that are blank after trimming are dropped.
        if (line.trim().isNotEmpty())
            expected.add (line);
    }

    // The comparison checks contents, though the message reports only the two counts.
    if (folders != expected)
        return "read " + juce::String (folders.size()) + " folders instead of " + juce::String (expected.size());

    // Written back, the list reads the same, joined by CR LF with nothing after the last.
    if (! writeWaveFoldersFile (rewritten, folders))
        return "the folders could not be written back";

    juce::MemoryBlock bytes;
    rewritten.loadFileAsData (bytes);
    const auto joined = folders.joinIntoString ("\r\n");

    // Both the decoded text and the byte count must match. The file must hold exactly the UTF-8 of
    // the joined lines, with no trailing CR LF.
    if (bytes.toString() != joined || bytes.getSize() != joined.getNumBytesAsUTF8())
        return "the rewritten file is not the folders joined by CR LF";

    // The written file must round-trip to the same list.
    if (readWaveFoldersFile (rewritten) != folders)
        return "the rewritten file reads back differently";

    return {};
}

juce::String checkAbletonLog (const uint8_t* data, size_t size)
{
    static const auto file = scratchFolder().getChildFile ("Log.txt");

    if (! writeInput (file, data, size))
        return {};

    const auto found = readAbletonLogFolders (file);

    // Read forwards, the last qualifying line of each kind wins.
    const juce::String coreMarker ("Core Library Slice dir: [");
    // Both stay empty when no line qualifies. A later qualifying line overwrites an earlier one.
    juce::String core, user;

    for (auto& line : splitLines (ombrel::textFromOutsideFile (file)))
    {
        if (const int at = line.indexOf (coreMarker); at >= 0)
        {
            const int start = at + coreMarker.length();

            // The path runs from just after '[' to the first ']' after it. A path that is not
            // absolute is ignored, keeping any earlier value.
            if (const int end = line.indexOfChar (start, ']'); end >= 0)
                if (const auto path = line.substring (start, end); juce::File::isAbsolutePath (path))
                    core = path;
        }

        if (const int at = line.indexOfIgnoreCase ("/User Library/"); at >= 0)
        {
            // The marker matches case-insensitively, but the path keeps the line's own case. It
            // starts after the last '"' before the marker, or at 0 when there is none, since -1 +
            // 1 is 0. It ends after the 13 characters of "/User Library", leaving out the slash.
            // For example, `x "/Users/a/Music/User Library/Presets"` gives "/Users/a/Music/User
            // Library".
            const auto path = line.substring (line.substring (0, at).lastIndexOfChar ('"') + 1, at + 13);

            if (juce::File::isAbsolutePath (path))
                user = path;
        }
    }

    // The reader's result must equal this independent forward scan for both libraries.
    if (found.coreLibrary != core)
        return "the Core Library is \"" + found.coreLibrary + "\" instead of \"" + core + "\"";

    if (found.userLibrary != user)
        return "the User Library is \"" + found.userLibrary + "\" instead of \"" + user + "\"";

    return {};
}
} // namespace vurufuzz

/*
 * Tests storing theme choices, templates and the zoom in one XML file. Reading falls back to a
 * bare root element when the file is missing or unusable, and a theme list is the four built-ins
 * followed by the file's valid Theme elements in document order. Saving changes only the selected
 * attribute, one Theme element found by exact name, or the zoom, and leaves every other element
 * and attribute in place. A file that exists but does not read stays byte for byte; the choice
 * instead lives in memory for the session and is returned by loadThemesInUse. Other tests apply a
 * theme to components and run saves from several processes at once.
 */
#include "theme/ThemeStore.h"
#include "support/ChildProcesses.h"
#include "support/FileBytes.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

using vuru::test::TemporaryFolder;

namespace
{
// Names in list order, built-ins included, so whole lists compare in one assertion.
juce::StringArray namesOf (const std::vector<studio::ThemeColours>& list)
{
    juce::StringArray names;

    for (auto& theme : list)
        names.add (theme.name);

    return names;
}

// Attribute names in stored order, so a test can show that no other attribute was written.
juce::StringArray attributeNamesOf (const juce::XmlElement& element)
{
    juce::StringArray names;

    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.add (element.getAttributeName (i));

    return names;
}

// The template most tests save; it is stored as the hex text 101010, FF8800 and AABBCC, without
// alpha.
const studio::ThemeColours night{ "Night", juce::Colour (0xFF101010), juce::Colour (0xFFFF8800), juce::Colour (0xFFAABBCC) };

// Counts look-and-feel notifications, to show that applying a theme reached a component that uses
// it.
struct CountingComponent : juce::Component
{
    void lookAndFeelChanged() override { ++changes; }
    int changes = 0;
};
} // namespace

TEST (ThemeStore, UnusableFilesReadAsAnEmptyThemesElement)
{
    TemporaryFolder folder;
    const auto file = folder / "Themes.xml";

    // Every entry must read as the same bare root: right tag, no attributes, no children. The list
    // still holds the built-ins.
    const char* contents[] = {
        nullptr, // no file
        "",
        "this is not XML at all",
        "<OmbrelVuruThemes selected=\"Night\"><Theme name=\"Night\"", // cut short
        "<OtherThemes selected=\"Ocean\"><Theme name=\"Night\" background=\"101010\" accent=\"FF8800\" "
        "secondary=\"AABBCC\"/></OtherThemes>",
        // Tags are compared exactly: another spelling is another document.
        "<ombrelvuruthemes selected=\"Night\"><Theme name=\"Night\" background=\"101010\" accent=\"FF8800\" "
        "secondary=\"AABBCC\"/></ombrelvuruthemes>",
    };

    for (auto* content : contents)
    {
        // Deleting first makes the null entry really mean that there is no file.
        file.deleteFile();

        if (content != nullptr)
            file.replaceWithText (content);

        const auto root = studio::loadThemesXml (file);
        ASSERT_NE (root, nullptr);
        EXPECT_TRUE (root->hasTagName ("OmbrelVuruThemes")) << (content ? content : "(no file)");
        EXPECT_EQ (root->getNumAttributes(), 0) << (content ? content : "(no file)");
        EXPECT_EQ (root->getNumChildElements(), 0) << (content ? content : "(no file)");
        EXPECT_EQ (namesOf (studio::readThemeList (*root)), juce::StringArray ("Vesk Green", "Ocean", "Violet", "Copper"));
    }
}

TEST (ThemeStore, ReadThemeListKeepsValidTemplatesInDocumentOrder)
{
    TemporaryFolder folder;
    const auto file = folder / "Themes.xml";
    // Only " Night " (trimmed, with its leading # signs dropped from the colours) and the second
    // Ocean are valid. The others fail on eight or five digits, a non-hex letter, a blank name, a
    // missing secondary, or a tag other than Theme.
    file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<OmbrelVuruThemes selected="Night">
  <Theme name=" Night " background=" #1a2B3c " accent="FF8800" secondary="##aabbcc"/>
  <Theme name="Eight" background="1a2b3c4d" accent="FF8800" secondary="AABBCC"/>
  <Theme name="Five" background="1a2b3" accent="FF8800" secondary="AABBCC"/>
  <Theme name="Letter" background="1a2b3G" accent="FF8800" secondary="AABBCC"/>
  <Theme name="   " background="101010" accent="FF8800" secondary="AABBCC"/>
  <Theme name="NoSecondary" background="101010" accent="FF8800"/>
  <Palette name="Elsewhere" background="101010" accent="FF8800" secondary="AABBCC"/>
  <Theme name="Ocean" background="202020" accent="00FF00" secondary="0000FF"/>
</OmbrelVuruThemes>
)");

    // Dereferencing is fine here because loadThemesXml returns a root even for a bad file, as the
    // previous test shows.
    const auto list = studio::readThemeList (*studio::loadThemesXml (file));

    ASSERT_EQ (namesOf (list), juce::StringArray ("Vesk Green", "Ocean", "Violet", "Copper", "Night", "Ocean"));
    EXPECT_EQ (list[4].background, juce::Colour (0xFF1A2B3C));
    EXPECT_EQ (list[4].accent, juce::Colour (0xFFFF8800));
    EXPECT_EQ (list[4].secondary, juce::Colour (0xFFAABBCC));
    // A template named like a built-in is appended as its own entry; the built-in keeps its own
    // colours.
    EXPECT_EQ (list[1].background, juce::Colour (0xFF071320)); // the built-in is untouched
    EXPECT_EQ (list[5].background, juce::Colour (0xFF202020));
}

TEST (ThemeStore, StartupAppliesTheSelectedThemeOrKeepsTheFirst)
{
    const auto templates = R"(<OmbrelVuruThemes>
  <Theme name="Night" background="101010" accent="FF8800" secondary="AABBCC"/>
  <Theme name="Twin" background="111111" accent="FF8800" secondary="AABBCC"/>
  <Theme name="Twin" background="222222" accent="FF8800" secondary="AABBCC"/>
  <Theme name="Broken" background="nothex" accent="FF8800" secondary="AABBCC"/>
</OmbrelVuruThemes>)";

    struct Case
    {
        const char* selected; // nullptr: no attribute
        const char* expectedName;
        juce::uint32 expectedBackground;
    };

    // The fallback is the first built-in, whose background is 0xFF020806. Of the two Twin records,
    // the later one with background 222222 is applied.
    const Case cases[] = {
        { nullptr, "Vesk Green", 0xFF020806 },  { "Gone", "Vesk Green", 0xFF020806 }, // a template no longer in the file
        { "night", "Vesk Green", 0xFF020806 },                                        // names compare case-sensitively
        { "Broken", "Vesk Green", 0xFF020806 },                                       // invalid templates are not offered
        { "Copper", "Copper", 0xFF1C1919 },     { "Night", "Night", 0xFF101010 },
        { "Twin", "Twin", 0xFF222222 }, // the last matching record wins
    };

    for (auto& c : cases)
    {
        // Each case parses a fresh root, so a selected attribute set in one case cannot carry into
        // the next.
        auto root = juce::parseXML (templates);
        ASSERT_NE (root, nullptr);

        if (c.selected != nullptr)
            root->setAttribute ("selected", c.selected);

        studio::Theme theme;
        studio::applySelectedTheme (theme, *root);
        EXPECT_EQ (theme.getThemeName(), c.expectedName) << (c.selected ? c.selected : "(none)");
        EXPECT_EQ (theme.getColours().background, juce::Colour (c.expectedBackground)) << (c.selected ? c.selected : "(none)");
    }
}

TEST (ThemeStore, ChoosingABuiltInWritesOnlyTheSelection)
{
    TemporaryFolder folder;
    const auto file = folder / "config/Ombrel Vuru/Library/Themes.xml"; // folders made on demand

    // Entry 1 of the built-ins is Ocean; false asks for the choice only, without storing a
    // template, and the missing folders are created.
    ASSERT_TRUE (studio::saveThemeChoice (studio::builtInThemes()[1], false, file));

    const auto written = juce::parseXML (file);
    ASSERT_NE (written, nullptr);
    EXPECT_TRUE (written->hasTagName ("OmbrelVuruThemes"));
    // A built-in is recorded only by name: one selected attribute and no child elements, written
    // with an XML declaration.
    EXPECT_EQ (attributeNamesOf (*written), juce::StringArray ("selected"));
    EXPECT_EQ (written->getStringAttribute ("selected"), "Ocean");
    EXPECT_EQ (written->getNumChildElements(), 0);
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml"));
}

TEST (ThemeStore, TemplatesAreAddedOrOverwrittenByNameKeepingEverythingElse)
{
    TemporaryFolder folder;
    const auto file = folder / "Themes.xml";
    file.replaceWithText (R"(<OmbrelVuruThemes version="3" selected="Ocean">
  <Favourite kick="7"/>
  <Theme name="Night" background="000000" accent="000000" secondary="000000" author="me"/>
  <Theme name="Dusk" background="303030" accent="303030" secondary="303030"/>
</OmbrelVuruThemes>)");

    // Same name: the element is updated in place.
    ASSERT_TRUE (studio::saveThemeChoice (night, true, file));
    // A name differing in case is another template.
    auto lowerNight = night;
    lowerNight.name = "night";
    lowerNight.background = juce::Colour (0xFF0A0B0C);
    ASSERT_TRUE (studio::saveThemeChoice (lowerNight, true, file));

    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("version"), "3");
    EXPECT_EQ (root->getStringAttribute ("selected"), "night");
    ASSERT_NE (root->getChildByName ("Favourite"), nullptr);
    EXPECT_EQ (root->getChildByName ("Favourite")->getStringAttribute ("kick"), "7");

    juce::StringArray themeNames;

    for (auto* theme : root->getChildWithTagNameIterator ("Theme"))
        themeNames.add (theme->getStringAttribute ("name"));

    // An existing template keeps its place; a new name, here differing only in case, is appended
    // after the existing Theme elements.
    EXPECT_EQ (themeNames, juce::StringArray ("Night", "Dusk", "night"));

    auto* updated = root->getChildByAttribute ("name", "Night");
    ASSERT_NE (updated, nullptr);
    // Colours are written as six upper-case hex digits without # or alpha, and attributes the
    // store does not know, such as author, survive the update.
    EXPECT_EQ (updated->getStringAttribute ("background"), "101010");
    EXPECT_EQ (updated->getStringAttribute ("accent"), "FF8800");
    EXPECT_EQ (updated->getStringAttribute ("secondary"), "AABBCC");
    EXPECT_EQ (updated->getStringAttribute ("author"), "me");

    auto* added = root->getChildByAttribute ("name", "night");
    ASSERT_NE (added, nullptr);
    // A newly added element carries exactly these four attributes in this order.
    EXPECT_EQ (attributeNamesOf (*added), juce::StringArray ("name", "background", "accent", "secondary"));
    EXPECT_EQ (added->getStringAttribute ("background"), "0A0B0C");

    // What was written reads back as the templates the user saved.
    const auto list = studio::readThemeList (*studio::loadThemesXml (file));
    // Seven entries: four built-ins, then Night, Dusk and night in file order, so Night is at
    // index 4 and night at index 6.
    ASSERT_EQ (list.size(), 7u);
    EXPECT_EQ (list[4].name, "Night");
    EXPECT_EQ (list[4].accent, night.accent);
    EXPECT_EQ (list[6].name, "night");
}

TEST (ThemeStore, FailedSaveReportsFalseAndWritesNothing)
{
    TemporaryFolder folder;
    // An empty file named Library stands where the parent folder must be, so the folder cannot be
    // created.
    const auto blocker = folder.touch ("Library"); // a file where the folder should be
    const auto file = blocker.getChildFile ("Themes.xml");

    // The save reports false and touches nothing: the blocking file stays empty and no themes file
    // appears.
    EXPECT_FALSE (studio::saveThemeChoice (night, true, file));
    EXPECT_TRUE (blocker.existsAsFile());
    EXPECT_EQ (blocker.getSize(), 0);
    EXPECT_FALSE (file.exists());
}

TEST (ThemeStore, ApplyAndSaveUpdatesTheThemeEditorAndToolWindows)
{
    TemporaryFolder folder;
    const auto file = folder / "Themes.xml";

    studio::Theme theme;
    CountingComponent editor;
    editor.setLookAndFeel (&theme);
    const auto changesBefore = editor.changes;

    juce::ResizableWindow toolWindow ("Tool", false);
    // The null entry must be skipped while the real window is still updated.
    juce::Array<juce::ResizableWindow*> toolWindows{ nullptr, &toolWindow };

    // One call applies the colours, notifies the editor, recolours the tool windows and saves; it
    // returns the save's outcome.
    ASSERT_TRUE (studio::applyAndSaveTheme (theme, editor, toolWindows, night, true, file));

    EXPECT_EQ (theme.getThemeName(), "Night");
    // The accent becomes the button-on colour, and each tool window's background follows the theme
    // background.
    EXPECT_EQ (theme.findColour (juce::TextButton::buttonOnColourId), night.accent);
    EXPECT_GT (editor.changes, changesBefore);
    EXPECT_EQ (toolWindow.findColour (juce::ResizableWindow::backgroundColourId), night.background);

    const auto root = studio::loadThemesXml (file);
    EXPECT_EQ (root->getStringAttribute ("selected"), "Night");

    // Reopening picks the saved template.
    studio::Theme reopened;
    studio::applySelectedTheme (reopened, *root);
    EXPECT_EQ (reopened.getThemeName(), "Night");

    // Clears the component's pointer to the theme before the locals are destroyed.
    editor.setLookAndFeel (nullptr);
}

TEST (ThemeStore, BrokenUtf8ReadsAsReplacementCharacters)
{
    // Found by fuzzing: bytes that break UTF-8 made the framework's XML parser read
    // past the end of the text. Such a file now reads with U+FFFD in their place.
    TemporaryFolder folder;
    const auto file = folder / "Themes.xml";

    // Bytes that are not valid UTF-8: a lone Latin-1 byte in a name and in the selected value, two
    // 0xFF bytes inside a colour, and a cut-off multi-byte sequence after the root.
    const std::string latin1 = "<OmbrelVuruThemes selected=\"Caf\xe9\">"
                               "<Theme name=\"Caf\xe9\" background=\"101010\" accent=\"FF8000\" secondary=\"00FF80\"/>"
                               "<Theme name=\"Plain\" background=\"202020\" accent=\"\xff\xff\" secondary=\"00FF80\"/>"
                               "</OmbrelVuruThemes>\xe2\x82";
    file.replaceWithData (latin1.data(), latin1.size());

    const auto root = studio::loadThemesXml (file);
    const auto list = studio::readThemeList (*root);
    // Five entries: the built-ins and the renamed Café template; the second template is dropped
    // because its accent is not six hex digits.
    ASSERT_EQ (list.size(), 5u); // the built-ins and the first template; the second has a broken colour
    // The single invalid byte becomes exactly one U+FFFD.
    EXPECT_EQ (list.back().name, "Caf" + juce::String::charToString ((juce::juce_wchar) 0xfffd));

    studio::Theme theme;
    // The selected value is decoded the same way, so it still matches the renamed template by name
    // and applies its colours.
    studio::applySelectedTheme (theme, *root);
    EXPECT_EQ (theme.getColours().background, juce::Colour (0xff101010));

    // The minimised input of the overflow reads as an empty themes element.
    const std::string minimised =
        "<?xml F-8\"?c" + std::string (200, '\xff') + "odi=\"0A0B0C\" accent=\"FF800Vesk Grng\"UTF-8\"?>\r\n\r\n";
    file.replaceWithData (minimised.data(), minimised.size());
    // A non-null root with nothing in it comes back, not a failure.
    const auto empty = studio::loadThemesXml (file);
    EXPECT_EQ (empty->getNumChildElements(), 0);
    EXPECT_EQ (empty->getNumAttributes(), 0);
}

TEST (ThemeStore, OnlyExactlySpelledThemesCountAndAHandEditedEntityKeepsTheFile)
{
    TemporaryFolder folder;
    const auto file = folder / "Themes.xml";

    // A hand-edited file: an HTML entity in a name, and a <theme> spelled in lower case.
    file.replaceWithText ("<OmbrelVuruThemes selected=\"Night\">"
                          "<Theme name=\"Night&nbsp;Owl\" background=\"101010\" accent=\"FF8800\" secondary=\"AABBCC\"/>"
                          "<theme name=\"Lower\" background=\"101010\" accent=\"FF8800\" secondary=\"AABBCC\"/>"
                          "<Theme name=\"Night\" background=\"202020\" accent=\"FF8800\" secondary=\"AABBCC\"/>"
                          "</OmbrelVuruThemes>");

    const auto root = studio::loadThemesXml (file);
    const auto names = namesOf (studio::readThemeList (*root));
    // The unknown entity is kept as literal text in the name and does not make the file
    // unreadable.
    EXPECT_TRUE (names.contains ("Night&nbsp;Owl")) << names.joinIntoString (", ");
    EXPECT_TRUE (names.contains ("Night"));
    // Tags compare exactly, so the lower-case theme element is not a template.
    EXPECT_FALSE (names.contains ("Lower"));

    // Saving another choice keeps the user's templates.
    ASSERT_TRUE (studio::saveThemeChoice (night, true, file));
    // Saving rewrites the file, and the entity's literal text survives that rewrite.
    const auto savedNames = namesOf (studio::readThemeList (*studio::loadThemesXml (file)));
    EXPECT_TRUE (savedNames.contains ("Night&nbsp;Owl")) << savedNames.joinIntoString (", ");
}

TEST (ThemeStore, AFileThatDoesNotReadIsKeptAndTheChoiceLastsForTheSession)
{
    // Each entry is a file that exists but does not read as a themes document: an unclosed tag, a
    // wrong root, empty content, and binary bytes whose length is given so that the embedded zero
    // bytes count.
    const std::string damaged[] = {
        // Three templates and one tag left open.
        "<OmbrelVuruThemes selected=\"Night\">\n"
        "  <Theme name=\"Night\" background=\"101010\" accent=\"FF8800\" secondary=\"AABBCC\"/>\n"
        "  <Theme name=\"Dusk\" background=\"303030\" accent=\"FF8800\" secondary=\"AABBCC\"/>\n"
        "  <Theme name=\"Paper\" background=\"F0F0F0\" accent=\"2040A0\" secondary=\"606060\">\n"
        "</OmbrelVuruThemes>\n",
        "<OtherThemes selected=\"Night\"><Theme name=\"Night\" background=\"101010\" accent=\"FF8800\" "
        "secondary=\"AABBCC\"/></OtherThemes>",
        "",
        std::string ("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xd8\xff\xe0<Omb", 24),
    };

    const studio::ThemeColours sea{ "Deep sea", juce::Colour (0xff001020), juce::Colour (0xff00c0ff), juce::Colour (0xff80a0b0) };

    struct Action
    {
        const char* name;
        studio::ThemeColours choice;
        bool storeTemplate;
    };

    const Action actions[] = {
        { "choosing a theme", studio::builtInThemes()[1], false },
        { "saving a template", sea, true },
    };

    const char* const damageNames[] = { "unclosed tag", "wrong root", "empty", "binary" };

    for (size_t d = 0; d < std::size (damaged); ++d)
    {
        const auto& content = damaged[d];

        for (const auto& action : actions)
        {
            SCOPED_TRACE (juce::String (action.name) + ", " + damageNames[d]);
            TemporaryFolder folder;
            const auto file = folder / "Themes.xml";
            // The file is created first, so the empty case is an existing empty file rather than a
            // missing one.
            ASSERT_TRUE (file.create());

            if (! content.empty())
                ASSERT_TRUE (file.replaceWithData (content.data(), content.size()));

            // Snapshot of the exact bytes, compared after both save attempts.
            const auto original = vuru::test::bytesOf (content.data(), content.size());

            // storeThemeChoice gives the reason for refusing, while saveThemeChoice reduces the
            // same outcome to false.
            EXPECT_EQ (studio::storeThemeChoice (action.choice, action.storeTemplate, file),
                       studio::ThemeSaveResult::fileUnreadable);
            EXPECT_FALSE (studio::saveThemeChoice (action.choice, action.storeTemplate, file));

            ASSERT_TRUE (file.existsAsFile());
            EXPECT_EQ (vuru::test::bytesOf (file), original) << "the user's file stays byte for byte";
            EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "nothing left beside it";

            // An editor opened later in the session starts with the choice and lists it.
            const auto inUse = studio::loadThemesInUse (file);
            studio::Theme theme;
            studio::applySelectedTheme (theme, *inUse);
            EXPECT_EQ (theme.getThemeName(), action.choice.name);
            EXPECT_EQ (theme.getColours().background, action.choice.background);
            // The template appears in the list only when the action stored one.
            EXPECT_EQ (namesOf (studio::readThemeList (*inUse)).contains ("Deep sea"), action.storeTemplate);

            // Once the file reads again, it is what counts, and a save writes it.
            file.replaceWithText ("<OmbrelVuruThemes selected=\"Copper\"/>");
            studio::applySelectedTheme (theme, *studio::loadThemesInUse (file));
            EXPECT_EQ (theme.getThemeName(), "Copper");
            EXPECT_TRUE (studio::saveThemeChoice (action.choice, action.storeTemplate, file));
            EXPECT_EQ (studio::loadThemesXml (file)->getStringAttribute ("selected"), action.choice.name);
        }
    }
}

#if JUCE_LINUX
// Four forked processes each save eight templates, exiting with 1 on their first failed save.
// Afterwards all 32 names and Kept must be present, so no save may drop a template written by
// another process.
TEST (ThemeStore, CopiesSavingTemplatesAtOnceKeepEachOthers)
{
    // Separate processes, as a DAW and the standalone app beside it: each saves its own
    // templates while the others do.
    TemporaryFolder folder;
    const auto file = folder / "Themes.xml";
    ASSERT_TRUE (file.replaceWithText ("<OmbrelVuruThemes><Theme name=\"Kept\" background=\"101010\" accent=\"FF8800\" "
                                       "secondary=\"AABBCC\"/></OmbrelVuruThemes>"));

    constexpr int copies = 4, templatesEach = 8;
    const auto templateName = [] (int copy, int n) { return "Copy " + juce::String (copy) + " template " + juce::String (n); };
    std::vector<pid_t> children;

    for (int copy = 0; copy < copies; ++copy)
        children.push_back (vuru::test::forkChild (
            [&, copy]
            {
                for (int n = 0; n < templatesEach; ++n)
                    if (! studio::saveThemeChoice ({ templateName (copy, n), night.background, night.accent, night.secondary },
                                                   true, file))
                        return 1;

                return 0;
            }));

    for (auto child : children)
        EXPECT_EQ (vuru::test::waitForChild (child), 0);

    const auto names = namesOf (studio::readThemeList (*studio::loadThemesXml (file)));
    EXPECT_TRUE (names.contains ("Kept"));

    for (int copy = 0; copy < copies; ++copy)
        for (int n = 0; n < templatesEach; ++n)
            EXPECT_TRUE (names.contains (templateName (copy, n))) << templateName (copy, n);
}
#endif

TEST (ThemeStore, TheZoomIsRememberedBesideTheThemesAndOnlyKnownZoomsAreRead)
{
    // The value is trimmed and must be a whole number the store knows; 300, 1.5, letters and empty
    // text all give the default of 100.
    const struct
    {
        const char* attribute;
        int zoom;
    } reads[] = { { "150", 150 }, { " 75 ", 75 }, { "200", 200 }, { "300", 100 }, { "1.5", 100 }, { "abc", 100 }, { "", 100 } };

    for (const auto& r : reads)
    {
        juce::XmlElement root ("OmbrelVuruThemes");
        root.setAttribute ("zoom", r.attribute);
        EXPECT_EQ (studio::zoomPercentOf (root), r.zoom) << r.attribute;
    }

    // A missing zoom attribute also gives 100.
    EXPECT_EQ (studio::zoomPercentOf (juce::XmlElement ("OmbrelVuruThemes")), 100);

    // Stored beside a template, which stays as it is; a theme chosen later keeps the zoom.
    const auto file = juce::File::createTempFile (".xml");
    ASSERT_TRUE (file.replaceWithText ("<OmbrelVuruThemes selected=\"Night\">"
                                       "<Theme name=\"Night\" background=\"101010\" accent=\"FF8800\" secondary=\"AABBCC\"/>"
                                       "</OmbrelVuruThemes>"));
    // The zoom is added beside the existing selection and template; the later theme choice changes
    // selected but keeps the zoom and the Night template.
    ASSERT_EQ (studio::storeZoom (125, file), studio::ThemeSaveResult::saved);
    ASSERT_EQ (studio::storeThemeChoice (studio::builtInThemes()[1], false, file), studio::ThemeSaveResult::saved);

    const auto root = studio::readThemesFile (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (studio::zoomPercentOf (*root), 125);
    EXPECT_EQ (root->getStringAttribute ("selected"), "Ocean");
    EXPECT_EQ (studio::readThemeList (*root).back().name, "Night");

    // A themes file that does not read is left alone; the zoom lasts in memory.
    ASSERT_TRUE (file.replaceWithText ("<SomeoneElsesDocument/>"));
    // A document with another root is refused and left as it is, yet the new zoom still shows
    // through loadThemesInUse.
    EXPECT_EQ (studio::storeZoom (200, file), studio::ThemeSaveResult::fileUnreadable);
    EXPECT_EQ (file.loadFileAsString(), "<SomeoneElsesDocument/>");
    EXPECT_EQ (studio::zoomPercentOf (*studio::loadThemesInUse (file)), 200);
    file.deleteFile();
}

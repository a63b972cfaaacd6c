// The editor in a real window on a (virtual) X display: the theme menu and the
// colour template form driven through their window peers, as a user's mouse and
// keyboard would reach them.

#include "editor/browsers/PresetBrowserWindow.h"
#include "editor/browsers/WavLibraryWindow.h"
#include "editor/window/Editor.h"
#include "plugin/Processor.h"
#include "theme/ThemeDialog.h"
#include "theme/ThemeStore.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace ombrel::editor::window;

namespace
{
using namespace vurutest;

/** A left click at a point of a component, sent through its window's peer. */
void clickThroughPeer (juce::Component& component)
{
    // Peer events take positions in the top-level component's coordinates, so the component's
    // centre is converted there first.
    auto* top = component.getTopLevelComponent();
    auto* peer = top->getPeer();
    // An ASSERT here leaves only this helper; the caller carries on.
    ASSERT_NE (peer, nullptr);

    const auto position = top->getLocalPoint (&component, component.getLocalBounds().getCentre());
    const auto time = juce::Time::currentTimeMillis();
    mouseThroughPeer (*peer, position, juce::ModifierKeys::leftButtonModifier, time);
    // The release follows 50 ms after the press, at the same point.
    mouseThroughPeer (*peer, position, juce::ModifierKeys(), time + 50);
    pump();
}

struct WindowFixture : testing::Test
{
    Processor processor;
    std::unique_ptr<Editor> editor;

    void SetUp() override
    {
        // Without a themes file every test starts on the default theme, Vesk Green, as the tests
        // below expect.
        studio::themesFile().deleteFile();
        editor = std::make_unique<Editor> (processor);
        showAsWindow (*editor);
    }

    void TearDown() override
    {
        // Menus are dismissed before the editor goes, since they are drawn with its theme; modal
        // boxes still left afterwards, such as warnings, are closed one by one with a pump after
        // each.
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        pump (200);
        while (auto* modal = topModal())
        {
            modal->exitModalState (0);
            pump (100);
        }
        studio::themesFile().deleteFile();
    }

    /** Clicks the theme button until its menu shows (three tries: on a busy display
        server a click can be lost, or the menu can close before it is seen); null when
        it never showed.
    */
    juce::Component* openThemeMenu()
    {
        // Each try clicks once and then waits, passing 1500 to waitForModal, for the menu to show.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            clickThroughPeer (editor->getPanels().header.themeButton);

            if (auto* menu = waitForModal (1500))
                return menu;
        }

        return nullptr;
    }

    /** Opens the theme menu with a click on its button and picks the n-th item with the keyboard.
        The framework closes a menu whose window loses the keyboard focus for a moment,
        which a loaded machine's display server can cause; such a menu is opened again
        (three tries), and a menu that closed is never touched.
    */
    void pickThemeMenuItem (int itemsDown)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            // A SafePointer reads as null once the framework deletes the menu, so a menu that
            // closed is never used.
            juce::Component::SafePointer<juce::Component> menu (openThemeMenu());

            // openThemeMenu has already made three tries, so the loop gives up and falls through
            // to FAIL.
            if (menu == nullptr)
                break;

            EXPECT_EQ (&menu->getLookAndFeel(), &editor->getTheme()) << "the menu is drawn in the editor's theme";

            // Key presses stop as soon as the menu is gone.
            for (int i = 0; i < itemsDown && menu != nullptr; ++i)
                pressKey (*menu, juce::KeyPress (juce::KeyPress::downKey));

            // The menu closed part way, so a fresh one is opened on the next attempt.
            if (menu == nullptr)
                continue;

            pressKey (*menu, juce::KeyPress (juce::KeyPress::returnKey));
            // The pump lets the chosen item take effect before the caller checks it.
            pump (150);
            return;
        }

        // Reached when no menu opened or every attempt lost its menu.
        FAIL() << "the theme menu did not open, or kept closing before an item was picked";
    }

    /** The colour template form opened from the theme menu, or null (the caller asserts). */
    studio::ThemeDialog* openDialog()
    {
        // One Down lands on the first item, so n presses reach the n-th item: 1 is Create, 3 is
        // Ocean, 4 is Violet.
        pickThemeMenuItem (1); // "Create colour template..."
        auto* dialog = editor->getThemeDialog();
        // The form is expected to be the top modal component.
        EXPECT_EQ (topModal(), dialog);
        return dialog;
    }

    void fillDialog (studio::ThemeDialog& dialog, const juce::String& name, const juce::String& background,
                     const juce::String& accent, const juce::String& secondary)
    {
        auto* nameEditor = dialog.getTextEditor (studio::ThemeDialog::nameField);
        ASSERT_NE (nameEditor, nullptr);
        // Only the name is typed through the keyboard, which needs the focus; the colour fields
        // are set directly.
        nameEditor->grabKeyboardFocus();
        type (dialog, name);
        dialog.getTextEditor (studio::ThemeDialog::backgroundField)->setText (background);
        dialog.getTextEditor (studio::ThemeDialog::accentField)->setText (accent);
        dialog.getTextEditor (studio::ThemeDialog::secondaryField)->setText (secondary);
    }

    // The raw text of the file, so tests can compare it byte for byte.
    juce::String fileText() const { return studio::themesFile().loadFileAsString(); }
};
} // namespace

TEST_F (WindowFixture, PickingABuiltInFromTheMenuAppliesAndRemembersIt)
{
    pickThemeMenuItem (3); // Create, Vesk Green, Ocean

    EXPECT_EQ (editor->getTheme().getThemeName(), "Ocean");
    EXPECT_EQ (topModal(), nullptr) << "the menu closed";
    auto root = studio::loadThemesXml();
    // The choice is remembered by name alone: a built-in adds no Theme element.
    EXPECT_EQ (root->getStringAttribute ("selected"), "Ocean");
    EXPECT_EQ (root->getNumChildElements(), 0);

    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (snapshot.getPixelAt (5, 5), studio::builtInThemes()[1].mix (0.07f)) << "the header repainted in Ocean";
}

TEST_F (WindowFixture, TheTemplateFormStartsWithTheCurrentColoursAndReturnSavesIt)
{
    auto* dialogWindow = openDialog();
    ASSERT_NE (dialogWindow, nullptr) << "the colour template form opened";
    auto& dialog = *dialogWindow;
    EXPECT_EQ (dialog.getName(), "Save colour template");
    EXPECT_EQ (dialog.getTextEditorContents (studio::ThemeDialog::nameField), "");
    // The form starts with the current theme's colours, here those of Vesk Green.
    EXPECT_EQ (dialog.getTextEditorContents (studio::ThemeDialog::backgroundField), "#020806");
    EXPECT_EQ (dialog.getTextEditorContents (studio::ThemeDialog::accentField), "#66F59A");
    EXPECT_EQ (dialog.getTextEditorContents (studio::ThemeDialog::secondaryField), "#B8FFD0");
    EXPECT_EQ (dialog.getNumButtons(), 2);

    // A password character of 0 means the fields show what is typed.
    for (auto* field : { studio::ThemeDialog::nameField, studio::ThemeDialog::backgroundField })
        EXPECT_EQ (dialog.getTextEditor (field)->getPasswordCharacter(), 0);

    // The values carry spaces, '#' and lower case on purpose: " #101010 " is saved as "101010" and
    // "ff8800" as "FF8800".
    fillDialog (dialog, "Night", " #101010 ", "ff8800", "  #AABBCC ");
    pressKey (dialog, juce::KeyPress (juce::KeyPress::returnKey));
    pump (200);

    EXPECT_EQ (editor->getThemeDialog(), nullptr) << "the form is gone";
    EXPECT_EQ (topModal(), nullptr);
    EXPECT_EQ (editor->getTheme().getThemeName(), "Night");
    // The new accent reaches the controls' colours, here the loop toggle's tick.
    EXPECT_EQ (editor->getPanels().timelineBar.loopToggle.findColour (juce::ToggleButton::tickColourId),
               juce::Colour (0xFFFF8800));

    auto root = studio::loadThemesXml();
    EXPECT_EQ (root->getStringAttribute ("selected"), "Night");
    // One element for the one template saved.
    ASSERT_EQ (root->getNumChildElements(), 1);
    auto* night = root->getChildElement (0);
    EXPECT_EQ (night->getStringAttribute ("background"), "101010");
    EXPECT_EQ (night->getStringAttribute ("accent"), "FF8800");
    EXPECT_EQ (night->getStringAttribute ("secondary"), "AABBCC");

    // Saving Night again with other colours replaces the same element.
    auto* againWindow = openDialog();
    ASSERT_NE (againWindow, nullptr) << "the colour template form opened";
    auto& again = *againWindow;
    EXPECT_EQ (again.getTextEditorContents (studio::ThemeDialog::accentField), "#FF8800")
        << "the form opens on the current theme";
    fillDialog (again, "Night", "202020", "00FF00", "0000FF");
    pressKey (again, juce::KeyPress (juce::KeyPress::returnKey));
    pump (200);

    root = studio::loadThemesXml();
    // A second save under the same name replaces the element instead of adding one.
    ASSERT_EQ (root->getNumChildElements(), 1);
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("accent"), "00FF00");
    EXPECT_EQ (editor->getTheme().getColours().accent, juce::Colour (0xFF00FF00));
}

TEST_F (WindowFixture, EscapeCancelsTheFormAndSavesNothing)
{
    auto* dialogWindow = openDialog();
    ASSERT_NE (dialogWindow, nullptr) << "the colour template form opened";
    auto& dialog = *dialogWindow;
    fillDialog (dialog, "Dusk", "101010", "FF8800", "AABBCC");
    pressKey (dialog, juce::KeyPress (juce::KeyPress::escapeKey));
    pump (200);

    EXPECT_EQ (editor->getThemeDialog(), nullptr);
    EXPECT_EQ (topModal(), nullptr);
    EXPECT_FALSE (studio::themesFile().exists());
    EXPECT_EQ (editor->getTheme().getThemeName(), "Vesk Green");
}

TEST_F (WindowFixture, RefusedFieldsShowTheWarningAndSaveNothing)
{
    struct Case
    {
        const char* name;
        const char* background;
        const char* accent;
        const char* secondary;
    };

    // Each row is refused for one reason only; every other field in that row is valid.
    const Case table[] = {
        { "Ocean", "101010", "FF8800", "AABBCC" },   // a built-in's name
        { "   ", "101010", "FF8800", "AABBCC" },     // blank
        { "Night", "#FFF", "FF8800", "AABBCC" },     // three digits
        { "Night", "101010", "FF8800AA", "AABBCC" }, // eight digits
        { "Night", "101010", "FF8800", "AABBCG" },   // not hex
    };

    for (auto& row : table)
    {
        // The trace names the row in any failure inside the loop.
        SCOPED_TRACE (juce::String (row.name) + " " + row.background + " " + row.accent + " " + row.secondary);
        auto* dialogWindow = openDialog();
        ASSERT_NE (dialogWindow, nullptr) << "the colour template form opened";
        auto& dialog = *dialogWindow;
        fillDialog (dialog, row.name, row.background, row.accent, row.secondary);
        pressKey (dialog, juce::KeyPress (juce::KeyPress::returnKey));
        pump (200);

        // The form closes when the warning shows; it does not reopen.
        EXPECT_EQ (editor->getThemeDialog(), nullptr) << "the form does not reopen";
        auto* warning = dynamic_cast<juce::AlertWindow*> (topModal());
        ASSERT_NE (warning, nullptr) << "a warning appeared";
        EXPECT_EQ (warning->getName(), "Colour template");
        // Return presses the warning's OK.
        pressKey (*warning, juce::KeyPress (juce::KeyPress::returnKey)); // OK
        pump (200);
        EXPECT_EQ (topModal(), nullptr);

        // No row writes the themes file or changes the theme.
        EXPECT_FALSE (studio::themesFile().exists());
        EXPECT_EQ (editor->getTheme().getThemeName(), "Vesk Green");
    }
}

TEST_F (WindowFixture, AFailedSaveWarnsAndKeepsTheTheme)
{
    // A plain file where the themes folder should be: nothing can be written.
    const auto folder = studio::themesFile().getParentDirectory();
    // With a plain file where the folder should be, the theme cannot be written.
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    // Four Downs reach Violet.
    pickThemeMenuItem (4); // Violet
    auto* warning = dynamic_cast<juce::AlertWindow*> (topModal());
    ASSERT_NE (warning, nullptr);
    EXPECT_EQ (warning->getName(), "Colour template");
    // A failed save keeps the previous theme.
    EXPECT_EQ (editor->getTheme().getThemeName(), "Vesk Green");
    pressKey (*warning, juce::KeyPress (juce::KeyPress::returnKey));

    // The blocking file is removed here, since TearDown only deletes the themes file.
    ASSERT_TRUE (folder.deleteFile());
}

TEST_F (WindowFixture, ADamagedThemesFileIsKeptAndTheChoiceLastsUntilTheInstrumentCloses)
{
    // Three templates and one tag left open: the menu can only offer the built-ins.
    const juce::String damaged = "<OmbrelVuruThemes selected=\"Night\">\n"
                                 "  <Theme name=\"Night\" background=\"101010\" accent=\"FF8800\" secondary=\"AABBCC\"/>\n"
                                 "  <Theme name=\"Dusk\" background=\"303030\" accent=\"FF8800\" secondary=\"AABBCC\">\n"
                                 "  <Theme name=\"Paper\" background=\"F0F0F0\" accent=\"2040A0\" secondary=\"606060\"/>\n"
                                 "</OmbrelVuruThemes>\n";
    ASSERT_TRUE (studio::themesFile().getParentDirectory().createDirectory());
    // No unicode and no byte order mark, and a null line-ending argument leaves the line ends as
    // written.
    ASSERT_TRUE (studio::themesFile().replaceWithText (damaged, false, false, nullptr)); // as it is, LF line ends

    pickThemeMenuItem (3); // Create, Vesk Green, Ocean
    auto* warning = dynamic_cast<juce::AlertWindow*> (topModal());
    ASSERT_NE (warning, nullptr);
    EXPECT_EQ (warning->getName(), "Colour template");
    EXPECT_TRUE (warning->getDescription().contains ("could not be read")) << warning->getDescription();
    // The chosen theme is applied even though the file could not be read.
    EXPECT_EQ (editor->getTheme().getThemeName(), "Ocean") << "the choice applies all the same";
    pressKey (*warning, juce::KeyPress (juce::KeyPress::returnKey));
    pump (200);

    // The unreadable file is left exactly as it was, byte for byte.
    EXPECT_EQ (fileText(), damaged) << "the user's file is kept";

    // The editor closed and opened again in the same session comes back in Ocean.
    editor.reset();
    pump (200);
    // The same processor with a new editor: the choice comes back from the running session, while
    // the file stays unchanged.
    editor = std::make_unique<Editor> (processor);
    showAsWindow (*editor);
    EXPECT_EQ (editor->getTheme().getThemeName(), "Ocean");
    EXPECT_EQ (fileText(), damaged);
}

TEST_F (WindowFixture, ClosingTheEditorWithItsMenuOpenDismissesTheMenuFirst)
{
    ASSERT_NE (openThemeMenu(), nullptr);

    // The menu is drawn with the editor's theme, so it must be dismissed before the theme is
    // destroyed.
    editor.reset(); // the theme goes with it
    pump (300);

    EXPECT_EQ (topModal(), nullptr);
    // Dismissing the menu picks no item, so nothing is saved.
    EXPECT_FALSE (studio::themesFile().exists()) << "the dismissed menu chose nothing";
}

TEST_F (WindowFixture, ClosingTheEditorWithTheFormOpenDropsTheFormAndSavesNothing)
{
    auto* dialogWindow = openDialog();
    ASSERT_NE (dialogWindow, nullptr) << "the colour template form opened";
    auto& dialog = *dialogWindow;
    fillDialog (dialog, "Night", "101010", "FF8800", "AABBCC");

    // The editor goes with the form still open, so the filled form is dropped unsaved.
    editor.reset();
    pump (300);

    EXPECT_EQ (topModal(), nullptr);
    EXPECT_FALSE (studio::themesFile().exists());
}

TEST_F (WindowFixture, TheToolWindowButtonsOpenOneWindowEachThatHidesFollowsTheThemeAndGoesWithTheEditor)
{
    struct Case
    {
        const char* title;
        juce::Button& button;
        std::function<juce::DialogWindow*()> window;
    };

    auto& c = editor->getPanels();
    const Case cases[] = {
        { "Ombrel Vuru WAV Library", c.header.wavLibraryButton,
          [this]() -> juce::DialogWindow* { return editor->getWavLibraryWindow(); } },
        { "Ombrel Vuru Presets", c.header.browsePresetsButton,
          [this]() -> juce::DialogWindow* { return editor->getPresetBrowserWindow(); } },
    };

    // SafePointers go null when a window is deleted, which the last check needs.
    std::vector<juce::Component::SafePointer<juce::DialogWindow>> opened;

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.title);
        // Neither window exists before its button is first clicked.
        EXPECT_EQ (k.window(), nullptr) << "made on first use only";

        clickThroughPeer (k.button);
        juce::Component::SafePointer<juce::DialogWindow> window (k.window());
        ASSERT_NE (window.getComponent(), nullptr);
        EXPECT_EQ (window->getName(), k.title);
        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_TRUE (window->isShowing());

        // Calls the close button's handler directly, as a click on the title bar's close button
        // would.
        window->closeButtonPressed();
        pump();
        ASSERT_NE (window.getComponent(), nullptr) << "closing hides, it does not delete";
        EXPECT_FALSE (window->isVisible());

        clickThroughPeer (k.button);
        // A second click shows the same window again rather than making a new one.
        EXPECT_EQ (k.window(), window.getComponent()) << "the same window comes back";
        EXPECT_TRUE (window->isShowing());
        opened.push_back (window);
    }

    const auto& ocean = studio::builtInThemes()[2];
    ASSERT_TRUE (editor->applyAndSaveTheme (ocean, false));
    pump();

    // Open windows take the new theme's background.
    for (auto& window : opened)
        EXPECT_EQ (window->findColour (juce::ResizableWindow::backgroundColourId), ocean.background) << window->getName();

    EXPECT_FALSE (processor.undoManager.canUndo()) << "opening the windows is no edit";

    editor.reset();
    pump();

    // Deleting the editor deletes both windows.
    for (auto& window : opened)
        EXPECT_EQ (window.getComponent(), nullptr) << "the windows go with the editor";
}

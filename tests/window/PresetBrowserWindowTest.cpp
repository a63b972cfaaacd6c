// The preset window on a (virtual) X display, next to a real editor: keys and a
// double-click through the window's peer, hiding by Escape and showing again.

#include "editor/browsers/PresetBrowserWindow.h"
#include "editor/window/Editor.h"
#include "plugin/Processor.h"
#include "plugin/ProcessorTestSupport.h"
#include "presets/FactoryPresets.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace ombrel::editor::browsers;
using namespace ombrel::editor::window;

namespace
{
using namespace vurutest;

// Shows a real editor as a window, then builds the preset window with the editor's theme but
// leaves it hidden until a test calls show().
struct PresetWindowFixture : testing::Test
{
    Processor processor;
    std::unique_ptr<Editor> editor;
    std::unique_ptr<PresetBrowserWindow> window;

    void SetUp() override
    {
        editor = std::make_unique<Editor> (processor);
        // A known editor position lets the tests check that the preset window opens centred on it;
        // one test later moves the editor to check that the window centres again.
        editor->setTopLeftPosition (100, 60);
        showAsWindow (*editor);

        // Built after the editor is on screen; it stays off the desktop until shown, as the first
        // test checks.
        window = std::make_unique<PresetBrowserWindow> (processor, editor->getTheme());
    }

    void TearDown() override
    {
        // The window goes before the editor whose theme it was given, and the pump lets both
        // windows' queued messages run out.
        window.reset();
        editor.reset();
        pump (200);
    }

    PresetBrowser& browser() { return window->getBrowser(); }

    juce::ComponentPeer& peer()
    {
        // EXPECT rather than ASSERT, since gtest's fatal assertions only work in functions
        // returning void; a window not yet on the desktop has no peer.
        auto* p = window->getPeer();
        EXPECT_NE (p, nullptr);
        return *p;
    }

    void pressKey (const juce::KeyPress& key) { vurutest::pressKey (*window, key); }
    void type (const juce::String& text) { vurutest::type (*window, text); }

    void mouse (juce::Point<int> position, juce::ModifierKeys mods, juce::int64 time)
    {
        mouseThroughPeer (peer(), position, mods, time);
    }

    /** Two clicks 120 ms apart at a point of the browser. */
    void doubleClickAt (juce::Point<int> inBrowser)
    {
        // Peer events are in the top-level window's coordinates, so the point is moved from the
        // browser's space into the window's.
        const auto position = window->getLocalPoint (&browser(), inBrowser);
        // Move at t, press at t+10, release at t+60, press at t+120, release at t+170: the second
        // press comes soon after the first, so it counts as a double-click.
        const auto time = juce::Time::currentTimeMillis();
        mouse (position, juce::ModifierKeys(), time);
        mouse (position, juce::ModifierKeys::leftButtonModifier, time + 10);
        mouse (position, juce::ModifierKeys(), time + 60);
        mouse (position, juce::ModifierKeys::leftButtonModifier, time + 120);
        mouse (position, juce::ModifierKeys(), time + 170);
        pump();
    }

    /** Shows the window and gives it the input focus as a window manager would. */
    void show() { showFocused (*window, *editor); }

    juce::String selectedName()
    {
        // The index is into the factory list, and a negative one means no selection, shown as
        // "(none)" so a failed check prints readably.
        const int p = browser().selectedPreset();
        return p < 0 ? juce::String ("(none)") : juce::String (ombrel::factoryPresets[(size_t) p].name);
    }
};

TEST_F (PresetWindowFixture, EscapeHidesTheWindowAndReopeningKeepsItsState)
{
    EXPECT_FALSE (window->isOnDesktop()) << "on the desktop only once shown";
    EXPECT_EQ (window->getName(), "Ombrel Vuru Presets");
    show();

    ASSERT_TRUE (window->isShowing());
    EXPECT_EQ (window->getContentComponent()->getBounds().getWidth(), 660);
    EXPECT_EQ (window->getContentComponent()->getBounds().getHeight(), 601);
    // Within 1 px, which allows for halving odd sizes.
    EXPECT_LE (window->getScreenBounds().getCentre().getDistanceFrom (editor->getScreenBounds().getCentre()), 1);
    EXPECT_TRUE (browser().getSearchField().hasKeyboardFocus (false));

    // Typed search, a favourite, the filter and a sort.
    type ("deep");
    EXPECT_EQ (browser().getNumRows(), 4);
    browser().getList().selectRow (2); // by name: Deep Current, Long Arc, Low Tide, Night Ferry
    pump();
    ASSERT_EQ (selectedName(), "Low Tide");
    browser().getFavouriteButton().triggerClick();
    pump();
    // The async change needs the pump to take effect; the selection staying on Low Tide afterwards
    // shows that it follows the preset, not the row position.
    browser().getSortSelector().setSelectedId (3, juce::sendNotificationAsync);
    pump();
    ASSERT_EQ (selectedName(), "Low Tide");
    EXPECT_EQ (browser().getSearchField().getText(), "deep");

    // Focus goes back to the search field so that Escape must hide the window even when it is
    // typed into the text field.
    browser().getSearchField().grabKeyboardFocus();
    pump();
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (window->isVisible()) << "Escape hides the window";
    EXPECT_TRUE (window->isOnDesktop()) << "not deleted";

    // Moving the editor while the window is hidden checks that showing again recentres the window
    // on the editor's new place.
    editor->setTopLeftPosition (260, 140);
    pump();
    show();

    EXPECT_TRUE (window->isShowing());
    EXPECT_LE (window->getScreenBounds().getCentre().getDistanceFrom (editor->getScreenBounds().getCentre()), 1);
    EXPECT_EQ (browser().getSearchField().getText(), "deep");
    EXPECT_EQ (browser().getSortSelector().getSelectedId(), 3);
    EXPECT_EQ (selectedName(), "Low Tide");
    EXPECT_EQ (browser().getFavouriteButton().getButtonText(), "Unfavourite");
    EXPECT_TRUE (browser().getSearchField().hasKeyboardFocus (false));

    // Ctrl+A (as the text character 1) selects the whole search text; Ctrl+Shift+A does not.
    pressKey (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, (juce::juce_wchar) 1));
    // The range 0 to 4 covers all of "deep".
    EXPECT_EQ (browser().getSearchField().getHighlightedRegion(), juce::Range<int> (0, 4));
    // Moving the caret clears the selection, so the next check can tell whether Ctrl+Shift+A
    // selected the text again.
    browser().getSearchField().setCaretPosition (1);
    pressKey (juce::KeyPress ('A', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0));
    EXPECT_NE (browser().getSearchField().getHighlightedRegion(), juce::Range<int> (0, 4));
    EXPECT_EQ (browser().getSearchField().getText(), "deep");

    // The close button hides too.
    window->closeButtonPressed();
    EXPECT_FALSE (window->isVisible());
    show();
    EXPECT_EQ (selectedName(), "Low Tide");
}

TEST_F (PresetWindowFixture, DoubleClickOnARowSelectsAndAuditionsIt)
{
    show();
    // A fresh fixture has no search or filter, so every factory preset is listed.
    ASSERT_EQ (browser().getNumRows(), 16);
    // Clears any pending preview, so the check below sees only what the double-click posts.
    processor.postPreview (-1);

    // Row 5 by name is "Dune"; double-click on its thumbnail, away from the row buttons.
    const auto list = browser().getList().getBounds();
    // Rows are 26 px high, so row 5's middle is 5 × 26 + 13 = 143 px below the list's top.
    doubleClickAt ({ list.getX() + 60, list.getY() + 5 * 26 + 13 });

    EXPECT_EQ (selectedName(), "Dune");
    EXPECT_EQ (KickPlayerProbe::pendingPreview (processor), 16 + 13);

    // A single click on another row selects without auditioning.
    processor.postPreview (-1);
    const auto position = window->getLocalPoint (&browser(), juce::Point<int> (list.getX() + 60, list.getY() + 2 * 26 + 13));
    // Two seconds after the earlier clicks, so this press cannot pair with them into a
    // double-click.
    const auto time = juce::Time::currentTimeMillis() + 2000;
    mouse (position, juce::ModifierKeys(), time);
    mouse (position, juce::ModifierKeys::leftButtonModifier, time + 10);
    mouse (position, juce::ModifierKeys(), time + 60);
    pump (600);
    EXPECT_EQ (selectedName(), "Copper Drum");
    EXPECT_EQ (KickPlayerProbe::pendingPreview (processor), -1);

    // Saved as a test artefact; the assertion only checks that the file was written.
    const auto image = window->createComponentSnapshot (window->getLocalBounds());
    ASSERT_TRUE (vuru::test::saveArtefact (image, "preset-browser-window.png").existsAsFile());
}
} // namespace

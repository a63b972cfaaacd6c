// What the editor shows beside itself in a real window: tooltips, warnings, questions
// and the framework's file chooser, all in the editor's theme.

#include "editor/browsers/PresetBrowserWindow.h"
#include "editor/window/DesktopServices.h"
#include "editor/window/Editor.h"
#include "plugin/Processor.h"
#include "support/ColourDistance.h"
#include "theme/Theme.h"
#include "theme/ThemeStore.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace ombrel::editor::window;

namespace
{
using vurutest::channelDistance;

using namespace vurutest;

studio::ThemeColours paper()
{
    return { "Paper", juce::Colour (0xfff0f0f0), juce::Colour (0xff0060c0), juce::Colour (0xff404040) };
}

/** The editor in a window, opened with a light template the user saved. */
struct ThemedWindowFixture : testing::Test
{
    Processor processor;
    std::unique_ptr<Editor> editor;
    juce::Point<int> pointerAtStart = juce::Desktop::getMousePosition();

    void SetUp() override
    {
        ASSERT_TRUE (studio::saveThemeChoice (paper(), true));
        editor = std::make_unique<Editor> (processor);
        showAsWindow (*editor);

        // A tip shows while the instrument's window has the input focus, which a window
        // manager would give it; a bare X server does not.
        ASSERT_NE (editor->getPeer(), nullptr);
        editor->getPeer()->grabFocus();
        pump (200);
    }

    void TearDown() override
    {
        while (auto* modal = topModal())
        {
            modal->exitModalState (0);
            pump (100);
        }

        editor.reset();
        juce::Desktop::setMousePosition (pointerAtStart); // where the other tests expect it
        pump (200);
        studio::themesFile().deleteFile();
    }

    /** Moves the mouse onto a component through its window's peer and rests it there. */
    void hover (juce::Component& component)
    {
        auto* top = component.getTopLevelComponent();
        auto* peer = top->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto position = top->getLocalPoint (&component, component.getLocalBounds().getCentre());

        // The tip is placed where the display's pointer is, so the pointer goes there too.
        juce::Desktop::setMousePosition (component.localPointToGlobal (component.getLocalBounds().getCentre()));
        pump (30);
        mouseThroughPeer (*peer, position + juce::Point<int> (-3, 0), juce::ModifierKeys(), juce::Time::currentTimeMillis());
        pump (30);
        mouseThroughPeer (*peer, position, juce::ModifierKeys(), juce::Time::currentTimeMillis());
    }
};

juce::TooltipWindow* tooltipIn (juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* tip = dynamic_cast<juce::TooltipWindow*> (child))
            return tip;

    return nullptr;
}

/** Waits for the tooltip window to show (the framework shows a tip after the mouse rests). */
bool waitForTip (juce::TooltipWindow& tip, int limitMs = 3000)
{
    for (int waited = 0; ! tip.isVisible() && waited < limitMs; waited += 50)
        pump (50);

    return tip.isVisible();
}
} // namespace

TEST_F (ThemedWindowFixture, RestingOnAControlShowsItsTipInTheThemeInsideTheWindowItBelongsTo)
{
    auto& button = editor->getPanels().header.wavLibraryButton;
    ASSERT_TRUE (button.getTooltip().isNotEmpty());

    auto* tip = tooltipIn (*editor);
    ASSERT_NE (tip, nullptr) << "the editor owns a tooltip window";
    EXPECT_FALSE (tip->isVisible());

    hover (button);
    ASSERT_TRUE (waitForTip (*tip)) << "the tip shows after the mouse rests";
    EXPECT_TRUE (editor->getLocalBounds().contains (tip->getBounds())) << tip->getBounds().toString();
    const auto buttonArea = editor->getLocalArea (&button, button.getLocalBounds());
    EXPECT_TRUE (tip->getBounds().expanded (30).contains (buttonArea.getCentre()))
        << "the tip shows beside the mouse: " << tip->getBounds().toString() << ", mouse at "
        << buttonArea.getCentre().toString();

    // Drawn with the theme: its face is the panel colour, and it holds the tip's text
    // in the text colour (the framework sizes the window to the text).
    const auto image = tip->createComponentSnapshot (tip->getLocalBounds(), true, 1.0f);
    const auto theme = paper();
    EXPECT_LE (channelDistance (image.getPixelAt (2, image.getHeight() / 2), theme.mix (0.07f)), 3);
    int darkest = 255;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            darkest = std::min (darkest, channelDistance (image.getPixelAt (x, y), theme.contrast()));

    EXPECT_LT (darkest, 60) << "the text is drawn in the theme's text colour";
    vuru::test::saveArtefact (
        editor->createComponentSnapshot (editor->getLocalBounds().withHeight (tip->getBottom() + 20), true, 1.0f),
        "tooltip-paper.png");
    EXPECT_TRUE (tip->isVisible()) << "still showing while the mouse rests";

    // Moving onto a display, which has no tip, hides it.
    // The move is sent again every half second while the tip shows: a busy display
    // server can hold the tip's timer back past one move.
    auto* peer = editor->getPeer();

    for (int waited = 0; tip->isVisible() && waited < 5000; waited += 50)
    {
        if (waited % 500 == 0)
            mouseThroughPeer (*peer, editor->getMorphFieldArea().getCentre(), juce::ModifierKeys(),
                              juce::Time::currentTimeMillis());

        pump (50);
    }

    EXPECT_FALSE (tip->isVisible());

    // The preset window's controls show their tips in that window.
    auto& presets = editor->presetBrowser();
    showFocused (presets, *editor);
    auto* presetTip = tooltipIn (presets);
    ASSERT_NE (presetTip, nullptr) << "the preset window owns a tooltip window too";
    auto& save = presets.getBrowser().getSaveButton();
    ASSERT_TRUE (save.getTooltip().isNotEmpty());
    hover (save);
    ASSERT_TRUE (waitForTip (*presetTip));
    EXPECT_EQ (&presetTip->getLookAndFeel(), &editor->getTheme());
    presets.closeButtonPressed();
}

TEST_F (ThemedWindowFixture, WarningsAndQuestionsAreDrawnInTheEditorsThemeWithTheirIconWhole)
{
    struct Case
    {
        const char* what;
        std::function<void()> show;
        int buttons;
    };

    bool answered = false, answer = true;
    const Case cases[] = {
        { "warning", [&] { desktopServices().showWarning (editor.get(), "Kick file", "The kick file could not be read."); }, 1 },
        { "question",
          [&]
          {
              desktopServices().askQuestion (editor.get(), "Delete kick", "Delete \"Deep One\"?", "Delete", "Cancel",
                                             [&] (bool yes)
                                             {
                                                 answered = true;
                                                 answer = yes;
                                             });
          },
          2 },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        k.show();
        auto* box = dynamic_cast<juce::AlertWindow*> (waitForModal());
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (&box->getLookAndFeel(), &editor->getTheme()) << "drawn with the editor's theme";
        EXPECT_EQ (box->getNumButtons(), k.buttons);

        const auto image = box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f);
        vuru::test::saveArtefact (image, juce::String ("alert-") + k.what + "-paper.png");
        const auto theme = paper();

        // The theme's panel colour fills the box; the icon lies whole inside it.
        EXPECT_LE (channelDistance (image.getPixelAt (image.getWidth() - 12, image.getHeight() / 2), theme.mix (0.07f)), 3);
        const auto icon = studio::Theme::alertIconArea (box->getLocalBounds().reduced (1));
        EXPECT_TRUE (box->getLocalBounds().reduced (8).contains (icon)) << icon.toString();
        // Inside the icon's lower left part, beside its mark: the icon's colour, not the panel.
        const juce::Point<int> inIcon (icon.getCentreX() - icon.getWidth() / 3, icon.getCentreY() + icon.getWidth() / 4);
        EXPECT_GT (channelDistance (image.getPixelAt (inIcon.x, inIcon.y), theme.mix (0.07f)), 40);
        // Above the icon: the panel.
        EXPECT_LE (channelDistance (image.getPixelAt (icon.getCentreX(), icon.getY() - 5), theme.mix (0.07f)), 3);

        // Escape answers no and closes the box.
        pressKey (*box, juce::KeyPress (juce::KeyPress::escapeKey));
        pump (150);
        EXPECT_EQ (topModal(), nullptr);
    }

    EXPECT_TRUE (answered);
    EXPECT_FALSE (answer);

    // Return takes the first button: "Delete".
    desktopServices().askQuestion (editor.get(), "Delete kick", "Delete?", "Delete", "Cancel", [&] (bool yes) { answer = yes; });
    auto* box = waitForModal();
    ASSERT_NE (box, nullptr);
    pressKey (*box, juce::KeyPress (juce::KeyPress::returnKey));
    pump (150);
    EXPECT_TRUE (answer);

    // A box left open when the editor goes closes with it.
    desktopServices().showWarning (editor.get(), "Kick file", "Still open");
    juce::Component::SafePointer<juce::Component> open (waitForModal());
    ASSERT_NE (open.getComponent(), nullptr);
    editor.reset();
    pump (200);
    EXPECT_TRUE (open == nullptr || ! open->isVisible());
}

TEST_F (ThemedWindowFixture, TheFrameworksFileChooserTakesTheEditorsTheme)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "this desktop has its own chooser";

    ChooserSlot slot;
    bool called = false;
    desktopServices().chooseFile (slot, *editor,
                                  { "Add a folder",
                                    juce::File::getSpecialLocation (juce::File::tempDirectory),
                                    {},
                                    juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories },
                                  [&] (const juce::File&) { called = true; });

    auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (waitForModal());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (&dialog->getLookAndFeel(), &editor->getTheme());
    const auto theme = paper();
    EXPECT_EQ (dialog->getBackgroundColour(), theme.mix (0.07f));
    pump (300);
    const auto image = dialog->createComponentSnapshot (dialog->getLocalBounds(), true, 1.0f);
    vuru::test::saveArtefact (image, "file-chooser-paper.png");

    // The title (centred on the top line) is drawn in the theme's text colour.
    int darkest = 255;

    for (int y = 4; y < 30; ++y)
        for (int x = dialog->getWidth() / 2 - 60; x < dialog->getWidth() / 2 + 60; ++x)
            darkest = std::min (darkest, channelDistance (image.getPixelAt (x, y), theme.contrast()));

    EXPECT_LT (darkest, 60);

    dialog->exitModalState (0); // its Cancel button
    pump (200);
    EXPECT_TRUE (called) << "cancelling calls back with no file";
    slot.chooser.reset();
}

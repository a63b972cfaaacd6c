#include "BrowserWindow.h"

#include "theme/Theme.h"

namespace ombrel::editor::browsers
{
BrowserWindow::BrowserWindow (const juce::String& title, studio::Theme& themeToUse) :
    juce::DialogWindow (title, themeToUse.getColours().background, true, false), theme (themeToUse)
{
    setLookAndFeel (&theme);
    setUsingNativeTitleBar (true);
    setResizable (false, false);

    // When the window gets the input focus it passes it on to the search field
    // (the first in the focus order) instead of keeping it itself.
    setWantsKeyboardFocus (false);
}

void BrowserWindow::setBrowser (std::unique_ptr<juce::Component> browser, juce::Component& search)
{
    jassert (browser != nullptr && browser->isParentOf (&search));
    searchField = &search;
    searchField->setExplicitFocusOrder (1);
    setContentOwned (browser.release(), true);
}

BrowserWindow::~BrowserWindow()
{
    clearContentComponent();
    setLookAndFeel (nullptr);
}

void BrowserWindow::showCentredOn (juce::Component& centreAround)
{
    if (! isOnDesktop())
        addToDesktop();

    // The framework's centring keeps the window on the component's screen; without
    // any screen (no display, as in headless tests) it would dereference a null display.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        centreAroundComponent (&centreAround, getWidth(), getHeight());
    else
        setCentrePosition (centreAround.localPointToGlobal (centreAround.getLocalBounds().getCentre()));

    setVisible (true);
    toFront (true);
    searchWantsFocus = true;
    focusSearchField();
}

void BrowserWindow::focusSearchField()
{
    if (searchField == nullptr)
        return;

    searchField->grabKeyboardFocus();

    if (searchField->hasKeyboardFocus (false))
        searchWantsFocus = false;
}

void BrowserWindow::activeWindowStatusChanged()
{
    juce::DialogWindow::activeWindowStatusChanged();

    if (searchWantsFocus && isActiveWindow() && isShowing())
        focusSearchField();
}

void BrowserWindow::themeChanged()
{
    setBackgroundColour (theme.getColours().background);
    sendLookAndFeelChange();
}

void BrowserWindow::closeButtonPressed()
{
    searchWantsFocus = false;
    setVisible (false);
}
} // namespace ombrel::editor::browsers

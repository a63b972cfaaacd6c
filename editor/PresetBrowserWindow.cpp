#include "PresetBrowserWindow.h"

#include "theme/Theme.h"

PresetBrowserWindow::PresetBrowserWindow (Processor& processor, studio::Theme& themeToUse) :
    PresetBrowserWindow (processor, PresetBrowser::loadInto (processor), themeToUse)
{
}

PresetBrowserWindow::PresetBrowserWindow (Processor& processor, PresetBrowser::LoadFunction load, studio::Theme& themeToUse) :
    PresetBrowserWindow (std::make_unique<PresetBrowser> (processor, std::move (load)), themeToUse)
{
}

PresetBrowserWindow::PresetBrowserWindow (std::unique_ptr<PresetBrowser> content, studio::Theme& themeToUse) :
    juce::DialogWindow ("Ombrel Vuru Presets", themeToUse.getColours().background, true, false), theme (themeToUse)
{
    jassert (content != nullptr);
    setLookAndFeel (&theme);
    setUsingNativeTitleBar (true);
    setResizable (false, false);

    browser = content.get();
    setContentOwned (content.release(), true);

    // When the window gets the input focus it passes it on to the search box
    // (the first in the focus order) instead of keeping it itself.
    setWantsKeyboardFocus (false);
    browser->getSearchField().setExplicitFocusOrder (1);
}

PresetBrowserWindow::~PresetBrowserWindow()
{
    clearContentComponent();
    setLookAndFeel (nullptr);
}

void PresetBrowserWindow::showCentredOn (juce::Component& centreAround)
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

void PresetBrowserWindow::focusSearchField()
{
    auto& search = browser->getSearchField();
    search.grabKeyboardFocus();

    if (search.hasKeyboardFocus (false))
        searchWantsFocus = false;
}

void PresetBrowserWindow::activeWindowStatusChanged()
{
    juce::DialogWindow::activeWindowStatusChanged();

    if (searchWantsFocus && isActiveWindow() && isShowing())
        focusSearchField();
}

void PresetBrowserWindow::themeChanged()
{
    setBackgroundColour (theme.getColours().background);
    sendLookAndFeelChange();
}

void PresetBrowserWindow::closeButtonPressed()
{
    searchWantsFocus = false;
    setVisible (false);
}

#include "WavLibraryWindow.h"

#include "plugin/Processor.h"
#include "plugin/WavLoading.h"
#include "theme/Theme.h"

WavLibraryWindow::WavLibraryWindow (Processor& processor, studio::Theme& themeToUse) :
    WavLibraryWindow (
        WavBrowser::viewOf (*processor.waveLibrary),
        [&processor] (int source, const juce::File& file) { return loadWavIntoSource (processor, source, file); }, themeToUse)
{
}

WavLibraryWindow::WavLibraryWindow (std::unique_ptr<WavBrowser::Library> library, WavBrowser::ImportFunction importFile,
                                    studio::Theme& themeToUse) :
    juce::DialogWindow ("Ombrel Vuru WAV Library", themeToUse.getColours().background, true, false),
    theme (themeToUse)
{
    setLookAndFeel (&theme);
    setUsingNativeTitleBar (true);
    setResizable (false, false);

    auto content = std::make_unique<WavBrowser> (std::move (library), std::move (importFile));
    browser = content.get();
    setContentOwned (content.release(), true);

    // When the window gets the input focus it passes it on to the search field
    // (the first in the focus order) instead of keeping it itself.
    setWantsKeyboardFocus (false);
    browser->getSearchField().setExplicitFocusOrder (1);
}

WavLibraryWindow::~WavLibraryWindow()
{
    clearContentComponent();
    setLookAndFeel (nullptr);
}

void WavLibraryWindow::showCentredOn (juce::Component& centreAround)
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

void WavLibraryWindow::focusSearchField()
{
    auto& search = browser->getSearchField();
    search.grabKeyboardFocus();

    if (search.hasKeyboardFocus (false))
        searchWantsFocus = false;
}

void WavLibraryWindow::activeWindowStatusChanged()
{
    juce::DialogWindow::activeWindowStatusChanged();

    if (searchWantsFocus && isActiveWindow() && isShowing())
        focusSearchField();
}

void WavLibraryWindow::themeChanged()
{
    setBackgroundColour (theme.getColours().background);
    sendLookAndFeelChange();
}

void WavLibraryWindow::closeButtonPressed()
{
    searchWantsFocus = false;
    setVisible (false);
}

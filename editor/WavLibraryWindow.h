#pragma once

#include "WavBrowser.h"

class Processor;

namespace studio
{
class Theme;
}

/** The "Ombrel Vuru WAV Library" window around a WavBrowser. Its owner (the
    editor) creates it on first use, shows it with showCentredOn each time and
    deletes it before its theme. Closing it, by its close button or Escape, only
    hides it: search text, folder filter, selection and message stay for the next
    showing.

    It goes onto the desktop when it is first shown, so it can be built and driven
    without a display. Threads: message thread only.
*/
class WavLibraryWindow : public juce::DialogWindow
{
public:
    /** A window over the process's library that loads into the processor's sources. */
    WavLibraryWindow (Processor& processor, studio::Theme& theme);

    /** A window over any library view, loading through importFile. */
    WavLibraryWindow (std::unique_ptr<WavBrowser::Library> library, WavBrowser::ImportFunction importFile, studio::Theme& theme);

    ~WavLibraryWindow() override;

    /** Puts the window on the desktop if needed, centres it on the component at its
        current size, shows it in front and gives the search field the keyboard focus.
    */
    void showCentredOn (juce::Component& centreAround);

    /** Takes the theme's current background and redraws in its colours; call after
        the theme's colours change.
    */
    void themeChanged();

    void closeButtonPressed() override;

    /** Hands the keyboard focus to the search field when the window becomes active
        after showCentredOn (a new window on X11 can take the focus only once it is
        mapped, which happens after the call).
    */
    void activeWindowStatusChanged() override;

    WavBrowser& getBrowser() noexcept { return *browser; }

private:
    void focusSearchField();

    studio::Theme& theme;
    WavBrowser* browser = nullptr; // owned as the window's content
    bool searchWantsFocus = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavLibraryWindow)
};

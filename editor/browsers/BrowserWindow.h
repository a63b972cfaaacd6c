#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace studio
{
class Theme;
}

namespace ombrel::editor::browsers
{
/** The shell the preset and WAV library windows share: a themed dialog window
    around a browser with a search field. Its owner (the editor) creates it on
    first use, shows it with showCentredOn each time and deletes it before its
    theme. Closing it, by its close button or Escape, only hides it, so the
    browser keeps its state for the next showing.

    It goes onto the desktop when it is first shown, so it can be built and driven
    without a display. Threads: message thread only.
*/
class BrowserWindow : public juce::DialogWindow
{
public:
    ~BrowserWindow() override;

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

protected:
    BrowserWindow (const juce::String& title, studio::Theme& theme);

    /** Takes the browser as the window's content; searchField lies inside it. */
    void setBrowser (std::unique_ptr<juce::Component> browser, juce::Component& searchField);

private:
    void focusSearchField();

    studio::Theme& theme;
    juce::Component* searchField = nullptr; // inside the content, which the window owns
    bool searchWantsFocus = false;
    juce::TooltipWindow tooltipWindow{ this, 700 }; // the tips of the browser's own controls

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserWindow)
};
} // namespace ombrel::editor::browsers

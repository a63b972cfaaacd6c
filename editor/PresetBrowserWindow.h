#pragma once

#include "PresetBrowser.h"

class Processor;

namespace studio
{
class Theme;
}

/** The "Ombrel Vuru Presets" window around a PresetBrowser. Its owner (the editor)
    creates it on first use, shows it with showCentredOn each time and deletes it
    before its theme. Closing it, by its close button or Escape, only hides it:
    search text, filter, sort, selection and thumbnails stay for the next showing.

    It goes onto the desktop when it is first shown, so it can be built and driven
    without a display. Threads: message thread only.
*/
class PresetBrowserWindow : public juce::DialogWindow
{
public:
    /** A window that loads through the processor's "Load source" edit. */
    PresetBrowserWindow (Processor& processor, studio::Theme& theme);

    /** A window that loads through the given function (e.g. one that also sets the
        editor's source box first).
    */
    PresetBrowserWindow (Processor& processor, PresetBrowser::LoadFunction load, studio::Theme& theme);

    /** Any browser, e.g. one with a counted render. */
    PresetBrowserWindow (std::unique_ptr<PresetBrowser> browser, studio::Theme& theme);

    ~PresetBrowserWindow() override;

    /** Puts the window on the desktop if needed, centres it on the component at its
        current size, shows it in front and gives the search box the keyboard focus.
    */
    void showCentredOn (juce::Component& centreAround);

    /** Takes the theme's current background and redraws in its colours; call after
        the theme's colours change.
    */
    void themeChanged();

    void closeButtonPressed() override;

    /** Hands the keyboard focus to the search box once the window becomes active
        after showCentredOn (a new window on X11 takes the focus only once mapped).
    */
    void activeWindowStatusChanged() override;

    PresetBrowser& getBrowser() noexcept { return *browser; }

private:
    void focusSearchField();

    studio::Theme& theme;
    PresetBrowser* browser = nullptr; // owned as the window's content
    bool searchWantsFocus = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserWindow)
};

#pragma once

#include "BrowserWindow.h"
#include "PresetBrowser.h"

class Processor;

namespace studio
{
class Theme;
}

namespace ombrel::editor::browsers
{
/** The "Ombrel Vuru Presets" window around a PresetBrowser (see BrowserWindow):
    search text, filter, sort, selection and thumbnails stay while it is hidden.
    Each time it is shown the browser reads the user's kicks again, so kicks saved
    by another copy of the plug-in or copied into the folder by hand appear.
*/
class PresetBrowserWindow : public BrowserWindow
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

    PresetBrowser& getBrowser() noexcept { return *browser; }

    void visibilityChanged() override;

private:
    PresetBrowser* browser = nullptr; // owned as the window's content

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserWindow)
};
} // namespace ombrel::editor::browsers
